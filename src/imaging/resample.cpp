#include "imaging/resample.h"

// Placeholder: nearest neighbour until the smooth resampler lands.
namespace vexlor {

bool ResamplePixels(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                    bool) {
  for (int y = 0; y < dst_h; ++y)
    for (int x = 0; x < dst_w; ++x)
      dst[std::size_t(y) * dst_w + x] =
          src[std::size_t(y * std::int64_t(src_h) / dst_h) * src_w + x * std::int64_t(src_w) / dst_w];
  return true;
}

bool ResizeImage(Image& image, int width, int height) {
  if (!IsAcceptableImageSize(width, height) || image.IsEmpty()) return false;
  auto pixels = std::make_unique_for_overwrite<Pixel[]>(std::size_t(width) * height);
  ResamplePixels(image.Pixels(), image.Width(), image.Height(), pixels.get(), width, height,
                 image.HasAlpha());
  image.ReplacePixels(std::move(pixels), width, height);
  return true;
}

}  // namespace vexlor
