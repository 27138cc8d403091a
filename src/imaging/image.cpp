/*
 * Implements the program's pixel-owning image: allocation under a process-wide pixel limit, depth
 * changes, frame selection for animations and deep copies. Every pixel buffer comes from
 * AllocatePixels, which turns an allocation failure into a null buffer, so callers report none
 * instead of throwing. SelectFrame composites straight into the pixels when the sequence's canvas
 * matches the image size. Otherwise it composites into a separate canvas at the sequence's size
 * and resamples that into the pixels. Copy and NewWithSize clone the frame sequence, so each image
 * owns its own.
 */
#include "imaging/image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "imaging/resample.h"
#include "platform/memory_hints.h"

namespace vexlor {

namespace {

// The pixels are left uninitialised; the caller must write every one or fill them.
std::unique_ptr<Pixel[]> AllocatePixels(std::size_t count) {
  try {
    auto pixels = std::make_unique_for_overwrite<Pixel[]>(count);
    KeepOutOfChildProcesses(pixels.get(), count * sizeof(Pixel));
    return pixels;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void MakeOpaque(Pixel* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
}

}  // namespace

namespace {
// Starts at kMaxImagePixels; LowerMaxImagePixels stores a new value only when it is smaller than
// the current one.
std::atomic<std::uint64_t> max_image_pixels{kMaxImagePixels};
}  // namespace

std::uint64_t MaxImagePixels() { return max_image_pixels.load(std::memory_order_relaxed); }

void LowerMaxImagePixels(std::uint64_t limit) {
  if (limit < MaxImagePixels()) max_image_pixels.store(limit, std::memory_order_relaxed);
}

bool IsAcceptableImageSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return false;
  // Each side is capped at 2^30 first, so the 64-bit product below cannot overflow. For example,
  // 2^30 x 1 passes this check but is refused under the default limit of 2^29 pixels.
  if (width > (std::int64_t(1) << 30) || height > (std::int64_t(1) << 30)) return false;
  return std::uint64_t(width) * std::uint64_t(height) <= MaxImagePixels();
}

std::optional<Image> Image::CreateUninitialised(int width, int height, int depth) {
  if (!IsAcceptableImageSize(width, height) || (depth != 24 && depth != 32)) return std::nullopt;
  Image image;
  image.pixels_ = AllocatePixels(std::size_t(width) * std::size_t(height));
  if (!image.pixels_) return std::nullopt;
  image.width_ = width;
  image.height_ = height;
  image.depth_ = depth;
  image.sourceDepth_ = depth;
  return image;
}

std::optional<Image> Image::Create(int width, int height, int depth, Pixel fill) {
  auto image = CreateUninitialised(width, height, depth);
  if (!image) return std::nullopt;
  // A depth-24 image is held opaque, so a fill of 0x00FF0000 is stored as 0xFFFF0000.
  if (depth == 24) fill |= 0xFF000000u;
  std::fill_n(image->pixels_.get(), image->PixelCount(), fill);
  return image;
}

void Image::SetDepth(int depth) {
  if (depth != 24 && depth != 32) return;
  // Going from 32 to 24 sets every alpha byte to 255. Going from 24 to 32 leaves the pixels as
  // they are, which are already opaque.
  if (depth == 24 && depth_ == 32 && pixels_) MakeOpaque(pixels_.get(), PixelCount());
  depth_ = depth;
}

int Image::FrameCount() const { return frames_ ? frames_->FrameCount() : 1; }

int Image::FrameDelayMs(int index) const {
  if (!frames_ || index < 0 || index >= frames_->FrameCount()) return 0;
  return frames_->FrameDelayMs(index);
}

void Image::SetFrames(std::unique_ptr<FrameSequence> frames) {
  frames_ = std::move(frames);
  frameCanvas_.reset();
  canvasFrame_ = -1;
  selectedFrame_ = 0;
}

bool Image::SelectFrame(int index) {
  if (!frames_) return index == 0;
  if (index < 0 || index >= frames_->FrameCount() || !pixels_) return false;
  // The pixels already hold this frame, so nothing is recomposited.
  if (index == selectedFrame_) return true;
  const int cw = frames_->CanvasWidth();
  const int ch = frames_->CanvasHeight();
  bool ok = false;
  if (cw == width_ && ch == height_) {
    // The pixels hold selectedFrame_, which lets the sequence step on from it cheaply.
    ok = frames_->ComposeFrame(index, pixels_.get(), selectedFrame_);
  } else {
    // The image was resized: composite at the sequence's size, then scale into our pixels.
    if (!frameCanvas_) {
      // The canvas is allocated once, at the sequence's own size, and kept for later calls.
      frameCanvas_ = AllocatePixels(std::size_t(cw) * std::size_t(ch));
      canvasFrame_ = -1;
    }
    ok = frameCanvas_ && frames_->ComposeFrame(index, frameCanvas_.get(), canvasFrame_);
    // On failure the canvas content is marked unknown, so the next call does not step on from a
    // half-written canvas.
    canvasFrame_ = ok ? index : -1;
    ok = ok &&
         ResamplePixels(frameCanvas_.get(), cw, ch, pixels_.get(), width_, height_, depth_ == 32);
  }
  if (!ok) return false;
  // Composited frames may carry alpha; a depth-24 image must stay opaque.
  if (depth_ == 24) MakeOpaque(pixels_.get(), PixelCount());
  selectedFrame_ = index;
  return true;
}

void Image::ReplacePixels(std::unique_ptr<Pixel[]> pixels, int width, int height) {
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}

std::optional<Image> Image::NewWithSize(int width, int height) const {
  auto image = CreateUninitialised(width, height, depth_);
  if (!image) return std::nullopt;
  image->sourceDepth_ = sourceDepth_;
  image->hasSurface_ = hasSurface_;
  image->colour_ = colour_;
  if (frames_) {
    try {
      image->frames_ = frames_->Clone();
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
    if (!image->frames_) return std::nullopt;
    image->selectedFrame_ = selectedFrame_;
  }
  return image;
}

std::optional<Image> Image::Copy() const {
  // An empty image copies to an empty image, not to none.
  if (!pixels_) return Image();
  auto copy = CreateUninitialised(width_, height_, depth_);
  if (!copy) return std::nullopt;
  std::memcpy(copy->pixels_.get(), pixels_.get(), ByteCount());
  copy->sourceDepth_ = sourceDepth_;
  copy->hasSurface_ = hasSurface_;
  copy->colour_ = colour_;
  copy->selectedFrame_ = selectedFrame_;
  if (frames_) {
    try {
      copy->frames_ = frames_->Clone();
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
    if (!copy->frames_) return std::nullopt;
    // The canvas is copied together with the frame it holds, so the copy can also step on from
    // that frame.
    if (frameCanvas_) {
      const std::size_t count =
          std::size_t(frames_->CanvasWidth()) * std::size_t(frames_->CanvasHeight());
      copy->frameCanvas_ = AllocatePixels(count);
      if (!copy->frameCanvas_) return std::nullopt;
      std::memcpy(copy->frameCanvas_.get(), frameCanvas_.get(), count * sizeof(Pixel));
      copy->canvasFrame_ = canvasFrame_;
    }
  }
  return copy;
}

}  // namespace vexlor
