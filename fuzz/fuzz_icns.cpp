// The ICNS reader on arbitrary bytes: the count, then every index, one before and one past;
// the search for the tallest element must give what keeping the tallest of those gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "imaging/decoders/decoder_chain.h"
#include "imaging/icns_reader.h"
#include "imaging/image.h"

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vexlor::ByteSpan file(data, size);
  const int count = vexlor::CountIcnsImagesIn(file);
  std::optional<vexlor::Image> tallest;
  for (int index = -1; index <= count; ++index) {
    auto image = vexlor::DecodeIcnsImageFrom(file, index);
    if (!image || image->IsEmpty()) continue;
    volatile vexlor::Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
    (void)sink;
    if (image->Height() > (tallest ? tallest->Height() : 0)) tallest = std::move(image);
  }
  const std::optional<vexlor::Image> found = vexlor::DecodeTallestIcnsImage(file);
  if (found.has_value() != tallest.has_value()) __builtin_trap();
  if (found &&
      (found->Width() != tallest->Width() || found->Height() != tallest->Height() ||
       !std::equal(found->Pixels(), found->Pixels() + found->PixelCount(), tallest->Pixels()))) {
    __builtin_trap();
  }
  // The payload offered, when it decodes, is the element the search shows.
  if (const std::optional<vexlor::ByteSpan> payload = vexlor::TallestIcnsPayload(file)) {
    const std::optional<vexlor::Image> decoded = vexlor::DecodeImageMemory(*payload);
    if (decoded &&
        (!found || decoded->Width() != found->Width() || decoded->Height() != found->Height())) {
      __builtin_trap();
    }
  }
  return 0;
}
