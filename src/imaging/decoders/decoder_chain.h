#pragma once
// The decoder chain: recognises image data by its content and decodes it with the first
// decoder that takes it.

#include <optional>

#include "imaging/decoder.h"

namespace vexlor {

// Tries icon files (as an icon object without drawing surface), then BMP, PNG, JPEG 2000, GIF,
// JPEG, TIFF, WebP, AVIF, HEIF and JPEG XL, in that order. A decoder that reports its progress
// reports it to `progress`.
std::optional<Image> DecodeImageMemory(ByteSpan data, DecodeProgress* progress = nullptr);
// The decoder DecodeImageMemory uses for the data, or null when none recognises it.
const ImageDecoder* RecogniseImage(ByteSpan data);

}  // namespace vexlor
