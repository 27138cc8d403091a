// The EXIF orientation reader on arbitrary bytes: a result is always -1..3.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int turns = vexlor::ReadExifRotation(vexlor::ByteSpan(data, size));
  if (turns < -1 || turns > 3) std::abort();
  return 0;
}
