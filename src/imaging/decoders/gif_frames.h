#pragma once
// The frames of a GIF as the file stores them (a rectangle of 8-bit indices each, decoded from
// the file's bytes when needed), and the sequence that composites them on demand onto a full
// canvas.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// A colour table as the file gives it: at most 256 colours. Indices past its end are black.
using ColourTable = std::vector<Pixel>;

// A frame's indices within the part of its rectangle on the canvas, row by row.
struct Indices {
  // Every row, or for a frame whose data ends or breaks early, the rows down to the last one
  // it reached.
  std::vector<std::uint8_t> values;
  // For such a frame, which of those rows it reached (1) and which not (0); the rows not
  // reached leave the canvas as it is. Empty when every row is there.
  std::vector<std::uint8_t> rowsReached;

  bool Complete() const { return rowsReached.empty(); }
  std::size_t Bytes() const { return values.size() + rowsReached.size(); }
};

struct Frame {
  Rect rect;               // as the file gives it; may reach past the canvas
  std::size_t offset = 0;  // of the frame's image descriptor in the file
  bool interlaced = false;
  std::uint32_t palette = 0;  // into Frames::palettes
  int transparentIndex = -1;  // -1: none
  Disposal disposal = Disposal::Keep;
  int delayMs = 0;
};

struct Frames {
  int canvasWidth = 0;
  int canvasHeight = 0;
  std::vector<ColourTable> palettes;
  std::vector<Frame> frames;
  // For each frame, the earliest frame a replay must start from: a frame that paints the
  // whole canvas opaquely makes everything before it irrelevant. Filled by Finish().
  std::vector<int> replayStart;
  // The file the frames are decoded from, and how many of its first bytes are its header
  // (signature, screen descriptor and global colour map).
  std::vector<std::uint8_t> file;
  std::size_t headerBytes = 0;

  // Settles the canvas size once the first frame is known. The canvas is the logical screen;
  // a broken file whose screen is narrower or lower than its first frame takes that frame's
  // size instead, with the frame at the top-left corner (as web browsers do).
  void SettleCanvas(int screenWidth, int screenHeight);
  // Settles the replay starts once every frame is there.
  void Finish();
  // The part of a frame's rectangle that lies on the canvas; all zero when none does.
  Rect ClippedRect(const Frame& frame) const;
  // True when some pixel of some composited frame can be transparent: a transparent index,
  // a first frame that leaves part of the canvas empty, or a disposal that uncovers the
  // canvas without the next frame painting it again.
  bool UsesTransparency() const;
};

// Decoded indices of the frames of one animation, shared by every copy of it and kept while
// they fit in a number of bytes; the others are decoded again each time they are drawn.
class DecodedFrames {
 public:
  DecodedFrames(std::size_t frameCount, std::size_t budgetBytes);
  std::shared_ptr<const Indices> Find(int index) const;
  void Keep(int index, const std::shared_ptr<const Indices>& indices);
  std::size_t KeptBytes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Indices>> frames_;
  std::size_t keptBytes_ = 0;
  const std::size_t budgetBytes_;
};

class FrameSequence final : public vexlor::FrameSequence {
 public:
  FrameSequence(std::shared_ptr<const Frames> frames, std::shared_ptr<DecodedFrames> decoded);

  int FrameCount() const override;
  int FrameDelayMs(int index) const override;
  int CanvasWidth() const override;
  int CanvasHeight() const override;
  bool ComposeFrame(int index, Pixel* canvas, int canvas_frame) override;
  std::unique_ptr<vexlor::FrameSequence> Clone() const override;

  // Composes frame 0 from indices decoded already (by the pass that read the file).
  bool ComposeFirstFrame(Pixel* canvas, std::shared_ptr<const Indices> indices);

 private:
  bool CanStepFrom(int canvas_frame) const;
  std::shared_ptr<const Indices> IndicesOf(int index);
  void Draw(int index, const Indices& indices, Pixel* canvas);
  void Dispose(int index, Pixel* canvas);

  // The frame data is never changed after decoding, so copies share it.
  std::shared_ptr<const Frames> frames_;
  std::shared_ptr<DecodedFrames> decoded_;
  // The canvas under frame `savedFrame_`'s rectangle before it was drawn, kept while that
  // frame (disposal "restore previous") is on the canvas.
  std::vector<Pixel> saved_;
  int savedFrame_ = -1;
};

}  // namespace vexlor::gif
