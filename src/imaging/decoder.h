#pragma once
// The small interface every image decoder implements.

#include <cstdint>
#include <optional>
#include <span>

#include "imaging/image.h"

namespace vexlor {

using ByteSpan = std::span<const std::uint8_t>;

class DecodeProgress;

// A decoder first says whether the bytes are its format at all ("not mine, try the next one"),
// then decodes them; a recognised file that is broken gives none and ends the search.
struct ImageDecoder {
  const char* name;
  bool (*recognises)(ByteSpan data);
  std::optional<Image> (*decode)(ByteSpan data);
  // Set by decoders that can report their progress while they decode (see DecodeProgress).
  std::optional<Image> (*decodeReporting)(ByteSpan data, DecodeProgress& progress) = nullptr;
};

}  // namespace vexlor
