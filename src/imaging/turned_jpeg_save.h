#pragma once
// Save of a JPEG that was only turned: its blocks turned losslessly and every marker kept, its
// EXIF orientation set upright, so that the file shows as the image was shown.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder.h"

namespace vexlor {

// The quarter turns clockwise (0..3) that make a JPEG file's stored pixels into the image
// shown. `fileTurns` is what ReadExifRotation reads from the file (-1: none, or a mirrored
// orientation, which is shown as stored); the file shows as the image did at `savedRotation`
// quarter turns, and the image is shown at `rotation`. Orientation 6 opened (rotation and
// savedRotation 1) and turned once more (rotation 2) gives 2; a file written upright by an
// earlier save (orientation 1, savedRotation 2) turned on to 3 gives 1.
int StoredPixelTurns(int fileTurns, int rotation, int savedRotation);

// The JPEG `source` turned losslessly to show as the image at `rotation` (see
// StoredPixelTurns), with its EXIF orientation set to 1. `width` and `height` are the size of
// the unturned image as it was decoded when the file was opened. None when `source` is not a
// JPEG that stores that image (its size, turned as `savedRotation` says), or when its turn
// cannot be lossless (TurnJpegLosslessly); the caller then re-encodes the image.
std::optional<std::vector<std::uint8_t>> TurnedJpegForSave(ByteSpan source, int rotation,
                                                           int savedRotation, int width,
                                                           int height);

}  // namespace vexlor
