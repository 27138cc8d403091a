// Clipboard texts as data URIs: the payload, then the image it holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "imaging/data_uri.h"
#include "imaging/image.h"

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto payload = DataUriPayload(text);
  if (payload && payload->size() > size) std::abort();
  auto image = DecodeDataUriImage(text);
  if (image && !payload) std::abort();
  if (image && !image->IsEmpty()) {
    volatile Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
    (void)sink;
  }
  return 0;
}
