// The ICNS reader on arbitrary bytes: the count, then every index, one before and one past.

#include <cstddef>
#include <cstdint>

#include "imaging/image.h"
#include "imaging/icns_reader.h"

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vexlor::ByteSpan file(data, size);
  const int count = vexlor::CountIcnsImagesIn(file);
  for (int index = -1; index <= count; ++index) {
    auto image = vexlor::DecodeIcnsImageFrom(file, index);
    if (!image || image->IsEmpty()) continue;
    volatile vexlor::Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
    (void)sink;
  }
  return 0;
}
