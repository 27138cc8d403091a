#pragma once
// Smooth resampling: area averaging when shrinking, interpolation when enlarging.

#include "imaging/image.h"

namespace vexlor {

// Resamples a src_w x src_h pixel block into a dst_w x dst_h block. With `has_alpha`, colours
// are weighted by their alpha so that transparent pixels do not darken the edges.
bool ResamplePixels(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                    bool has_alpha);

// Resizes the image in place with smooth resampling; false (image unchanged) when the size is
// not acceptable or memory runs out.
bool ResizeImage(Image& image, int width, int height);

// A smoothly resampled copy of the image (frames included); none when the size is not
// acceptable or memory runs out.
std::optional<Image> ResizedCopy(const Image& image, int width, int height);

}  // namespace vexlor
