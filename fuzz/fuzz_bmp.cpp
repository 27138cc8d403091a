// The BMP reader on arbitrary bytes: as a file, as a bare DIB, and a re-encoding of whatever
// decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/decoders/bmp.h"
#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"

using namespace vexlor;

namespace {

std::int64_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return bytes == 4 ? std::int64_t(std::int32_t(v)) : std::int64_t(v);
}

// A run-length stream a few bytes long may rightly describe a huge black image; decoding one
// only measures memset, so such headers are skipped to keep the fuzzer fast.
bool DeclaresHugeImage(ByteSpan dib) {
  if (dib.size() < 12) return false;
  const bool core = Le(dib.data(), 4) == 12;
  const std::int64_t w = core ? Le(dib.data() + 4, 2) : Le(dib.data() + 4, 4);
  const std::int64_t h = core ? Le(dib.data() + 6, 2) : Le(dib.data() + 8, 4);
  return std::llabs(w) * std::llabs(h) > (std::int64_t(1) << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan bytes(data, size);
  if (kBmpDecoder.recognises(bytes) && !DeclaresHugeImage(bytes.subspan(14))) {
    auto image = kBmpDecoder.decode(bytes);
    if (image) {
      auto encoded = EncodeBmp(*image, image->SourceDepth());
      if (encoded) {
        auto again = DecodeBmpMemory(*encoded);
        if (!again || again->Width() != image->Width() || again->Height() != image->Height()) {
          __builtin_trap();
        }
      }
    }
  }
  if (!DeclaresHugeImage(bytes)) DecodeDibMemory(bytes);
  return 0;
}
