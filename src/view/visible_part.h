#pragma once
// The visible part of a zoomed image: only the pixels that fall on the canvas are resampled,
// and the result is kept so that a repaint of the same view reuses it.

#include <cstdint>
#include <thread>
#include <vector>

#include "imaging/image.h"
#include "view/view_model.h"

namespace vexlor {

// A rectangle of the whole scaled image (scaledWidth x scaledHeight pixels).
struct ScaledRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScaledRect&) const = default;
};

// Resamples the pixels of `part` of `image` shown at scaledWidth x scaledHeight into `out`
// (part.width x part.height pixels, row by row). Each output pixel is the one the whole image
// resampled to that size would have there, so neighbouring parts join without seams: shrinking
// averages the exact source area a pixel covers, enlarging interpolates with a Catmull-Rom
// cubic. Colours are weighted by alpha for images with alpha, and the result is then
// premultiplied by alpha (ready to draw as QImage::Format_ARGB32_Premultiplied); images without
// alpha give opaque pixels. False when the sizes are invalid or memory runs out.
bool ResampleScaledPart(const Image& image, int scaledWidth, int scaledHeight, ScaledRect part,
                        std::vector<Pixel>& out);

// Whether an image of width x height has at least the pixels the plan shows the image with, so
// that drawing it loses nothing a larger copy of the same picture would show.
bool CoversPlan(const DrawPlan& plan, int width, int height);

// The part of the scaled image that a draw plan puts on the canvas.
ScaledRect VisibleScaledRect(const DrawPlan& plan);

class VisiblePartCache {
 public:
  VisiblePartCache() = default;
  ~VisiblePartCache();
  VisiblePartCache(const VisiblePartCache&) = delete;
  VisiblePartCache& operator=(const VisiblePartCache&) = delete;

  // The pixels of the plan's destination (destination.width x destination.height), resampled
  // from `image`, or null when they cannot be made. Reuses the last result while the image,
  // its frame, the scaled size and the visible part are the same.
  const std::vector<Pixel>* Render(const Image& image, const DrawPlan& plan);
  void Clear();

  // Starts making what Render(image, plan) gives on a thread of its own, so that a paint that
  // comes later finds it made. `image` must neither change nor go until Settle (which every
  // other member calls first) has returned. Without a thread, nothing is made ahead.
  void RenderAhead(const Image& image, const DrawPlan& plan);
  // Waits for a part being made ahead and keeps it as the last result.
  void Settle();

 private:
  struct Key {
    const Image* image = nullptr;
    const Pixel* pixels = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    int frame = -1;
    int scaledWidth = 0;
    int scaledHeight = 0;
    ScaledRect part;
    bool operator==(const Key&) const = default;
  };
  static Key KeyOf(const Image& image, const DrawPlan& plan);

  Key key_;
  bool valid_ = false;
  std::vector<Pixel> pixels_;
  // The part being made ahead; its fields are the thread's until it is joined.
  std::thread ahead_;
  Key aheadKey_;
  bool aheadValid_ = false;
  std::vector<Pixel> aheadPixels_;
};

}  // namespace vexlor
