#pragma once
// The brands of an ISO base media file (HEIF, AVIF): its first box, "ftyp", names the major
// brand and the brands the file is compatible with.

#include <string_view>

#include "imaging/decoder.h"

namespace vexlor {

// True when the data starts with an "ftyp" box whose major or compatible brands include one
// of `brands` (four characters each).
bool HasFileTypeBrand(ByteSpan data, std::initializer_list<std::string_view> brands);

}  // namespace vexlor
