// Run-length encoded DIB pixels (RLE8 and RLE4).
//
// The stream is a series of two-byte codes: a non-zero count repeats one index (RLE4: two
// alternating nibbles); a zero count is followed by 0 (end of line), 1 (end of bitmap),
// 2 (delta: move right, and on to later rows, by the next two bytes) or n >= 3 (n indices stored as
// they are, padded to an even number of bytes). Pixels past the right edge are dropped. A stream
// may end without the end-of-bitmap code once every row has been reached; one that stops
// earlier is truncated.

#include <algorithm>
#include <vector>

#include "imaging/decoders/bmp_dib.h"

namespace vexlor::bmp {

namespace {

// Walks the stream from `start` (the first code of row `y`, with the pen at `x`). The visitor
// says where row y is drawn (`Row`, null for nowhere) and hears when the pen moves on to another
// row (`Enter`, with the offset of that row's next code and its x), which may end the walk.
template <typename Visitor>
bool WalkRle(ByteSpan dib, const DibLayout& layout, const Pixel* palette, std::size_t start, int x,
             int y, Visitor& visitor) {
  const bool nibbles = layout.header.compression == kRle4;
  const int width = layout.width;
  const int height = layout.height;
  const std::uint8_t* p = dib.data() + start;
  const std::uint8_t* const end = dib.data() + dib.size();
  auto index_at = [nibbles](const std::uint8_t* bytes, unsigned i) -> unsigned {
    return nibbles ? (bytes[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F : bytes[i];
  };
  const auto offset = [&dib](const std::uint8_t* at) { return std::size_t(at - dib.data()); };

  // y counts in stored order: the first row of the stream is y = 0.
  while (y < height) {
    if (end - p < 2) return false;
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    Pixel* row = visitor.Row(y);

    if (count > 0) {
      const unsigned drawn = std::min<unsigned>(count, unsigned(width - x));
      if (row) {
        const Pixel first = palette[nibbles ? value >> 4 : value];
        const Pixel second = palette[nibbles ? value & 0x0F : value];
        for (unsigned i = 0; i < drawn; ++i) row[x + int(i)] = (i & 1) ? second : first;
      }
      x += int(drawn);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        if (!visitor.Enter(y, offset(p), x)) return true;
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta
        if (end - p < 2) return false;
        x = std::min(x + int(p[0]), width);
        const int rows_down = p[1];
        p += 2;
        y += rows_down;
        if (rows_down > 0 && !visitor.Enter(y, offset(p), x)) return true;
        break;
      }
      default: {  // absolute run
        const std::size_t bytes = nibbles ? (value + 1) / 2 : value;
        if (std::size_t(end - p) < bytes) return false;
        const unsigned drawn = std::min<unsigned>(value, unsigned(width - x));
        if (row) {
          for (unsigned i = 0; i < drawn; ++i) row[x + int(i)] = palette[index_at(p, i)];
        }
        x += int(drawn);
        p += std::min<std::size_t>((bytes + 1) & ~std::size_t(1), std::size_t(end - p));
        break;
      }
    }
  }
  return true;
}

// Draws every row into an image (or, without one, only checks the stream).
struct WholeImage {
  const DibLayout& layout;
  Image* image;
  Pixel* Row(int y) const {
    if (image == nullptr) return nullptr;
    return image->Row(layout.topDown ? y : layout.height - 1 - y);
  }
  bool Enter(int, std::size_t, int) const { return true; }
};

// Notes where each row's codes begin.
struct RowStarts {
  std::vector<RleRowIndex::RowStart>& starts;
  Pixel* Row(int) const { return nullptr; }
  bool Enter(int y, std::size_t offset, int x) const {
    if (y < int(starts.size())) starts[std::size_t(y)] = {offset, x};
    return true;
  }
};

// Draws one row, stopping when the pen leaves it.
struct OneRow {
  int y;
  Pixel* out;
  Pixel* Row(int row) const { return row == y ? out : nullptr; }
  bool Enter(int row, std::size_t, int) const { return row == y; }
};

}  // namespace

bool IsCompleteRleStream(ByteSpan dib, const DibLayout& layout) {
  WholeImage check{layout, nullptr};
  return WalkRle(dib, layout, nullptr, layout.pixelOffset, 0, 0, check);
}

void DrawRlePixels(ByteSpan dib, const DibLayout& layout, const Pixel* palette, Image& image) {
  WholeImage draw{layout, &image};
  WalkRle(dib, layout, palette, layout.pixelOffset, 0, 0, draw);
}

std::optional<RleRowIndex> RleRowIndex::Build(ByteSpan dib, const DibLayout& layout) {
  RleRowIndex index;
  index.starts_.resize(std::size_t(layout.height));
  index.starts_[0] = {layout.pixelOffset, 0};
  RowStarts note{index.starts_};
  if (!WalkRle(dib, layout, nullptr, layout.pixelOffset, 0, 0, note)) return std::nullopt;
  return index;
}

void RleRowIndex::DrawRow(ByteSpan dib, const DibLayout& layout, const Pixel* palette, int y,
                          Pixel* out) const {
  std::fill_n(out, layout.width, MakePixel(0, 0, 0));
  const RowStart& start = starts_[std::size_t(y)];
  if (start.offset == 0) return;
  OneRow draw{y, out};
  WalkRle(dib, layout, palette, start.offset, start.x, y, draw);
}

}  // namespace vexlor::bmp
