#pragma once
// Operations on images that several parts of the program share.

#include "imaging/image.h"

namespace vexlor {

// Copies `src` onto `dst` with its top-left corner at (x, y), all four channels as they are
// (no blending), clipped to `dst`.
void DrawImageCopy(Image& dst, const Image& src, int x, int y);

// The pixel at (x, y), or none outside the image.
std::optional<Pixel> ReadPixel(const Image& image, int x, int y);
// Sets the pixel at (x, y); false outside the image. At depth 24 the alpha stays 255.
bool WritePixel(Image& image, int x, int y, Pixel value);

// A pixel blended over opaque white, for targets without alpha.
Pixel CompositeOverWhite(Pixel p);

}  // namespace vexlor
