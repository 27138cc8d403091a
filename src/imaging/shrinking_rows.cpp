/*
 * Connects a decoder's shrink request to a RollingShrink. RequestedShrinkSize asks the request for
 * a size, Create wraps a RollingShrink of that size and keeps a pointer to the request, and Finish
 * writes the rows the decode left out before taking the shrunk image.
 */
#include "imaging/shrinking_rows.h"

#include <algorithm>
#include <exception>

namespace vexlor {

std::optional<std::pair<int, int>> RequestedShrinkSize(const ShrinkRequest& request, int width,
                                                       int height) noexcept {
  try {
    // An exception from either callback gives none, because the function is noexcept.
    if (!request.sizeFor || (request.stopRequested && request.stopRequested())) return std::nullopt;
    return request.sizeFor(width, height);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::unique_ptr<ShrinkingRows> ShrinkingRows::Create(int width, int height,
                                                     std::pair<int, int> size, bool has_alpha,
                                                     int batch, const ShrinkRequest& request,
                                                     SourceRowOrder order) {
  std::unique_ptr<RollingShrink> shrink =
      RollingShrink::Create(width, height, size.first, size.second, batch, has_alpha, order);
  if (!shrink) return nullptr;
  std::unique_ptr<ShrinkingRows> rows(new ShrinkingRows());
  rows->shrink_ = std::move(shrink);
  // Only the address is kept, so the request must outlive these rows.
  rows->request_ = &request;
  rows->width_ = width;
  rows->height_ = height;
  rows->batch_ = batch;
  return rows;
}

bool ShrinkingRows::StopRequested() const noexcept {
  try {
    return request_->stopRequested && request_->stopRequested();
  } catch (const std::exception&) {
    // A stop callback that throws counts as a stop.
    return true;
  }
}

std::optional<ShrunkImage> ShrinkingRows::Finish(int rows_done, Pixel missing, int source_depth) {
  if (StopRequested()) return std::nullopt;
  // Filling in steps of batch_ keeps Row at most batch_ rows ahead of RowsDone; with rows_done 10,
  // batch 16 and height 40, rows 10..25 are filled and 26 reported, then rows 26..39 and 40
  // reported. A negative rows_done starts at row 0.
  for (int y = std::max(rows_done, 0); y < height_; y += batch_) {
    const int end = std::min(height_, y + batch_);
    for (int row = y; row < end; ++row) std::fill_n(Row(row), width_, missing);
    RowsDone(end);
  }
  // None when not every output row was made.
  std::optional<Image> shrunk = shrink_->Finish();
  if (!shrunk) return std::nullopt;
  shrunk->SetSourceDepth(source_depth);
  return ShrunkImage{std::move(*shrunk), width_, height_};
}

}  // namespace vexlor
