// Run-length encoded DIB pixels (RLE8 and RLE4).
//
// The stream is a series of two-byte codes: a non-zero count repeats one index (RLE4: two
// alternating nibbles); a zero count is followed by 0 (end of line), 1 (end of bitmap),
// 2 (delta: move right, and on to later rows, by the next two bytes) or n >= 3 (n indices stored as they
// are, padded to an even number of bytes). Pixels past the right edge are dropped. A stream
// may end without the end-of-bitmap code once every row has been reached; one that stops
// earlier is truncated.

#include <algorithm>

#include "imaging/decoders/bmp_dib.h"

namespace vexlor::bmp {

namespace {

// Walks the stream; with `image` set, also draws the pixels into it.
bool WalkRle(ByteSpan dib, const DibLayout& layout, const Pixel* palette, Image* image) {
  const bool nibbles = layout.header.compression == kRle4;
  const int width = layout.width;
  const int height = layout.height;
  const std::uint8_t* p = dib.data() + layout.pixelOffset;
  const std::uint8_t* const end = dib.data() + dib.size();
  auto index_at = [nibbles](const std::uint8_t* bytes, unsigned i) -> unsigned {
    return nibbles ? (bytes[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F : bytes[i];
  };

  int x = 0;
  int y = 0;  // in stored order: the first row of the stream is y = 0
  while (y < height) {
    if (end - p < 2) return false;
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    Pixel* row = image ? image->Row(layout.topDown ? y : height - 1 - y) : nullptr;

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
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta
        if (end - p < 2) return false;
        x = std::min(x + int(p[0]), width);
        y += p[1];
        p += 2;
        break;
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

}  // namespace

bool IsCompleteRleStream(ByteSpan dib, const DibLayout& layout) {
  return WalkRle(dib, layout, nullptr, nullptr);
}

void DrawRlePixels(ByteSpan dib, const DibLayout& layout, const Pixel* palette, Image& image) {
  WalkRle(dib, layout, palette, &image);
}

}  // namespace vexlor::bmp
