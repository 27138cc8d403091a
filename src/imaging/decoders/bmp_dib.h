#pragma once
// Inside the BMP reader: the layout of a device-independent bitmap (information header, colour
// table, bit-field masks, pixel data) and the decoding of its pixels. The BMP decoder, the
// clipboard's DIB reading and the icon readers share it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decoder.h"

namespace vexlor::bmp {

inline std::uint16_t ReadLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;

// What the information header says, before any check against the data.
struct DibHeader {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t sizeImage = 0;
  std::uint32_t colorsUsed = 0;
};

// The information header at the start of `dib`, or none when it is not a known kind
// (core, info, V2, V3, V4, V5) or does not fit.
std::optional<DibHeader> ReadDibHeader(ByteSpan dib);

struct DibOptions {
  // Offset of the pixel data from the start of the DIB, as a file header gives it; used when
  // it points past the header and masks and inside the data, else the offset is computed.
  std::optional<std::int64_t> pixelOffset;
  // Icons: the height of the colour bitmap, which replaces the header's (the header counts
  // the AND mask as well).
  std::optional<std::int64_t> height;
  // Icons: the fourth byte of 32-bit BI_RGB pixels is alpha.
  bool alphaInRgb32 = false;
};

struct ChannelMasks {
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// Where everything is, checked against the data: the pixel data of an uncompressed bitmap
// lies wholly inside `dib`, a compressed one starts inside it.
struct DibLayout {
  DibHeader header;
  int width = 0;
  int height = 0;
  bool topDown = false;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntries = 0;  // entries actually present, at most 256
  std::size_t paletteEntrySize = 4;
  ChannelMasks masks;  // 16 and 32 bits per pixel
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;  // bytes per stored row, a multiple of 4
};

std::optional<DibLayout> ReadDibLayout(ByteSpan dib, const DibOptions& options);

// The pixels of a laid-out bitmap: depth 32 when an alpha mask is in use and some pixel has a
// non-zero alpha, else 24; the source depth is the bit count. None when the pixel data is
// broken or memory runs out.
std::optional<Image> DecodeDibPixels(ByteSpan dib, const DibLayout& layout);

// Run-length encoded pixel data (RLE8, RLE4): whether the stream is whole (checked before the
// image is allocated), and drawing it into `image`, which starts black.
bool IsCompleteRleStream(ByteSpan dib, const DibLayout& layout);
void DrawRlePixels(ByteSpan dib, const DibLayout& layout, const Pixel* palette, Image& image);

// Where the codes of each stored row of a whole RLE stream begin, so that its rows can be drawn
// one at a time in any order.
class RleRowIndex {
 public:
  // None when the stream is not whole.
  static std::optional<RleRowIndex> Build(ByteSpan dib, const DibLayout& layout);
  // Draws stored row y (0 is the first row of the stream) into `out`, black where no run
  // reaches, as DrawRlePixels draws it.
  void DrawRow(ByteSpan dib, const DibLayout& layout, const Pixel* palette, int y,
               Pixel* out) const;

  struct RowStart {
    std::size_t offset = 0;  // in the DIB; 0 for a row the stream never reaches
    int x = 0;
  };

 private:
  std::vector<RowStart> starts_;
};

// The colour table, black past its end.
using DibPalette = std::array<Pixel, 256>;
DibPalette ReadDibPalette(ByteSpan dib, const DibLayout& layout);

// Stored row y (0 is the first row of the data) of an uncompressed bitmap.
inline const std::uint8_t* StoredRow(ByteSpan dib, const DibLayout& layout, int y) {
  return dib.data() + layout.pixelOffset + std::size_t(y) * layout.stride;
}

// Whether an uncompressed bitmap's pixels may carry alpha: its depth is then known only once
// every pixel has been read.
inline bool MayHaveAlpha(const DibLayout& layout) {
  return (layout.header.bitCount == 16 || layout.header.bitCount == 32) && layout.masks.alpha != 0;
}

// Converts the stored rows of an uncompressed bitmap into our pixels.
class StoredRowConverter {
 public:
  StoredRowConverter(ByteSpan dib, const DibLayout& layout);
  void Convert(const std::uint8_t* stored, Pixel* out) const;

 private:
  int width_;
  int bits_;
  ChannelMasks masks_;
  bool standard32_;
  DibPalette palette_{};
};

// The pixels decoded straight into the shrunk copy the request asks for (see
// ImageDecoder::decodeShrunk); none for bitmaps that may carry alpha.
std::optional<ShrunkImage> DecodeDibShrunk(ByteSpan dib, const DibLayout& layout,
                                           const ShrinkRequest& request);

// Header, layout and pixels in one step.
std::optional<Image> DecodeDib(ByteSpan dib, const DibOptions& options);

}  // namespace vexlor::bmp
