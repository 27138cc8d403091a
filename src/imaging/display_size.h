#pragma once
// The size of a display in device pixels: what smart shrink fits an image to.

namespace vexlor {

struct DisplaySize {
  int width = 0;
  int height = 0;
};

}  // namespace vexlor
