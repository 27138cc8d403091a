// Decoding a DIB's pixels into our pixel layout, one stored row at a time.

#include <array>
#include <bit>

#include "imaging/decoders/bmp_dib.h"

namespace vexlor::bmp {

namespace {

// One colour channel given by a bit mask, scaled to 8 bits.
class Channel {
 public:
  // The shift is the position of the mask's lowest set bit, and max_ is the mask moved down by it.
  // For example, 0x03E0 gives shift 5 and max 31. A zero mask gives max 0, so From returns 0.
  explicit Channel(std::uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_(mask ? mask >> shift_ : 0) {}

  unsigned From(std::uint32_t value) const {
    if (max_ == 0) return 0;
    const std::uint32_t v = (value & mask_) >> shift_;
    if (max_ == 255) return v;
    // Rounds to 0..255. For example, 16 of 31 gives (4080 + 15) / 31 = 132, while 8-bit fields
    // skip the division.
    return unsigned((std::uint64_t(v) * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  std::uint32_t max_;
};

// Pixels are opaque when the masks carry no alpha.
class MaskedFormat {
 public:
  explicit MaskedFormat(const ChannelMasks& m)
      : red_(m.red), green_(m.green), blue_(m.blue), alpha_(m.alpha), hasAlpha_(m.alpha != 0) {}

  Pixel Convert(std::uint32_t value) const {
    return MakePixel(red_.From(value), green_.From(value), blue_.From(value),
                     hasAlpha_ ? alpha_.From(value) : 255);
  }

 private:
  Channel red_, green_, blue_, alpha_;
  bool hasAlpha_;
};

// These masks allow the copy-as-is path in Convert, since the stored bytes already match our
// pixel.
bool HasStandard32Masks(const ChannelMasks& m) {
  return m.red == 0x00FF0000 && m.green == 0x0000FF00 && m.blue == 0x000000FF &&
         (m.alpha == 0 || m.alpha == 0xFF000000);
}

// Looks at the top byte of each pixel, where MakePixel's alpha sits in the 32-bit path.
bool AllAlphaZero(const Image& image) {
  const Pixel* p = image.Pixels();
  const std::size_t count = image.PixelCount();
  for (std::size_t i = 0; i < count; ++i) {
    if (p[i] >> 24) return false;
  }
  return true;
}

}  // namespace

// Colours past the end of the table are black.
DibPalette ReadDibPalette(ByteSpan dib, const DibLayout& layout) {
  DibPalette palette;
  // Black fill makes indices past paletteEntries, or past a short table, read black. Entries are
  // stored as B, G, R.
  palette.fill(MakePixel(0, 0, 0));
  const std::uint8_t* p = dib.data() + layout.paletteOffset;
  for (std::size_t i = 0; i < layout.paletteEntries; ++i, p += layout.paletteEntrySize) {
    palette[i] = MakePixel(p[2], p[1], p[0]);
  }
  return palette;
}

StoredRowConverter::StoredRowConverter(ByteSpan dib, const DibLayout& layout)
    : width_(layout.width),
      bits_(layout.header.bitCount),
      masks_(layout.masks),
      standard32_(HasStandard32Masks(layout.masks)) {
  // Only paletted depths need the table.
  if (bits_ <= 8) palette_ = ReadDibPalette(dib, layout);
}

void StoredRowConverter::Convert(const std::uint8_t* src, Pixel* dst) const {
  const int w = width_;
  switch (bits_) {
    case 32:
      if (standard32_) {
        // Stored as B, G, R, A: the same as our pixel read little-endian.
        const Pixel opaque = masks_.alpha ? 0 : 0xFF000000u;
        for (int x = 0; x < w; ++x) dst[x] = ReadLe32(src + 4 * x) | opaque;
      } else {
        const MaskedFormat format(masks_);
        for (int x = 0; x < w; ++x) dst[x] = format.Convert(ReadLe32(src + 4 * x));
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x, src += 3) dst[x] = MakePixel(src[2], src[1], src[0]);
      break;
    case 16: {
      const MaskedFormat format(masks_);
      for (int x = 0; x < w; ++x) dst[x] = format.Convert(ReadLe16(src + 2 * x));
      break;
    }
    case 8:
      for (int x = 0; x < w; ++x) dst[x] = palette_[src[x]];
      break;
    case 4:
      // The high nibble comes first. For example, x = 3 reads the low nibble of byte 1.
      for (int x = 0; x < w; ++x) dst[x] = palette_[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      break;
    default:  // 1
      // The most significant bit comes first. For example, x = 10 reads byte 1, shifted right by
      // 5.
      for (int x = 0; x < w; ++x) dst[x] = palette_[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
  }
}

std::optional<Image> DecodeDibPixels(ByteSpan dib, const DibLayout& layout) {
  const int bits = layout.header.bitCount;
  const std::uint32_t compression = layout.header.compression;
  std::optional<Image> image;
  if (compression == kRle8 || compression == kRle4) {
    // The stream is checked before allocating, so a truncated stream yields nothing rather than a
    // partial image.
    if (!IsCompleteRleStream(dib, layout)) return std::nullopt;
    // Pixels the runs never reach stay black.
    image = Image::Create(layout.width, layout.height, 24, MakePixel(0, 0, 0));
    if (!image) return std::nullopt;
    DrawRlePixels(dib, layout, ReadDibPalette(dib, layout).data(), *image);
    image->SetSourceDepth(bits);
    return image;
  }

  // Only a possible alpha channel gets a 32-bit image.
  const bool alpha = MayHaveAlpha(layout);
  image = Image::CreateUninitialised(layout.width, layout.height, alpha ? 32 : 24);
  if (!image) return std::nullopt;
  const StoredRowConverter converter(dib, layout);
  for (int y = 0; y < layout.height; ++y) {
    // Bottom-up storage puts stored row y at image row height - 1 - y.
    converter.Convert(StoredRow(dib, layout, y),
                      image->Row(layout.topDown ? y : layout.height - 1 - y));
  }
  // An alpha channel that is zero everywhere was never meant as one.
  if (alpha && AllAlphaZero(*image)) image->SetDepth(24);
  // Records the file's own bit count, which may differ from the image depth.
  image->SetSourceDepth(bits);
  return image;
}

// Layout first, then pixels; a layout failure decodes nothing.
std::optional<Image> DecodeDib(ByteSpan dib, const DibOptions& options) {
  const auto layout = ReadDibLayout(dib, options);
  if (!layout) return std::nullopt;
  return DecodeDibPixels(dib, *layout);
}

}  // namespace vexlor::bmp
