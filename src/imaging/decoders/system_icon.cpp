// Our stand-in for the operating system's icon support, which the decoder chain tries first.
//
// Of the entries as large as the first one it takes the one with the most bits per pixel (the
// first on ties) and makes an icon object of it: an image without drawing surface. A bitmap
// entry's AND mask becomes transparency; a 32-bit entry's alpha channel takes precedence when
// it is not zero everywhere. The result is 32-bit for 32-bit entries and for entries whose
// mask hides some pixel, 24-bit otherwise; PNG entries come out as the PNG decoder makes them.

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/decoders/bmp_dib.h"
#include "imaging/decoders/decoder_chain.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/ico_format.h"

namespace vexlor {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(ByteSpan data) {
  return data.size() >= sizeof kPngSignature &&
         std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::optional<ByteSpan> EntryData(ByteSpan file, const ico::DirectoryEntry& entry) {
  if (!ico::EntryFits(file, entry)) return std::nullopt;
  return file.subspan(std::size_t(entry.offset), std::size_t(entry.size));
}

// Bits per pixel from the IHDR chunk: sample depth times channels.
int PngBitCount(ByteSpan png) {
  if (png.size() < 26) return 0;
  const int depth = png[24];
  switch (png[25]) {
    case 0: return depth;
    case 2: return depth * 3;
    case 3: return depth;
    case 4: return depth * 2;
    case 6: return depth * 4;
    default: return 0;
  }
}

// The directory's bit count, or the entry data's own when the directory leaves it at 0.
int EntryBitCount(ByteSpan file, const ico::DirectoryEntry& entry) {
  if (entry.bitCount != 0) return entry.bitCount;
  const auto data = EntryData(file, entry);
  if (!data) return 0;
  if (IsPng(*data)) return PngBitCount(*data);
  const auto header = bmp::ReadDibHeader(*data);
  return header ? header->bitCount : 0;
}

int ChooseEntry(ByteSpan file, int count) {
  const ico::DirectoryEntry first = ico::ReadDirectoryEntry(file, 0);
  int best = 0;
  int best_bits = EntryBitCount(file, first);
  for (int i = 1; i < count; ++i) {
    const ico::DirectoryEntry entry = ico::ReadDirectoryEntry(file, i);
    if (entry.width != first.width || entry.height != first.height) continue;
    const int bits = EntryBitCount(file, entry);
    if (bits > best_bits) {
      best = i;
      best_bits = bits;
    }
  }
  return best;
}

// Clears the alpha of every pixel whose mask bit is 1 and turns the image to 32 bits when
// any is. False when the mask is missing.
bool ApplyAndMask(ByteSpan dib, const bmp::DibLayout& layout, Image& image) {
  const bool compressed =
      layout.header.compression == bmp::kRle8 || layout.header.compression == bmp::kRle4;
  const std::uint64_t colour_bytes =
      compressed ? layout.header.sizeImage : std::uint64_t(layout.stride) * layout.height;
  const std::uint64_t mask_offset = layout.pixelOffset + colour_bytes;
  const std::size_t mask_stride = (std::size_t(layout.width) + 31) / 32 * 4;
  if (mask_offset + std::uint64_t(mask_stride) * layout.height > dib.size()) return false;

  bool any_hidden = false;
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* bits = dib.data() + mask_offset + std::size_t(y) * mask_stride;
    Pixel* row = image.Row(layout.topDown ? y : layout.height - 1 - y);
    for (int x = 0; x < layout.width; ++x) {
      if ((bits[x >> 3] >> (7 - (x & 7))) & 1) {
        row[x] &= 0x00FFFFFFu;
        any_hidden = true;
      }
    }
  }
  if (any_hidden) image.SetDepth(32);
  return true;
}

std::optional<bmp::DibLayout> BitmapEntryLayout(ByteSpan dib) {
  const auto header = bmp::ReadDibHeader(dib);
  if (!header) return std::nullopt;
  // The header's height counts the colour bitmap and the AND mask below it.
  bmp::DibOptions options;
  options.height = header->height / 2;
  options.alphaInRgb32 = true;
  return bmp::ReadDibLayout(dib, options);
}

std::optional<Image> DecodeBitmapEntry(ByteSpan dib) {
  const auto layout = BitmapEntryLayout(dib);
  if (!layout) return std::nullopt;
  auto image = bmp::DecodeDibPixels(dib, *layout);
  if (!image) return std::nullopt;
  // Depth 32 here means the alpha channel is in use; otherwise the mask decides.
  if (!image->HasAlpha() && !ApplyAndMask(dib, *layout, *image)) return std::nullopt;
  if (layout->header.bitCount == 32) image->SetDepth(32);
  return image;
}

bool RecognisesIco(ByteSpan data) {
  const int count = ico::HeaderEntryCount(data);
  return count > 0 && ico::DirectoryFits(data, count);
}

// The data of the entry the system would show.
std::optional<ByteSpan> ChosenEntry(ByteSpan data) {
  if (!RecognisesIco(data)) return std::nullopt;
  const int chosen = ChooseEntry(data, ico::HeaderEntryCount(data));
  return EntryData(data, ico::ReadDirectoryEntry(data, chosen));
}

std::optional<std::pair<int, int>> IcoDeclaredSize(ByteSpan data) {
  const auto entry = ChosenEntry(data);
  if (!entry) return std::nullopt;
  if (IsPng(*entry)) return kPngDecoder.declaredSize(*entry);
  const auto layout = BitmapEntryLayout(*entry);
  if (!layout) return std::nullopt;
  return std::make_pair(layout->width, layout->height);
}

std::optional<Image> DecodeIco(ByteSpan data) {
  const auto entry = ChosenEntry(data);
  if (!entry) return std::nullopt;
  std::optional<Image> image;
  try {
    image = IsPng(*entry) ? DecodeImageMemory(*entry) : DecodeBitmapEntry(*entry);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (image) image->SetHasDrawingSurface(false);
  return image;
}

}  // namespace

std::optional<ByteSpan> IcoPngEntry(ByteSpan data) {
  const auto entry = ChosenEntry(data);
  if (!entry || !IsPng(*entry)) return std::nullopt;
  return entry;
}

const ImageDecoder kSystemIconDecoder{"system_icon", RecognisesIco, DecodeIco,
                                      nullptr,       nullptr,       IcoDeclaredSize};

}  // namespace vexlor
