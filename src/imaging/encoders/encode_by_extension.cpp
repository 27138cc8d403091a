/*
 * Chooses a save format from a path's extension through the table of image formats and saves at
 * the image's SourceDepth; a row with no encoder fails the save.
 */
#include "imaging/encoders/encoders.h"
#include "text/file_extension.h"

namespace vexlor {

std::optional<ImageFileFormat> SaveFormatForExtension(std::string_view extension) {
  const ImageFormatRow* row = FindImageFormat(extension);
  return row != nullptr ? row->encoder : ImageFileFormat::Bmp;
}

bool EncodeImageByExtension(const Image& image, const std::string& path, int jpegQuality) {
  const std::optional<ImageFileFormat> format = SaveFormatForExtension(PathExtension(path));
  return format && EncodeImageToFile(image, path, *format, image.SourceDepth(), jpegQuality);
}

}  // namespace vexlor
