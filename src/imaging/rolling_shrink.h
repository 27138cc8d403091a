#pragma once
// A smooth shrink of an image that is never held whole: its rows are written top to bottom
// into a buffer of a few rows, and a thread of its own makes each output row as soon as the
// rows it reads are there. The result equals ResizedCopy of the whole image, row for row.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "imaging/image.h"
#include "imaging/resample.h"

namespace vexlor {

// How the written rows hold each pixel: as our Pixel, or as the bytes R, G, B, A (alpha, or
// the filler of an opaque image, in the same place as in a Pixel). Either way the shrunk image
// holds Pixels; the thread of the shrink puts R and B in their places, not the writer.
enum class SourceRowOrder { kPixels, kRgbaBytes };

class RollingShrink {
 public:
  // A source of width x height shrunk to dst_width x dst_height, its rows written `batch` at a
  // time at most; none when the sizes do not allow it or memory runs out. Opaque (depth 24)
  // unless `has_alpha`, which weights colours by alpha and gives depth 32.
  static std::unique_ptr<RollingShrink> Create(int width, int height, int dst_width, int dst_height,
                                               int batch, bool has_alpha = false,
                                               SourceRowOrder order = SourceRowOrder::kPixels);
  ~RollingShrink();  // stops without making further rows
  RollingShrink(const RollingShrink&) = delete;
  RollingShrink& operator=(const RollingShrink&) = delete;

  // Where source row y is to be written; waits while the rows it takes the place of are still
  // to be read. Rows are asked for top to bottom, at most `batch` ahead of RowsDone.
  Pixel* Row(int y) noexcept;
  // Source rows 0 .. rows - 1 are written.
  void RowsDone(int rows) noexcept;
  // Once every source row is written: the shrunk image; none when it could not be made.
  std::optional<Image> Finish() noexcept;

 private:
  RollingShrink() = default;
  void Run() noexcept;
  void MakeRowsUpTo(int rows) noexcept;
  void MakeRows(int y0, int y1) noexcept;

  int width_ = 0;
  int height_ = 0;
  int ringRows_ = 0;
  SourceRowOrder order_ = SourceRowOrder::kPixels;
  std::unique_ptr<Pixel[]> ring_;
  std::optional<Image> shrunk_;
  std::unique_ptr<RowResampler> resampler_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_.
  int rowsIn_ = 0;
  int made_ = 0;
  bool stop_ = false;
};

}  // namespace vexlor
