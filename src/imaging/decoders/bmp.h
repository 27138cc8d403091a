#pragma once
// Our own BMP reader: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE8 and RLE4, bit fields,
// bottom-up and top-down, core to V5 headers.

#include <optional>

#include "imaging/decoder.h"

namespace vexlor {

// A BMP file ("BM" and the 14-byte file header) in memory, or none.
std::optional<Image> DecodeBmpMemory(ByteSpan data);

// A device-independent bitmap without the file header (information header, colour table or
// masks, pixels), as the clipboard holds it; the pixel data follows the table directly.
std::optional<Image> DecodeDibMemory(ByteSpan dib);

}  // namespace vexlor
