#pragma once
// The general image loader: recognises a file or buffer by its content and decodes it.

#include <optional>
#include <string>

#include "imaging/decoder.h"

namespace vexlor {

// Tries icon files (as an icon object without drawing surface), then BMP, PNG, JPEG 2000, GIF,
// JPEG and TIFF, in that order. A decoder that reports its progress reports it to `progress`.
std::optional<Image> DecodeImageMemory(ByteSpan data, DecodeProgress* progress = nullptr);
// The decoder DecodeImageMemory uses for the data, or null when none recognises it.
const ImageDecoder* RecogniseImage(ByteSpan data);
std::optional<Image> LoadImageGeneral(const std::string& path, DecodeProgress* progress = nullptr);

}  // namespace vexlor
