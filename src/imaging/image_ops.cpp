/*
 * Helpers that work on an image's pixel rows: a clipped raw copy of one image onto another,
 * bounds-checked reads and writes of single pixels, and blending one pixel over white. The copy
 * and WritePixel both keep the top byte at 255 in a 24-bit target.
 */
#include "imaging/image_ops.h"

#include <algorithm>
#include <cstring>

namespace vexlor {

void DrawImageCopy(Image& dst, const Image& src, int x, int y) {
  if (dst.IsEmpty() || src.IsEmpty()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst.Width(), x + src.Width());
  const int y1 = std::min(dst.Height(), y + src.Height());
  // Example: with x = -3 and a 10-wide source, x0 is 0 and each source row is read from column 3.
  // When the two images do not overlap, the function returns here.
  if (x0 >= x1 || y0 >= y1) return;
  const bool opaque_target = dst.Depth() == 24;
  for (int row = y0; row < y1; ++row) {
    Pixel* out = dst.Row(row) + x0;
    const Pixel* in = src.Row(row - y) + (x0 - x);
    std::memcpy(out, in, std::size_t(x1 - x0) * sizeof(Pixel));
    if (opaque_target) {
      // memcpy also copies the source's top byte, so for a 24-bit target that byte is set to 0xFF
      // again afterwards, as WritePixel does.
      for (int i = 0; i < x1 - x0; ++i) out[i] |= 0xFF000000u;
    }
  }
}

std::optional<Pixel> ReadPixel(const Image& image, int x, int y) {
  if (image.IsEmpty() || x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
    return std::nullopt;
  return image.Row(y)[x];
}

bool WritePixel(Image& image, int x, int y, Pixel value) {
  if (image.IsEmpty() || x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return false;
  image.Row(y)[x] = image.Depth() == 24 ? (value | 0xFF000000u) : value;
  return true;
}

Pixel CompositeOverWhite(Pixel p) {
  const unsigned a = PixelAlpha(p);
  if (a == 255) return p;
  // Each colour becomes c·a/255 + (255 − a), rounded. For example, c = 0 and a = 128 give (0 +
  // 255·127 + 127) / 255 = 127.
  auto blend = [a](unsigned c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return MakePixel(blend(PixelRed(p)), blend(PixelGreen(p)), blend(PixelBlue(p)), 255);
}

}  // namespace vexlor
