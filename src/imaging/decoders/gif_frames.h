#pragma once
// The frames of a GIF as the file stores them (a rectangle of 8-bit indices each), and the
// sequence that composites them on demand onto a full canvas.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/image.h"

namespace vexlor::gif {

// What happens to a frame's rectangle before the next frame is drawn.
enum class Disposal : std::uint8_t { Keep, RestoreBackground, RestorePrevious };

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

using Palette = std::array<Pixel, 256>;

struct Frame {
  Rect rect;  // as the file gives it; may reach past the canvas
  std::vector<std::uint8_t> indices;  // rect.width x rect.height, row by row, de-interlaced
  std::uint32_t palette = 0;  // into Frames::palettes
  int transparentIndex = -1;  // -1: none
  Disposal disposal = Disposal::Keep;
  int delayMs = 0;
};

struct Frames {
  int canvasWidth = 0;
  int canvasHeight = 0;
  std::vector<Palette> palettes;
  std::vector<Frame> frames;
  // For each frame, the earliest frame a replay must start from: a frame that paints the
  // whole canvas opaquely makes everything before it irrelevant. Filled by Finish().
  std::vector<int> replayStart;

  // Settles the canvas size and the replay starts. Needs at least one frame. The canvas is
  // the logical screen; a broken file whose screen is narrower or lower than its first frame
  // takes that frame's size instead, with the frame at the top-left corner (as web browsers
  // do).
  void Finish(int screenWidth, int screenHeight);
  // The part of a frame's rectangle that lies on the canvas; all zero when none does.
  Rect ClippedRect(const Frame& frame) const;
  // True when some pixel of some composited frame can be transparent: a transparent index,
  // a first frame that leaves part of the canvas empty, or a disposal that uncovers the
  // canvas without the next frame painting it again.
  bool UsesTransparency() const;
};

class FrameSequence final : public vexlor::FrameSequence {
 public:
  explicit FrameSequence(std::shared_ptr<const Frames> frames);

  int FrameCount() const override;
  int FrameDelayMs(int index) const override;
  int CanvasWidth() const override;
  int CanvasHeight() const override;
  bool ComposeFrame(int index, Pixel* canvas, int canvas_frame) override;
  std::unique_ptr<vexlor::FrameSequence> Clone() const override;

 private:
  bool CanStepFrom(int canvas_frame) const;
  void Draw(int index, Pixel* canvas);
  void Dispose(int index, Pixel* canvas);

  // The frame data is never changed after decoding, so copies share it.
  std::shared_ptr<const Frames> frames_;
  // The canvas under frame `savedFrame_`'s rectangle before it was drawn, kept while that
  // frame (disposal "restore previous") is on the canvas.
  std::vector<Pixel> saved_;
  int savedFrame_ = -1;
};

}  // namespace vexlor::gif
