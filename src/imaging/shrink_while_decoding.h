#pragma once
// Smart shrink made while the decoder is still writing the image: a thread of its own makes
// each output row as soon as the decoded rows it reads are final, so that on a machine with a
// second core the shrunk image is ready almost as soon as the decode ends. The result is the
// one ResizedCopy makes of the finished image, row for row. Before that, the same thread maps
// in the memory of the image being decoded, ahead of the decoder.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "imaging/decode_progress.h"
#include "imaging/display_size.h"
#include "imaging/image.h"

namespace vexlor {

class ShrinkWhileDecoding final : public DecodeProgress {
 public:
  // The size to shrink a decoded image of the given size to, or none to leave it. Asked on the
  // shrinking thread, where it may wait for what the decoding thread's owner provides anyway.
  using TargetSize = std::function<std::optional<DisplaySize>(int width, int height)>;

  explicit ShrinkWhileDecoding(TargetSize target);
  ~ShrinkWhileDecoding() override;  // stops without reading further
  ShrinkWhileDecoding(const ShrinkWhileDecoding&) = delete;
  ShrinkWhileDecoding& operator=(const ShrinkWhileDecoding&) = delete;

  void ImageCreated(const Image& image) noexcept override;
  void RowsDone(int rows) noexcept override;

  // Once the decode has returned `decoded` (every row final): finishes the shrink and returns
  // it when it was made from this very image at `size`; none otherwise, and the caller shrinks
  // as usual.
  std::optional<Image> Finish(const Image& decoded, DisplaySize size);
  // The decode gave no image: stops without reading further.
  void Cancel();

 private:
  void Run() noexcept;
  void Shrink();
  void PrefaultSource();

  TargetSize target_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The image being decoded, as reported; read by the worker only after it is started.
  const Pixel* source_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 24;
  bool animated_ = false;
  // Guarded by mutex_.
  int rowsDone_ = 0;
  bool allRowsDone_ = false;
  bool cancelled_ = false;
  // Written by the worker; read after it is joined.
  std::optional<Image> shrunk_;
  bool complete_ = false;
};

}  // namespace vexlor
