#pragma once
// The one image type of the program: our own pixels, one 32-bit word per pixel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "imaging/colour_description.h"
#include "imaging/pixel.h"

namespace vexlor {

// A decoder refuses images with more pixels than this, so a tiny hostile header cannot make
// the program allocate gigabytes.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 29;

// The limit in force: kMaxImagePixels unless lowered. The fuzz targets lower it, so that tiny
// inputs declaring huge images stay quick to check.
std::uint64_t MaxImagePixels();
void LowerMaxImagePixels(std::uint64_t limit);

// True when width x height is a size the program is willing to allocate.
bool IsAcceptableImageSize(std::int64_t width, std::int64_t height);

// The frames of an animation, composited on demand into the image's pixels, so that a long
// animation holds its compact source data and one canvas rather than every full frame.
class FrameSequence {
 public:
  virtual ~FrameSequence() = default;
  virtual int FrameCount() const = 0;
  // The delay of a frame in milliseconds, as the file gives it.
  virtual int FrameDelayMs(int index) const = 0;
  // The size of the canvas the frames are composited on.
  virtual int CanvasWidth() const = 0;
  virtual int CanvasHeight() const = 0;
  // Writes frame `index`, fully composited, into `canvas` (CanvasWidth() x CanvasHeight()
  // pixels, row by row). `canvas_frame` is the frame the canvas holds from an earlier call, or
  // -1 when its content is unknown; stepping on from the frame before is the cheap case.
  virtual bool ComposeFrame(int index, Pixel* canvas, int canvas_frame) = 0;
  // An independent copy, for copies of the image.
  virtual std::unique_ptr<FrameSequence> Clone() const = 0;
};

class Image {
 public:
  Image() = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // A new image of the given size and depth (24 or 32) with every pixel set to `fill`
  // (its alpha forced to 255 at depth 24); none when the size is not acceptable or memory
  // runs out.
  static std::optional<Image> Create(int width, int height, int depth, Pixel fill);
  // As Create, with the pixels left uninitialised for a decoder that writes every one.
  static std::optional<Image> CreateUninitialised(int width, int height, int depth);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bits per pixel as held: 24 (opaque) or 32 (with alpha).
  int Depth() const { return depth_; }
  bool HasAlpha() const { return depth_ == 32; }
  // Bits per pixel of the file the image was decoded from (1, 4, 8, 16, 24, 32 ...); the
  // encoders are asked for this depth when the image is saved.
  int SourceDepth() const { return sourceDepth_; }
  void SetSourceDepth(int depth) { sourceDepth_ = depth; }
  bool IsEmpty() const { return pixels_ == nullptr; }

  // What the file says about its colours (none: sRGB); copies and resized images share it.
  const SharedColourDescription& Colour() const { return colour_; }
  void SetColour(SharedColourDescription colour) { colour_ = std::move(colour); }

  // An icon object made by the platform's icon support has no drawing surface; it must be
  // flattened into a plain image before it can be shown.
  bool HasDrawingSurface() const { return hasSurface_; }
  void SetHasDrawingSurface(bool has) { hasSurface_ = has; }

  Pixel* Pixels() { return pixels_.get(); }
  const Pixel* Pixels() const { return pixels_.get(); }
  Pixel* Row(int y) { return pixels_.get() + std::size_t(y) * std::size_t(width_); }
  const Pixel* Row(int y) const { return pixels_.get() + std::size_t(y) * std::size_t(width_); }
  std::size_t PixelCount() const { return std::size_t(width_) * std::size_t(height_); }
  std::size_t ByteCount() const { return PixelCount() * sizeof(Pixel); }

  // Changes the depth as held; going to 24 makes every pixel opaque.
  void SetDepth(int depth);

  // Frames: a still image has one. Selecting a frame composites it into the pixels.
  int FrameCount() const;
  int FrameDelayMs(int index) const;
  int SelectedFrame() const { return selectedFrame_; }
  bool SelectFrame(int index);
  void SetFrames(std::unique_ptr<FrameSequence> frames);
  bool IsAnimated() const { return FrameCount() > 1; }

  // Replaces the pixels by a buffer of another size (used by resizing); frames composited
  // later are scaled to the new size.
  void ReplacePixels(std::unique_ptr<Pixel[]> pixels, int width, int height);

  // A deep copy (frames included); none when memory runs out.
  std::optional<Image> Copy() const;
  // A new image of another size with this one's depth, source depth and frames, its pixels
  // left for the caller to fill; none when the size is not acceptable or memory runs out.
  std::optional<Image> NewWithSize(int width, int height) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int depth_ = 24;
  int sourceDepth_ = 24;
  bool hasSurface_ = true;
  SharedColourDescription colour_;
  std::unique_ptr<Pixel[]> pixels_;
  std::unique_ptr<FrameSequence> frames_;
  int selectedFrame_ = 0;
  // Canvas at the sequence's own size, used when the image was resized after decoding, and
  // the frame it holds (-1: none yet).
  std::unique_ptr<Pixel[]> frameCanvas_;
  int canvasFrame_ = -1;
};

}  // namespace vexlor
