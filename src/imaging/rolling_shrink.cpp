#include "imaging/rolling_shrink.h"

#include <algorithm>
#include <exception>
#include <new>

namespace vexlor {

namespace {

// Enough rows that the decoder seldom waits for the shrinking thread, few enough to stay in
// the processor's caches.
constexpr int kMinRingRows = 64;

// Words read from R, G, B, A bytes hold R where a Pixel holds B, and B where it holds R.
void SwapRedAndBlue(Pixel* pixels, std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel p = pixels[i];
    pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}

}  // namespace

std::unique_ptr<RollingShrink> RollingShrink::Create(int width, int height, int dst_width,
                                                     int dst_height, int batch, bool has_alpha,
                                                     SourceRowOrder order) {
  if (!IsAcceptableImageSize(width, height) || !IsAcceptableImageSize(dst_width, dst_height) ||
      dst_width > width || dst_height > height || batch < 1) {
    return nullptr;
  }
  try {
    std::unique_ptr<RollingShrink> shrink(new RollingShrink());
    shrink->width_ = width;
    shrink->height_ = height;
    shrink->order_ = order;
    shrink->shrunk_ = Image::CreateUninitialised(dst_width, dst_height, has_alpha ? 32 : 24);
    if (!shrink->shrunk_) return nullptr;
    Pixel* dst = shrink->shrunk_->Pixels();
    // The buffer must hold the rows the widest output row reads plus the rows written ahead.
    const std::unique_ptr<RowResampler> probe =
        RowResampler::Create(dst, width, height, dst, dst_width, dst_height, false, 1);
    if (!probe) return nullptr;
    int widest = 1;
    for (int y = 0; y < dst_height; ++y) {
      widest = std::max(widest, probe->SourceRowsNeeded(y) - probe->FirstSourceRow(y));
      if (y > 0 && probe->FirstSourceRow(y) < probe->FirstSourceRow(y - 1)) return nullptr;
    }
    shrink->ringRows_ = std::min(height, std::max(kMinRingRows, widest + 2 * batch));
    shrink->ring_.reset(new Pixel[std::size_t(shrink->ringRows_) * std::size_t(width)]);
    shrink->resampler_ = RowResampler::Create(shrink->ring_.get(), width, height, dst, dst_width,
                                              dst_height, has_alpha, shrink->ringRows_);
    if (!shrink->resampler_) return nullptr;
    try {
      shrink->worker_ = std::thread([raw = shrink.get()] { raw->Run(); });
    } catch (const std::exception&) {
      // No thread: the rows are made by the writing thread as they come.
    }
    return shrink;
  } catch (const std::exception&) {
    return nullptr;
  }
}

RollingShrink::~RollingShrink() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

Pixel* RollingShrink::Row(int y) noexcept {
  if (worker_.joinable() && y >= ringRows_) {
    // Row y takes the place of row y - ringRows_, which the next output row may still read.
    std::unique_lock lock(mutex_);
    const int replaced = y - ringRows_;
    changed_.wait(lock, [&] {
      return stop_ || made_ >= shrunk_->Height() || resampler_->FirstSourceRow(made_) > replaced;
    });
  }
  return ring_.get() + std::size_t(y % ringRows_) * std::size_t(width_);
}

void RollingShrink::RowsDone(int rows) noexcept {
  {
    std::lock_guard lock(mutex_);
    if (rows <= rowsIn_) return;
    rowsIn_ = rows;
  }
  if (worker_.joinable())
    changed_.notify_all();
  else
    MakeRowsUpTo(rows);
}

// Without a thread of its own: makes every output row the rows written so far allow.
void RollingShrink::MakeRowsUpTo(int rows) noexcept {
  int end = made_;
  while (end < shrunk_->Height() && resampler_->SourceRowsNeeded(end) <= rows) ++end;
  if (end > made_) MakeRows(made_, end);
  made_ = end;
}

// Resampling treats the colour channels alike, so rows of R, G, B, A bytes shrink into the
// same bytes, which are then put in the order of a Pixel.
void RollingShrink::MakeRows(int y0, int y1) noexcept {
  resampler_->MakeRows(y0, y1);
  if (order_ == SourceRowOrder::kPixels) return;
  const std::size_t width = std::size_t(shrunk_->Width());
  SwapRedAndBlue(shrunk_->Row(y0), width * std::size_t(y1 - y0));
}

void RollingShrink::Run() noexcept {
  const int height = shrunk_->Height();
  int made = 0;
  while (made < height) {
    int available = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || rowsIn_ >= resampler_->SourceRowsNeeded(made); });
      if (stop_) return;
      available = rowsIn_;
    }
    int end = made;
    while (end < height && resampler_->SourceRowsNeeded(end) <= available) ++end;
    MakeRows(made, end);
    made = end;
    {
      std::lock_guard lock(mutex_);
      made_ = made;
    }
    changed_.notify_all();
  }
}

std::optional<Image> RollingShrink::Finish() noexcept {
  if (!shrunk_) return std::nullopt;
  {
    // Rows missing: the thread would wait for them for ever.
    std::lock_guard lock(mutex_);
    if (rowsIn_ < height_) stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (made_ != shrunk_->Height()) return std::nullopt;
  std::optional<Image> result = std::move(shrunk_);
  shrunk_.reset();
  return result;
}

}  // namespace vexlor
