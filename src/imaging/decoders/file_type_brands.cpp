/*
 * Looks for a four-character brand at the start of an ISO base media file. The data must be at
 * least 16 bytes, carry the "ftyp" type and declare a box size of at least 16. Then it compares
 * the major brand and each compatible brand up to the box end, clipped to the data.
 */
#include "imaging/decoders/file_type_brands.h"

#include <algorithm>
#include <cstring>

namespace vexlor {

namespace {

constexpr std::size_t kBrandSize = 4;

bool IsOneOf(const std::uint8_t* brand, std::initializer_list<std::string_view> brands) {
  return std::any_of(brands.begin(), brands.end(), [brand](std::string_view wanted) {
    // A wanted brand that is not exactly four characters never matches.
    return wanted.size() == kBrandSize && std::memcmp(brand, wanted.data(), kBrandSize) == 0;
  });
}

}  // namespace

bool HasFileTypeBrand(ByteSpan data, std::initializer_list<std::string_view> brands) {
  // size (32 bits, big-endian), "ftyp", major brand, minor version, compatible brands
  if (data.size() < 16 || std::memcmp(data.data() + 4, "ftyp", 4) != 0) return false;
  const std::size_t declared = (std::size_t(data[0]) << 24) | (std::size_t(data[1]) << 16) |
                               (std::size_t(data[2]) << 8) | std::size_t(data[3]);
  if (declared < 16) return false;
  if (IsOneOf(data.data() + 8, brands)) return true;
  // The minor version at bytes 12 to 15 is skipped. For example, a declared size of 24 checks
  // compatible brands at 16 and 20.
  const std::size_t end = std::min(declared, data.size());
  for (std::size_t at = 16; at + kBrandSize <= end; at += kBrandSize) {
    if (IsOneOf(data.data() + at, brands)) return true;
  }
  return false;
}

}  // namespace vexlor
