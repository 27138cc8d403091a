/*
 * Sends an encode to the format's encoder, passing depth to PNG and BMP and quality only to JPEG;
 * a format outside the three cases gives no bytes.
 */
#include "imaging/encoders/encoders.h"
#include "platform/file_io.h"

namespace vexlor {

std::optional<EncodedBytes> EncodeImage(const Image& image, ImageFileFormat format, int depth,
                                        int quality) {
  switch (format) {
    case ImageFileFormat::Png: return EncodePng(image, depth);
    case ImageFileFormat::Jpeg: return EncodeJpeg(image, quality);
    case ImageFileFormat::Bmp: return EncodeBmp(image, depth);
  }
  return std::nullopt;
}

bool EncodeImageToFile(const Image& image, const std::string& path, ImageFileFormat format,
                       int depth, int quality) {
  auto bytes = EncodeImage(image, format, depth, quality);
  // When encoding fails, nothing is written.
  return bytes && WriteFileAtomically(path, *bytes);
}

}  // namespace vexlor
