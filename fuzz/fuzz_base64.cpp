// Base64 decoding of any text, with a small output limit; what decodes encodes back to text
// that decodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto bytes = Base64Decode(text, 1 << 16);
  if (!bytes) return 0;
  if (bytes->empty() || bytes->size() > size) std::abort();
  const std::string encoded = Base64Encode(*bytes);
  if (encoded.size() != (bytes->size() + 2) / 3 * 4) std::abort();
  if (Base64Decode(encoded, 1 << 16) != bytes) std::abort();
  return 0;
}
