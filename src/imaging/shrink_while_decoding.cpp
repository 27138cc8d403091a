#include "imaging/shrink_while_decoding.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

#include "imaging/resample.h"
#include "platform/memory_hints.h"

namespace vexlor {

ShrinkWhileDecoding::ShrinkWhileDecoding(TargetSize target) : target_(std::move(target)) {}

ShrinkWhileDecoding::~ShrinkWhileDecoding() { Cancel(); }

void ShrinkWhileDecoding::ImageCreated(const Image& image) noexcept {
  if (source_ != nullptr || cancelled_) {
    // One decode reports one image; anything else is not ours to follow.
    Cancel();
    return;
  }
  if (image.IsEmpty() || !target_) return;
  source_ = image.Pixels();
  width_ = image.Width();
  height_ = image.Height();
  depth_ = image.Depth();
  animated_ = image.IsAnimated();
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::exception&) {
    // No thread: the image is shrunk after the decode as usual.
  }
}

void ShrinkWhileDecoding::RowsDone(int rows) noexcept {
  {
    std::lock_guard lock(mutex_);
    if (rows <= rowsDone_) return;
    rowsDone_ = rows;
  }
  changed_.notify_one();
}

void ShrinkWhileDecoding::Run() noexcept {
  try {
    Shrink();
  } catch (const std::exception&) {
    shrunk_.reset();
    complete_ = false;
  }
}

// Fresh memory costs the decoder a stop at every page it first writes; mapping the pages in
// here, ahead of it, takes that off the decoding thread. Stops early when cancelled.
void ShrinkWhileDecoding::PrefaultSource() {
  constexpr std::size_t kChunk = std::size_t(4) << 20;
  auto* bytes = reinterpret_cast<std::uint8_t*>(const_cast<Pixel*>(source_));
  const std::size_t total = std::size_t(width_) * std::size_t(height_) * sizeof(Pixel);
  for (std::size_t done = 0; done < total; done += kChunk) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || allRowsDone_) return;
    }
    if (!PrefaultPages(bytes + done, std::min(kChunk, total - done))) return;
  }
}

void ShrinkWhileDecoding::Shrink() {
  PrefaultSource();
  if (animated_) return;
  const std::optional<DisplaySize> size = target_(width_, height_);
  if (!size) return;
  shrunk_ = Image::CreateUninitialised(size->width, size->height, depth_);
  if (!shrunk_) return;
  // Mapped in with one call rather than page by page as the rows are written.
  PrefaultPages(shrunk_->Pixels(),
                std::size_t(size->width) * std::size_t(size->height) * sizeof(Pixel));
  const std::unique_ptr<RowResampler> resampler = RowResampler::Create(
      source_, width_, height_, shrunk_->Pixels(), size->width, size->height, depth_ == 32);
  if (!resampler) return;
  int y = 0;
  while (y < size->height) {
    int available = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return cancelled_ || allRowsDone_ || rowsDone_ >= resampler->SourceRowsNeeded(y);
      });
      if (cancelled_) return;
      available = allRowsDone_ ? height_ : rowsDone_;
    }
    int end = y;
    while (end < size->height && resampler->SourceRowsNeeded(end) <= available) ++end;
    resampler->MakeRows(y, end);
    y = end;
  }
  complete_ = true;
}

std::optional<Image> ShrinkWhileDecoding::Finish(const Image& decoded, DisplaySize size) {
  const bool same = worker_.joinable() && decoded.Pixels() == source_ &&
                    decoded.Width() == width_ && decoded.Height() == height_ &&
                    decoded.Depth() == depth_ && !decoded.IsAnimated();
  if (!same) {
    Cancel();
    return std::nullopt;
  }
  {
    std::lock_guard lock(mutex_);
    allRowsDone_ = true;
  }
  changed_.notify_one();
  worker_.join();
  if (!complete_ || !shrunk_ || shrunk_->Width() != size.width ||
      shrunk_->Height() != size.height) {
    return std::nullopt;
  }
  // What ResizedCopy takes over from the image besides its depth.
  shrunk_->SetSourceDepth(decoded.SourceDepth());
  shrunk_->SetHasDrawingSurface(decoded.HasDrawingSurface());
  std::optional<Image> result = std::move(shrunk_);
  shrunk_.reset();
  return result;
}

void ShrinkWhileDecoding::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_one();
  if (worker_.joinable()) worker_.join();
}

}  // namespace vexlor
