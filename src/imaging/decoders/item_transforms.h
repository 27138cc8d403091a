#pragma once
// The transformations an image item of a HEIF-family file (AVIF) carries, applied in the order
// the format defines: the clean aperture's crop, then the rotation, then the mirroring.

#include <optional>
#include <utility>

#include "imaging/image.h"

namespace vexlor {

struct CropRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class Mirror { TopAndBottom, LeftAndRight };

struct ItemTransforms {
  std::optional<CropRect> crop;   // "clap": ignored when it does not lie inside the image
  int counterClockwiseTurns = 0;  // "irot": quarter turns
  std::optional<Mirror> mirror;   // "imir"
};

// The width and height of an image of this size once the transformations are applied.
std::pair<int, int> TransformedSize(int width, int height, const ItemTransforms& transforms);

// The image as the item asks for it to be shown; none when memory runs out. Frames are not
// carried over: each frame of a sequence is transformed on its own.
std::optional<Image> ApplyItemTransforms(Image image, const ItemTransforms& transforms);

}  // namespace vexlor
