// PackBits unpacking on arbitrary bytes; a result is never empty and never more than 128
// bytes for every 2 bytes of input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/icns_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto out = vexlor::UnpackBits(vexlor::ByteSpan(data, size));
  if (out && (out->empty() || out->size() > size * 64)) std::abort();
  return 0;
}
