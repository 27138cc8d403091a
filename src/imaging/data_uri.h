#pragma once
// Images as "data:" URIs: "data:image/" + type + ";base64," + the encoded file in base64.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image.h"
#include "text/base64.h"

namespace vexlor {

// The longest clipboard text read as a data URI: the base64 text of kMaxBase64DecodedBytes with
// room for line breaks.
inline constexpr std::size_t kMaxDataUriTextBytes = std::size_t(400) << 20;

// The JPEG quality of a data URI, on libjpeg's 0-100 scale.
inline constexpr int kDataUriJpegQuality = 70;

// "data:image/" + type + ";base64," + Base64Encode(bytes).
std::string MakeDataUri(std::string_view type, std::span<const std::uint8_t> bytes);

// The decoded payload of a text that starts with "data:image/" (any case): the base64 text
// after the first ";base64," (any case). None for any other text, an empty payload or one that
// does not decode. The media type is not read; the bytes say what they are.
std::optional<std::vector<std::uint8_t>> DataUriPayload(std::string_view text);

// The image of a data URI, recognised by its content; none when the text is not a data URI or
// no decoder takes the bytes.
std::optional<Image> DecodeDataUriImage(std::string_view text);

// JPEG only for an image held at 24 bits whose PNG is more than three times the size of its
// JPEG, when there is a JPEG; PNG otherwise.
bool DataUriPrefersJpeg(int depth, std::size_t pngBytes, std::optional<std::size_t> jpegBytes);

struct ImageDataUri {
  std::string type;  // "png" or "jpeg"
  std::string text;  // the whole URI
};

// Encodes the image both as PNG (at its own depth) and as JPEG (kDataUriJpegQuality), keeps the
// one DataUriPrefersJpeg chooses and frees the other. None when the PNG cannot be made.
std::optional<ImageDataUri> MakeImageDataUri(const Image& image);

}  // namespace vexlor
