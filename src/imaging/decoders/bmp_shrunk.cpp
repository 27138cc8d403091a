// A DIB decoded straight into its shrunk copy. The rows are read top to bottom whatever order
// they are stored in: an uncompressed bitmap's rows lie at known places, and an RLE stream is
// indexed first, so a small file declaring a huge bitmap costs only what the shrunk copy needs.

#include <memory>

#include "imaging/decoders/bmp_dib.h"
#include "imaging/shrinking_rows.h"

namespace vexlor::bmp {

namespace {

// Rows handed to the shrink between reports, and between checks for a stop.
constexpr int kShrinkBatch = 16;

}  // namespace

std::optional<ShrunkImage> DecodeDibShrunk(ByteSpan dib, const DibLayout& layout,
                                           const ShrinkRequest& request) {
  const bool rle = layout.header.compression == kRle8 || layout.header.compression == kRle4;
  if (!rle && MayHaveAlpha(layout)) return std::nullopt;
  const int width = layout.width;
  const int height = layout.height;
  const std::optional<std::pair<int, int>> size = RequestedShrinkSize(request, width, height);
  if (!size) return std::nullopt;
  std::optional<RleRowIndex> index;
  if (rle && !(index = RleRowIndex::Build(dib, layout))) return std::nullopt;
  const std::unique_ptr<ShrinkingRows> rows =
      ShrinkingRows::Create(width, height, *size, false, kShrinkBatch, request);
  if (!rows) return std::nullopt;

  const DibPalette palette = ReadDibPalette(dib, layout);
  const StoredRowConverter converter(dib, layout);
  for (int y = 0; y < height; ++y) {
    if (y % kShrinkBatch == 0 && rows->StopRequested()) return std::nullopt;
    const int stored = layout.topDown ? y : height - 1 - y;
    if (index) {
      index->DrawRow(dib, layout, palette.data(), stored, rows->Row(y));
    } else {
      converter.Convert(StoredRow(dib, layout, stored), rows->Row(y));
    }
    if ((y + 1) % kShrinkBatch == 0) rows->RowsDone(y + 1);
  }
  rows->RowsDone(height);
  return rows->Finish(height, 0, layout.header.bitCount);
}

}  // namespace vexlor::bmp
