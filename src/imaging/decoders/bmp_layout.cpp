// Reading a DIB's information header and working out where its parts are.

#include <algorithm>

#include "imaging/decoders/bmp_dib.h"

namespace vexlor::bmp {

namespace {

// Only these six sizes pass, so ReadDibHeader fails on any other header size.
bool IsKnownHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

// Pairs each compression with the bit depths it may use and refuses unknown compressions. The
// pixel code relies on this, for example by treating every depth not matched in Convert as 1 bit.
bool IsSupportedEncoding(int bits, std::uint32_t compression) {
  switch (compression) {
    case kRgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields:
    case kAlphaBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

// Bytes of masks stored after a 40-byte header; larger headers hold them inside.
std::size_t MaskBytesAfterHeader(const DibHeader& h) {
  // Only a 40-byte header keeps its masks after itself. For example, a 40-byte header with alpha
  // bit fields gives 16, so the colour table starts at 56.
  if (h.headerSize != kInfoHeaderSize) return 0;
  if (h.compression == kBitFields) return 12;
  if (h.compression == kAlphaBitFields) return 16;
  return 0;
}

// Without bit fields, the defaults are 5-5-5 masks for 16-bit pixels and 8-8-8 masks for 32-bit
// pixels. alpha_in_rgb32 then sets a top-byte alpha mask on 32-bit pixels.
ChannelMasks ReadMasks(ByteSpan dib, const DibHeader& h, bool alpha_in_rgb32) {
  ChannelMasks m;
  const bool bit_fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  if (!bit_fields) {
    if (h.bitCount == 16) {
      m = {0x7C00, 0x03E0, 0x001F, 0};
    } else {
      m = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    // V4 and V5 headers carry an alpha mask that also applies to plain RGB pixels.
    if (h.headerSize >= 108) m.alpha = ReadLe32(dib.data() + 52);
    // This runs after the header's alpha read, so the option wins over the stored mask.
    if (h.bitCount == 32 && alpha_in_rgb32) m.alpha = 0xFF000000;
    return m;
  }
  // The masks sit at offset 40 either way: inside a V2+ header or right after a 40-byte one.
  const std::uint8_t* p = dib.data() + kInfoHeaderSize;
  // ReadDibLayout has already checked that paletteOffset fits the data, and that offset covers
  // these 12 or 16 bytes when they follow a 40-byte header.
  m.red = ReadLe32(p);
  m.green = ReadLe32(p + 4);
  m.blue = ReadLe32(p + 8);
  // A 52-byte header holds only the three colour masks, so no alpha is read for it.
  if (h.headerSize >= 56 || (h.headerSize == kInfoHeaderSize && h.compression == kAlphaBitFields)) {
    m.alpha = ReadLe32(p + 12);
  }
  return m;
}

}  // namespace

// The whole declared header must be present. The core form reads unsigned 16-bit sizes and sets
// neither compression, sizeImage nor colorsUsed.
std::optional<DibHeader> ReadDibHeader(ByteSpan dib) {
  if (dib.size() < 4) return std::nullopt;
  DibHeader h;
  h.headerSize = ReadLe32(dib.data());
  if (!IsKnownHeaderSize(h.headerSize) || dib.size() < h.headerSize) return std::nullopt;
  const std::uint8_t* p = dib.data();
  if (h.headerSize == kCoreHeaderSize) {
    h.width = ReadLe16(p + 4);
    h.height = ReadLe16(p + 6);
    h.bitCount = ReadLe16(p + 10);
    return h;
  }
  // The size fields are reinterpreted as signed because a negative height marks top-down rows (see
  // ReadDibLayout).
  h.width = std::int32_t(ReadLe32(p + 4));
  h.height = std::int32_t(ReadLe32(p + 8));
  h.bitCount = ReadLe16(p + 14);
  h.compression = ReadLe32(p + 16);
  h.sizeImage = ReadLe32(p + 20);
  h.colorsUsed = ReadLe32(p + 32);
  return h;
}

// Finds the real size, orientation, masks, colour table extent, pixel offset and row stride, and
// refuses data too short for uncompressed rows.
std::optional<DibLayout> ReadDibLayout(ByteSpan dib, const DibOptions& options) {
  const auto header = ReadDibHeader(dib);
  if (!header || !IsSupportedEncoding(header->bitCount, header->compression)) return std::nullopt;
  DibLayout layout;
  layout.header = *header;
  const DibHeader& h = layout.header;

  // An optional height overrides the header's height, and its sign still picks the orientation.
  // For example, -100 gives 100 rows, top-down.
  const std::int64_t height = options.height ? *options.height : h.height;
  const std::int64_t abs_height = height < 0 ? -height : height;
  if (!IsAcceptableImageSize(h.width, abs_height)) return std::nullopt;
  layout.width = int(h.width);
  layout.height = int(abs_height);
  layout.topDown = height < 0;

  const std::size_t mask_bytes = MaskBytesAfterHeader(h);
  layout.paletteOffset = h.headerSize + mask_bytes;
  // Guards the mask reads below, which may reach up to this offset.
  if (layout.paletteOffset > dib.size()) return std::nullopt;
  if (h.bitCount == 16 || h.bitCount == 32) layout.masks = ReadMasks(dib, h, options.alphaInRgb32);

  // Core headers store 3-byte B, G, R entries; the others store 4-byte entries.
  layout.paletteEntrySize = h.headerSize == kCoreHeaderSize ? 3 : 4;
  std::uint64_t declared = h.colorsUsed;
  // At 8 bits or fewer, a zero count, or any core header, means a full table. For example, 4 bits
  // gives 16 entries, so with 4-byte entries the pixels start 64 bytes after the table.
  if (h.bitCount <= 8 && (declared == 0 || h.headerSize == kCoreHeaderSize)) {
    declared = std::uint64_t(1) << h.bitCount;
  }
  const std::uint64_t computed_offset = layout.paletteOffset + declared * layout.paletteEntrySize;
  std::uint64_t pixel_offset = computed_offset;
  // A given offset is used only when it lies between the table start and the end of the data;
  // otherwise the computed one is kept.
  if (options.pixelOffset && *options.pixelOffset >= std::int64_t(layout.paletteOffset) &&
      std::uint64_t(*options.pixelOffset) < dib.size()) {
    pixel_offset = std::uint64_t(*options.pixelOffset);
  }
  // Both paths leave the offset at or past paletteOffset, so the subtraction below cannot wrap.
  if (pixel_offset >= dib.size()) return std::nullopt;
  layout.pixelOffset = std::size_t(pixel_offset);

  // A colour table shorter than declared is tolerated: the missing colours read as black.
  if (h.bitCount <= 8) {
    // Entries that fit before the pixels. For example, 256 declared with only 512 bytes of room at
    // 4 bytes each keeps 128.
    const std::uint64_t room =
        (layout.pixelOffset - layout.paletteOffset) / layout.paletteEntrySize;
    layout.paletteEntries = std::size_t(std::min<std::uint64_t>({declared, room, 256}));
  }

  const std::uint64_t row_bits = std::uint64_t(layout.width) * std::uint64_t(h.bitCount);
  // Rows are padded to 4 bytes. For example, width 5 at 24 bits is 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  layout.stride = std::size_t((row_bits + 31) / 32 * 4);
  // RLE data has no fixed size; DecodeDibPixels checks the stream itself.
  if (h.compression == kRle8 || h.compression == kRle4) return layout;
  // The last row needs only its unpadded bytes. For example, width 5, 24 bits, 3 rows needs 16 * 2
  // + 15 = 47 bytes.
  const std::uint64_t needed =
      std::uint64_t(layout.stride) * std::uint64_t(layout.height - 1) + (row_bits + 7) / 8;
  if (needed > dib.size() - layout.pixelOffset) return std::nullopt;
  return layout;
}

}  // namespace vexlor::bmp
