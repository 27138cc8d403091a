#include "imaging/turned_jpeg_save.h"

#include <algorithm>
#include <utility>

#include "imaging/exif_orientation.h"
#include "imaging/lossless_jpeg_turn.h"
#include "imaging/rotate_image.h"

namespace vexlor {

int StoredPixelTurns(int fileTurns, int rotation, int savedRotation) {
  return NormalizeQuarterTurns(std::max(fileTurns, 0) + rotation - savedRotation);
}

std::optional<std::vector<std::uint8_t>> TurnedJpegForSave(ByteSpan source, int rotation,
                                                           int savedRotation, int width,
                                                           int height) {
  const int fileTurns = ReadExifRotation(source);
  std::optional<TurnedJpeg> turned =
      TurnJpegLosslessly(source, StoredPixelTurns(fileTurns, rotation, savedRotation));
  if (!turned) return std::nullopt;
  // The file stores the decoded image turned by savedRotation less its own orientation: one an
  // earlier save turned a quarter stores it the other way round.
  if ((savedRotation - std::max(fileTurns, 0)) % 2 != 0) std::swap(width, height);
  if (turned->sourceWidth != width || turned->sourceHeight != height) return std::nullopt;
  SetExifOrientationUpright(turned->bytes);
  // Its orientation was applied to the pixels: a file that still asked for a turn would show
  // turned twice.
  if (ReadExifRotation(turned->bytes) > 0) return std::nullopt;
  return std::move(turned->bytes);
}

}  // namespace vexlor
