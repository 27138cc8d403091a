/*
 * Holds the per-frame layout of a GIF, a shared cache of decoded frame indices, and a sequence
 * that composites any frame onto a full canvas. Frames needs at least one frame: SettleCanvas runs
 * once the first frame is known, and Finish runs after all frames to fill replayStart.
 * ComposeFrame either steps forward from the frame already on the canvas or replays from
 * replayStart. Each frame before the target is drawn and then disposed; the target is only drawn.
 * Indices come from DecodedFrames when kept, or are decoded from the file again, and saved_ holds
 * the pixels under a RestorePrevious frame for its disposal.
 */
#include "imaging/decoders/gif_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "imaging/decoders/gif_stream.h"

namespace vexlor::gif {

namespace {

// Edges are inclusive, so equal rectangles contain each other.
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool IsEmpty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace

void Frames::SettleCanvas(int screenWidth, int screenHeight) {
  canvasWidth = screenWidth;
  canvasHeight = screenHeight;
  // front() relies on at least one frame being present.
  Rect& first = frames.front().rect;
  // Example: screen 100x50 and first frame 120x40 gives a 120x40 canvas with that frame moved to
  // 0,0.
  if (first.width > screenWidth || first.height > screenHeight) {
    canvasWidth = first.width;
    canvasHeight = first.height;
    first.x = first.y = 0;
  }
}

void Frames::Finish() {
  const Rect canvas{0, 0, canvasWidth, canvasHeight};
  replayStart.resize(frames.size());
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Frame& frame = frames[k];
    // A frame that paints every pixel opaquely and is not later restored to what was under
    // it hides everything before it. Whether a frame with a transparent index uses it is
    // known only once it is decoded, so such a frame never counts.
    const bool hidesEarlier = Contains(ClippedRect(frame), canvas) && frame.transparentIndex < 0 &&
                              frame.disposal != Disposal::RestorePrevious;
    // Example: if only frame 2 hides what came before, four frames get replay starts 0, 0, 2, 2;
    // frame 0 always starts itself.
    replayStart[k] = (hidesEarlier || k == 0) ? int(k) : replayStart[k - 1];
  }
}

Rect Frames::ClippedRect(const Frame& frame) const {
  const int x0 = std::clamp(frame.rect.x, 0, canvasWidth);
  const int y0 = std::clamp(frame.rect.y, 0, canvasHeight);
  // Clamping to x0 rather than 0 makes a rectangle lying wholly left of the canvas empty. For
  // example, x=-10 with width 5 gives x0=0 and x1=0.
  const int x1 = std::clamp(frame.rect.x + frame.rect.width, x0, canvasWidth);
  const int y1 = std::clamp(frame.rect.y + frame.rect.height, y0, canvasHeight);
  if (x1 == x0 || y1 == y0) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Frames::UsesTransparency() const {
  const Rect canvas{0, 0, canvasWidth, canvasHeight};
  // Canvas pixels the first frame leaves uncovered stay as the zero fill.
  if (!Contains(ClippedRect(frames.front()), canvas)) return true;
  // Restoring the first frame uncovers the zero-filled canvas under it.
  if (frames.size() > 1 && frames.front().disposal == Disposal::RestorePrevious) return true;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (frames[k].transparentIndex >= 0) return true;
    if (k + 1 == frames.size() || frames[k].disposal != Disposal::RestoreBackground) continue;
    // The cleared rectangle stays visible unless the next frame paints it and keeps it.
    const Rect cleared = ClippedRect(frames[k]);
    const Frame& next = frames[k + 1];
    if (!IsEmpty(cleared) &&
        (!Contains(ClippedRect(next), cleared) || next.disposal == Disposal::RestorePrevious))
      return true;
  }
  return false;
}

DecodedFrames::DecodedFrames(std::size_t frameCount, std::size_t budgetBytes)
    : frames_(frameCount), budgetBytes_(budgetBytes) {}

std::shared_ptr<const Indices> DecodedFrames::Find(int index) const {
  std::lock_guard lock(mutex_);
  return frames_[std::size_t(index)];
}

void DecodedFrames::Keep(int index, const std::shared_ptr<const Indices>& indices) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<const Indices>& slot = frames_[std::size_t(index)];
  // A filled slot is never replaced. Subtracting cannot wrap, because keptBytes_ only grows by
  // amounts that fit the remaining budget. Example: with a budget of 1000 and 900 kept, 200 more
  // bytes are refused.
  if (slot || indices->Bytes() > budgetBytes_ - keptBytes_) return;
  slot = indices;
  keptBytes_ += indices->Bytes();
}

std::size_t DecodedFrames::KeptBytes() const {
  std::lock_guard lock(mutex_);
  return keptBytes_;
}

FrameSequence::FrameSequence(std::shared_ptr<const Frames> frames,
                             std::shared_ptr<DecodedFrames> decoded)
    : frames_(std::move(frames)), decoded_(std::move(decoded)) {}

int FrameSequence::FrameCount() const { return int(frames_->frames.size()); }

int FrameSequence::FrameDelayMs(int index) const {
  if (index < 0 || index >= FrameCount()) return 0;
  return frames_->frames[std::size_t(index)].delayMs;
}

int FrameSequence::CanvasWidth() const { return frames_->canvasWidth; }

int FrameSequence::CanvasHeight() const { return frames_->canvasHeight; }

