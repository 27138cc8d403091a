#include "imaging/decoders/bmp.h"

#include <new>

#include "imaging/decoders/bmp_dib.h"
#include "imaging/decoders/decoders.h"

namespace vexlor {

namespace {

bool RecognisesBmp(ByteSpan data) {
  return data.size() >= bmp::kFileHeaderSize + 4 && data[0] == 'B' && data[1] == 'M' &&
         bmp::ReadDibHeader(data.subspan(bmp::kFileHeaderSize));
}

std::optional<Image> DecodeGuarded(ByteSpan dib, const bmp::DibOptions& options) {
  try {
    return bmp::DecodeDib(dib, options);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<Image> DecodeBmpMemory(ByteSpan data) {
  if (data.size() < bmp::kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  // The offset of the pixel data counts from the start of the file; a zero or nonsensical
  // one is replaced by the offset computed from the headers.
  bmp::DibOptions options;
  options.pixelOffset = std::int64_t(bmp::ReadLe32(data.data() + 10)) - std::int64_t(bmp::kFileHeaderSize);
  return DecodeGuarded(data.subspan(bmp::kFileHeaderSize), options);
}

std::optional<Image> DecodeDibMemory(ByteSpan dib) { return DecodeGuarded(dib, {}); }

const ImageDecoder kBmpDecoder{"bmp", RecognisesBmp, DecodeBmpMemory};

}  // namespace vexlor
