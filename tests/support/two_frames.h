#pragma once
// A small animation for tests: two frames of 50 ms on a 4 x 2 canvas, frame k filled with red
// k * 200.

#include <algorithm>
#include <memory>

#include "imaging/image.h"

namespace vexlor::testing {

class TwoFrames : public FrameSequence {
 public:
  int FrameCount() const override { return 2; }
  int FrameDelayMs(int) const override { return 50; }
  int CanvasWidth() const override { return 4; }
  int CanvasHeight() const override { return 2; }
  bool ComposeFrame(int index, Pixel* canvas, int) override {
    std::fill_n(canvas, 8, MakePixel(index * 200, 0, 0));
    return true;
  }
  std::unique_ptr<FrameSequence> Clone() const override { return std::make_unique<TwoFrames>(); }
};

}  // namespace vexlor::testing
