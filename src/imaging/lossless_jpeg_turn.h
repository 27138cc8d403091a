#pragma once
// Turning a JPEG by quarter turns without decoding it: its blocks of DCT coefficients are moved,
// not re-encoded, so nothing of its quality is lost.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder.h"

namespace vexlor {

struct TurnedJpeg {
  std::vector<std::uint8_t> bytes;
  int sourceWidth = 0, sourceHeight = 0;  // the size stored in the source's frame header
};

// `jpeg` turned `quarterTurns` clockwise (normalised first; 0 rewrites it unturned), with every
// marker of the source kept (EXIF, ICC profile, XMP, comments) and its frame left progressive
// when it was. None when the data is not a JPEG the library reads without complaint, or when
// the turn cannot be exact: where the width or height is not a multiple of the block size
// that the turn moves to a leading edge, the library could only drop that partial edge or
// leave it unturned, and neither is asked of it.
std::optional<TurnedJpeg> TurnJpegLosslessly(ByteSpan jpeg, int quarterTurns);

}  // namespace vexlor
