#include "imaging/encoders/encoders.h"
#include "text/ascii.h"
#include "text/file_extension.h"

namespace vexlor {

std::optional<ImageFileFormat> SaveFormatForExtension(std::string_view extension) {
  const std::string lowered = ToAsciiLower(extension);
  if (lowered == "jpg" || lowered == "jpeg") return ImageFileFormat::Jpeg;
  if (lowered == "jpg2") return std::nullopt;
  if (lowered == "png") return ImageFileFormat::Png;
  return ImageFileFormat::Bmp;
}

bool EncodeImageByExtension(const Image& image, const std::string& path, int jpegQuality) {
  const std::optional<ImageFileFormat> format = SaveFormatForExtension(PathExtension(path));
  return format && EncodeImageToFile(image, path, *format, image.SourceDepth(), jpegQuality);
}

}  // namespace vexlor
