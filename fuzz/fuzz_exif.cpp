// The EXIF orientation reader and its upright rewrite on arbitrary bytes: a result is always
// -1..3; the rewrite changes at most the two bytes of the tag's value, and afterwards the
// reader finds the image upright, or finds no tag when the rewrite found none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int turns = vexlor::ReadExifRotation(vexlor::ByteSpan(data, size));
  if (turns < -1 || turns > 3) std::abort();

  std::vector<std::uint8_t> rewritten(data, data + size);
  const bool found = vexlor::SetExifOrientationUpright(rewritten);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < size; ++i) changed += rewritten[i] != data[i];
  if (changed > 2 || (!found && changed != 0)) std::abort();
  const int after = vexlor::ReadExifRotation(rewritten);
  if (found ? after != 0 : after != turns) std::abort();
  return 0;
}
