/*
 * Computes the size and the pixels of an image item once its crop, quarter turns and mirroring are
 * applied. TransformedSize and ApplyItemTransforms both go through EffectiveCrop. A crop that
 * falls outside the image, or that covers all of it, is therefore skipped by both, and the size
 * one reports matches the image the other makes.
 */
#include "imaging/decoders/item_transforms.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "imaging/rotate_image.h"

namespace vexlor {

namespace {

bool LiesInside(const CropRect& rect, int width, int height) {
  // Written as width <= width - x so that x + width cannot overflow; for a 100-wide image, x 90
  // with width 20 fails since 20 > 10.
  return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
         rect.width <= width - rect.x && rect.height <= height - rect.y;
}

// The crop that changes an image of this size, if the transformations have one.
std::optional<CropRect> EffectiveCrop(const ItemTransforms& transforms, int width, int height) {
  if (!transforms.crop || !LiesInside(*transforms.crop, width, height) ||
      (transforms.crop->width == width && transforms.crop->height == height)) {
    return std::nullopt;
  }
  return transforms.crop;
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
  // Rows are swapped in pairs from the ends inward; with height 5 that is 0 with 4 and 1 with 3,
  // and row 2 stays.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(image.Row(top), image.Row(top) + width, image.Row(bottom));
  }
}

}  // namespace

std::pair<int, int> TransformedSize(int width, int height, const ItemTransforms& transforms) {
  if (const std::optional<CropRect> crop = EffectiveCrop(transforms, width, height)) {
    width = crop->width;
    height = crop->height;
  }
  // An odd number of quarter turns swaps width and height.
  if (NormalizeQuarterTurns(transforms.counterClockwiseTurns) % 2 != 0) std::swap(width, height);
  return {width, height};
}

std::optional<Image> ApplyItemTransforms(Image image, const ItemTransforms& transforms) {
  if (const std::optional<CropRect> rect =
          EffectiveCrop(transforms, image.Width(), image.Height())) {
    std::optional<Image> crop = Cropped(image, *rect);
    if (!crop) return std::nullopt;
    image = std::move(*crop);
  }
  if (const int turns = NormalizeQuarterTurns(-transforms.counterClockwiseTurns); turns != 0) {
    std::optional<Image> turned = RotateImage(image, turns);
    if (!turned) return std::nullopt;
    image = std::move(*turned);
  }
  // Mirroring comes last and works in place on the rotated image, so its axis is that of the image
  // as shown.
  if (transforms.mirror) Mirrored(image, *transforms.mirror);
  return image;
}

}  // namespace vexlor
