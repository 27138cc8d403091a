#include "imaging/decoders/item_transforms.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/rotate_image.h"

namespace vexlor {

namespace {

bool LiesInside(const CropRect& rect, const Image& image) {
  return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
         rect.width <= image.Width() - rect.x && rect.height <= image.Height() - rect.y;
}

std::optional<Image> Cropped(const Image& image, const CropRect& rect) {
  std::optional<Image> crop = image.NewWithSize(rect.width, rect.height);
  if (!crop) return std::nullopt;
  for (int y = 0; y < rect.height; ++y) {
    std::memcpy(crop->Row(y), image.Row(rect.y + y) + rect.x,
                std::size_t(rect.width) * sizeof(Pixel));
  }
  return crop;
}

void Mirrored(Image& image, Mirror mirror) {
  const int width = image.Width(), height = image.Height();
  if (mirror == Mirror::LeftAndRight) {
    for (int y = 0; y < height; ++y) std::reverse(image.Row(y), image.Row(y) + width);
    return;
  }
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(image.Row(top), image.Row(top) + width, image.Row(bottom));
  }
}

}  // namespace

std::optional<Image> ApplyItemTransforms(Image image, const ItemTransforms& transforms) {
  if (transforms.crop && LiesInside(*transforms.crop, image) &&
      (transforms.crop->width != image.Width() || transforms.crop->height != image.Height())) {
    std::optional<Image> crop = Cropped(image, *transforms.crop);
    if (!crop) return std::nullopt;
    image = std::move(*crop);
  }
  if (const int turns = NormalizeQuarterTurns(-transforms.counterClockwiseTurns); turns != 0) {
    std::optional<Image> turned = RotateImage(image, turns);
    if (!turned) return std::nullopt;
    image = std::move(*turned);
  }
  if (transforms.mirror) Mirrored(image, *transforms.mirror);
  return image;
}

}  // namespace vexlor
