/*
 * Builds and reads image data URIs. MakeImageDataUri encodes the image as PNG and as JPEG, lets
 * DataUriPrefersJpeg pick one and wraps it with MakeDataUri. DecodeDataUriImage goes the other
 * way: DataUriPayload checks only the prefix and decodes the base64 after the marker, and
 * DecodeImageMemory recognises the format from the bytes.
 */
#include "imaging/data_uri.h"

#include "imaging/decoders/decoder_chain.h"
#include "imaging/encoders/encoders.h"
#include "text/ascii.h"
#include "text/base64.h"
#include "text/text_after_occurrence.h"

namespace vexlor {

namespace {

constexpr std::string_view kPrefix = "data:image/";

}  // namespace

std::string MakeDataUri(std::string_view type, std::span<const std::uint8_t> bytes) {
  std::string uri;
  // Reserves the whole result: 8 is the length of ";base64,", and base64 takes 4 characters per 3
  // bytes rounded up, so 10 bytes need (10 + 2) / 3 * 4 = 16.
  uri.reserve(kPrefix.size() + type.size() + 8 + (bytes.size() + 2) / 3 * 4);
  uri += kPrefix;
  uri += type;
  uri += ";base64,";
  uri += Base64Encode(bytes);
  return uri;
}

std::optional<std::vector<std::uint8_t>> DataUriPayload(std::string_view text) {
  if (text.size() < kPrefix.size() ||
      !EqualsIgnoringAsciiCase(text.substr(0, kPrefix.size()), kPrefix)) {
    return std::nullopt;
  }
  // The marker is searched for over the whole text, without regard to letter case.
  const std::string_view payload =
      TextViewAfterOccurrence(text, ";base64,", 1, LetterCase::Ignored);
  if (payload.empty()) return std::nullopt;
  return Base64Decode(payload);
}

std::optional<Image> DecodeDataUriImage(std::string_view text) {
  const std::optional<std::vector<std::uint8_t>> bytes = DataUriPayload(text);
  if (!bytes) return std::nullopt;
  return DecodeImageMemory(ByteSpan(bytes->data(), bytes->size()));
}

bool DataUriPrefersJpeg(int depth, std::size_t pngBytes, std::optional<std::size_t> jpegBytes) {
  // Example: a 24-bit image with a 900,000-byte PNG and a 250,000-byte JPEG gives 900,000 >
  // 750,000, so JPEG; any other depth keeps PNG.
  return jpegBytes && depth == 24 && pngBytes > 3 * *jpegBytes;
}

std::optional<ImageDataUri> MakeImageDataUri(const Image& image) {
  std::optional<EncodedBytes> png = EncodePng(image, image.Depth());
  if (!png) return std::nullopt;
  std::optional<EncodedBytes> jpeg = EncodeJpeg(image, kDataUriJpegQuality);
  // A failed JPEG encode is no error: with no size to compare, PNG is chosen.
  const std::optional<std::size_t> jpegBytes =
      jpeg ? std::optional<std::size_t>(jpeg->size()) : std::nullopt;
  ImageDataUri uri;
  if (DataUriPrefersJpeg(image.Depth(), png->size(), jpegBytes)) {
    // The encoding not chosen is released before the URI is built, about a third larger than its
    // bytes, so the two are never held together.
    png.reset();
    uri.type = "jpeg";
    uri.text = MakeDataUri(uri.type, *jpeg);
  } else {
    jpeg.reset();
    uri.type = "png";
    uri.text = MakeDataUri(uri.type, *png);
  }
  return uri;
}

}  // namespace vexlor
