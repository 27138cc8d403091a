#pragma once
// GIF files written with giflib's encoder, frame by frame as a test describes them.

#include <gif_lib.h>

#include <cstdint>
#include <vector>

#include "imaging/image.h"

namespace vexlor::testing {

struct GifFrameSpec {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width x height, top row first
  int disposal = DISPOSAL_UNSPECIFIED;
  int delayCs = 0;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<GifColorType> localColors;  // empty: the global colour map
  bool interlaced = false;
};

struct GifSpec {
  int width = 0, height = 0;
  std::vector<GifColorType> globalColors;
  std::vector<GifFrameSpec> frames;
};

// Index 0 black, 1 red, 2 green, 3 blue, 4 white, 5 yellow, 6 cyan, 7 magenta.
extern const std::vector<GifColorType> kGifColors;

// A frame at (x, y) of the given size with every index `index`.
GifFrameSpec GifFill(int x, int y, int width, int height, std::uint8_t index);

// The file; test failures are reported when giflib refuses something.
std::vector<std::uint8_t> EncodeGif(const GifSpec& spec);

}  // namespace vexlor::testing
