#pragma once
// The frames of an animation whose library composites them itself (WebP, AVIF, JPEG XL): what
// every such sequence holds (the canvas size and the delays); each format steps its own
// decoder, which keeps the file's bytes, to the frame asked for.

#include <vector>

#include "imaging/image.h"

namespace vexlor {

class LibraryFrames : public FrameSequence {
 public:
  LibraryFrames(int width, int height, std::vector<int> delays_ms)
      : width_(width), height_(height), delaysMs_(std::move(delays_ms)) {}

  int FrameCount() const override { return int(delaysMs_.size()); }
  int FrameDelayMs(int index) const override {
    return index >= 0 && index < FrameCount() ? delaysMs_[std::size_t(index)] : 0;
  }
  int CanvasWidth() const override { return width_; }
  int CanvasHeight() const override { return height_; }

 protected:
  bool IsFrame(int index) const { return index >= 0 && index < FrameCount(); }

 private:
  int width_;
  int height_;
  std::vector<int> delaysMs_;
};

// Milliseconds from a duration in seconds, rounded; 0 for none or a broken value.
int DelayMs(double seconds);

}  // namespace vexlor
