#pragma once
// The rows of a decode on their way into the smart-shrunk image: written top to bottom into a
// RollingShrink, which keeps only the few rows its resampler still reads, with the rows a
// damaged file does not provide filled in at the end. Decoders with a decodeShrunk path use it.

#include <memory>
#include <optional>
#include <utility>

#include "imaging/decoder.h"
#include "imaging/rolling_shrink.h"

namespace vexlor {

// The shrunk size the request asks for an image of width x height; none when it leaves the
// image as it is or has been stopped.
std::optional<std::pair<int, int>> RequestedShrinkSize(const ShrinkRequest& request, int width,
                                                       int height) noexcept;

class ShrinkingRows {
 public:
  // Rows of width x height shrunk to `size`, at most `batch` rows written ahead of RowsDone;
  // with `has_alpha` colours are weighted by alpha and the result has depth 32. The rows are
  // written in `order`. None when the sizes do not allow it or memory runs out.
  static std::unique_ptr<ShrinkingRows> Create(int width, int height, std::pair<int, int> size,
                                               bool has_alpha, int batch,
                                               const ShrinkRequest& request,
                                               SourceRowOrder order = SourceRowOrder::kPixels);

  // Where source row y is written; rows are asked for top to bottom.
  Pixel* Row(int y) noexcept { return shrink_->Row(y); }
  // Source rows 0 .. rows - 1 are written.
  void RowsDone(int rows) noexcept { shrink_->RowsDone(rows); }
  bool StopRequested() const noexcept;
  // The number of source rows.
  int Height() const noexcept { return height_; }

  // Rows from `rows_done` down are set to `missing` (in the rows' order); then the shrunk image,
  // which records `source_depth` as the file's depth. None when it was stopped or could not be
  // made.
  std::optional<ShrunkImage> Finish(int rows_done, Pixel missing, int source_depth);

 private:
  ShrinkingRows() = default;

  std::unique_ptr<RollingShrink> shrink_;
  const ShrinkRequest* request_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int batch_ = 1;
};

}  // namespace vexlor
