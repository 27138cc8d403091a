#pragma once
// Images made in code for the tests: smooth gradients, photo-like noise, flat colours.

#include <cstdint>
#include <vector>

#include "imaging/image.h"

namespace vexlor::testing {

// A smooth gradient: red grows to the right, green downwards, blue along the diagonal. At
// depth 32 alpha grows to the right too, from 0 at the left edge to 255 at the right.
Image MakeGradientImage(int width, int height, int depth);

// Something like a photograph: soft colour gradients with a few percent of deterministic noise,
// opaque (depth 24). The same seed gives the same pixels.
Image MakePhotoLikeImage(int width, int height, std::uint32_t seed = 1);

// Vertical stripes cycling through `colours` (each `stripe` pixels wide), at the given depth.
Image MakeStripesImage(int width, int height, int depth, const std::vector<Pixel>& colours,
                       int stripe = 1);

// The largest difference of one channel (alpha included) between two images of the same
// size; -1 when the sizes differ.
int MaxChannelDifference(const Image& a, const Image& b);
// The mean absolute difference per colour channel (alpha not included).
double MeanChannelDifference(const Image& a, const Image& b);

// The image with every pixel composited over white, at depth 24.
Image CompositedOverWhite(const Image& image);

}  // namespace vexlor::testing
