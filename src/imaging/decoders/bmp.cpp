/*
 * Connects the shared DIB reader to the BMP decoder. Each entry point checks for the 'BM' file
 * header and passes the bytes after its 14 bytes to the bmp namespace, with the header's pixel
 * offset counted from the DIB instead of the file. Clipboard DIBs come in through DecodeDibMemory
 * with default options. An allocation failure becomes no image.
 */
#include "imaging/decoders/bmp.h"

#include <new>

#include "imaging/decoders/bmp_dib.h"
#include "imaging/decoders/decoders.h"

namespace vexlor {

namespace {

bool RecognisesBmp(ByteSpan data) {
  // The 4 extra bytes let the header size be read, and a header kind must also be known, so data
  // that merely starts with "BM" goes on to the next decoder.
  return data.size() >= bmp::kFileHeaderSize + 4 && data[0] == 'B' && data[1] == 'M' &&
         bmp::ReadDibHeader(data.subspan(bmp::kFileHeaderSize));
}

std::optional<Image> DecodeGuarded(ByteSpan dib, const bmp::DibOptions& options) {
  // A std::bad_alloc from a large image becomes no image rather than leaving the decoder.
  try {
    return bmp::DecodeDib(dib, options);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The offset of the pixel data counts from the start of the file; a zero or nonsensical one is
// replaced by the offset computed from the headers.
bmp::DibOptions FileOptions(ByteSpan data) {
  bmp::DibOptions options;
  // Callers check HasFileHeader first, so bytes 10 to 13 exist. Example: the usual offset 54 (14 +
  // 40) becomes 40; a zero offset becomes -14, which points before the header, so ReadDibLayout
  // computes its own.
  options.pixelOffset =
      std::int64_t(bmp::ReadLe32(data.data() + 10)) - std::int64_t(bmp::kFileHeaderSize);
  return options;
}

bool HasFileHeader(ByteSpan data) {
  return data.size() >= bmp::kFileHeaderSize && data[0] == 'B' && data[1] == 'M';
}

std::optional<ShrunkImage> DecodeBmpShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!HasFileHeader(data)) return std::nullopt;
  try {
    const ByteSpan dib = data.subspan(bmp::kFileHeaderSize);
    const std::optional<bmp::DibLayout> layout = bmp::ReadDibLayout(dib, FileOptions(data));
    if (!layout) return std::nullopt;
    // None here, for example for a bitmap that may carry alpha, sends the caller to a whole
    // decode.
    return bmp::DecodeDibShrunk(dib, *layout, request);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::pair<int, int>> BmpDeclaredSize(ByteSpan data) {
  if (!HasFileHeader(data)) return std::nullopt;
  const std::optional<bmp::DibLayout> layout =
      bmp::ReadDibLayout(data.subspan(bmp::kFileHeaderSize), FileOptions(data));
  if (!layout) return std::nullopt;
  // Only headers are read, so a budget check knows the size before any pixel is allocated.
  return std::make_pair(layout->width, layout->height);
}

}  // namespace

std::optional<Image> DecodeBmpMemory(ByteSpan data) {
  if (!HasFileHeader(data)) return std::nullopt;
  return DecodeGuarded(data.subspan(bmp::kFileHeaderSize), FileOptions(data));
}

// Default options: with no file header to give an offset, the pixels are taken to follow the
// colour table.
std::optional<Image> DecodeDibMemory(ByteSpan dib) { return DecodeGuarded(dib, {}); }

// A null decodeReporting: BMP decodes report no progress.
const ImageDecoder kBmpDecoder{"bmp",   RecognisesBmp,   DecodeBmpMemory,
                               nullptr, DecodeBmpShrunk, BmpDeclaredSize};

}  // namespace vexlor