bool FrameSequence::ComposeFrame(int index, Pixel* canvas, int canvas_frame) {
  if (!canvas || index < 0 || index >= FrameCount()) return false;
  // The canvas already shows this frame, so nothing is drawn.
  if (canvas_frame == index) return true;
  try {
    const int start = frames_->replayStart[std::size_t(index)];
    int next = start;
    // Stepping needs canvas_frame inside the same replay span, and its saved pixels if it restores
    // to previous; otherwise the replay starts over.
    if (canvas_frame >= start && canvas_frame < index && CanStepFrom(canvas_frame)) {
      Dispose(canvas_frame, canvas);
      next = canvas_frame + 1;
    } else if (start == 0) {
      std::fill_n(canvas, std::size_t(CanvasWidth()) * std::size_t(CanvasHeight()), Pixel(0));
    }
    // The target frame stays undisposed, so a later call can step forward from it.
    for (int k = next;; ++k) {
      Draw(k, *IndicesOf(k), canvas);
      if (k == index) break;
      Dispose(k, canvas);
    }
    return true;
  } catch (const std::bad_alloc&) {
    // A replay cut short leaves the canvas out of step with saved_, so no frame may restore from
    // it.
    savedFrame_ = -1;
    return false;
  }
}

std::unique_ptr<vexlor::FrameSequence> FrameSequence::Clone() const {
  return std::make_unique<FrameSequence>(*this);
}

bool FrameSequence::ComposeFirstFrame(Pixel* canvas, std::shared_ptr<const Indices> indices) {
  if (!canvas || !indices) return false;
  try {
    // Keep may refuse when the budget is full; the frame is drawn from the given indices either
    // way.
    decoded_->Keep(0, indices);
    std::fill_n(canvas, std::size_t(CanvasWidth()) * std::size_t(CanvasHeight()), Pixel(0));
    Draw(0, *indices, canvas);
    return true;
  } catch (const std::bad_alloc&) {
    savedFrame_ = -1;
    return false;
  }
}

std::shared_ptr<const Indices> FrameSequence::IndicesOf(int index) {
  if (std::shared_ptr<const Indices> kept = decoded_->Find(index)) return kept;
  // A frame damaged after the file was opened shows what decoded of it.
  auto indices =
      std::make_shared<const Indices>(DecodeFrameIndices(frames_->file, *frames_, index));
  decoded_->Keep(index, indices);
  return indices;
}

bool FrameSequence::CanStepFrom(int canvas_frame) const {
  return frames_->frames[std::size_t(canvas_frame)].disposal != Disposal::RestorePrevious ||
         savedFrame_ == canvas_frame;
}

void FrameSequence::Draw(int index, const Indices& indices, Pixel* canvas) {
  const Frame& frame = frames_->frames[std::size_t(index)];
  const Rect r = frames_->ClippedRect(frame);
  const std::size_t stride = std::size_t(CanvasWidth());
  if (frame.disposal == Disposal::RestorePrevious) {
    // Cleared first, so a failed resize leaves no claim that saved_ matches the canvas.
    savedFrame_ = -1;
    saved_.resize(std::size_t(r.width) * std::size_t(r.height));
    for (int y = 0; y < r.height; ++y)
      std::memcpy(saved_.data() + std::size_t(y) * std::size_t(r.width),
                  canvas + std::size_t(r.y + y) * stride + std::size_t(r.x),
                  std::size_t(r.width) * sizeof(Pixel));
    savedFrame_ = index;
  }
  // Every index can be looked up: colours the table lacks are opaque black.
  std::array<Pixel, 256> palette;
  palette.fill(MakePixel(0, 0, 0));
  const ColourTable& table = frames_->palettes[frame.palette];
  // Copies at most 256 colours; any indices beyond the table keep the opaque black fill.
  std::copy_n(table.begin(), std::min(table.size(), palette.size()), palette.begin());
  const int transparent = frame.transparentIndex;
  // For an incomplete frame, values may hold fewer rows than the clipped height, so rows are
  // bounded by what is stored.
  const std::size_t rows =
      r.width > 0 ? std::min(std::size_t(r.height), indices.values.size() / std::size_t(r.width))
                  : 0;
  for (std::size_t y = 0; y < rows; ++y) {
    // Unreached rows leave the canvas untouched.
    if (!indices.Complete() && (y >= indices.rowsReached.size() || !indices.rowsReached[y]))
      continue;
    const std::uint8_t* src = indices.values.data() + y * std::size_t(r.width);
    Pixel* dst = canvas + (std::size_t(r.y) + y) * stride + std::size_t(r.x);
    if (transparent < 0) {
      for (int x = 0; x < r.width; ++x) dst[x] = palette[src[x]];
    } else {
      for (int x = 0; x < r.width; ++x)
        if (src[x] != transparent) dst[x] = palette[src[x]];
    }
  }
}

// Runs after a frame is drawn and before the next one. RestoreBackground fills the frame's
// rectangle with Pixel(0), the same value the canvas is cleared to.
void FrameSequence::Dispose(int index, Pixel* canvas) {
  const Frame& frame = frames_->frames[std::size_t(index)];
  const Rect r = frames_->ClippedRect(frame);
  const std::size_t stride = std::size_t(CanvasWidth());
  switch (frame.disposal) {
    case Disposal::Keep: return;
    case Disposal::RestoreBackground:
      for (int y = 0; y < r.height; ++y)
        std::fill_n(canvas + std::size_t(r.y + y) * stride + std::size_t(r.x), r.width, Pixel(0));
      return;
    case Disposal::RestorePrevious:
      // Without pixels saved for this frame, the canvas is left as it is.
      if (savedFrame_ != index) return;
      for (int y = 0; y < r.height; ++y)
        std::memcpy(canvas + std::size_t(r.y + y) * stride + std::size_t(r.x),
                    saved_.data() + std::size_t(y) * std::size_t(r.width),
                    std::size_t(r.width) * sizeof(Pixel));
      return;
  }
}

}  // namespace vexlor::gif
