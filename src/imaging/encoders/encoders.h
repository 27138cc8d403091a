#pragma once
// Image encoders: PNG, JPEG and BMP, to memory; EncodeImageToFile writes the result safely.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image.h"
#include "text/image_formats.h"

namespace vexlor {

using EncodedBytes = std::vector<std::uint8_t>;

// `depth` is the bit depth asked for (normally the source file's): 32 keeps alpha, 24 and
// below composite 32-bit pixels over white. Depths 1, 4 and 8 write a palette when the image
// has few enough colours, else 24 bits.
std::optional<EncodedBytes> EncodePng(const Image& image, int depth);
std::optional<EncodedBytes> EncodeBmp(const Image& image, int depth);
// `quality` on libjpeg's 0-100 scale; pixels are composited over white.
std::optional<EncodedBytes> EncodeJpeg(const Image& image, int quality);

std::optional<EncodedBytes> EncodeImage(const Image& image, ImageFileFormat format, int depth,
                                        int quality);
// Encodes to memory first, then replaces the file atomically: a failure leaves any existing
// file as it was.
bool EncodeImageToFile(const Image& image, const std::string& path, ImageFileFormat format,
                       int depth, int quality);

// The JPEG quality of saved files (and of the PNG handed to other programs, which ignores it).
constexpr int kSaveJpegQuality = 90;

// The format a saved file gets from its extension (any case): the encoder of its row in the
// table of image formats ("jpg" and "jpeg" JPEG, "png" PNG, "jpg2" none: JPEG 2000 is not
// written), BMP for any other extension, no extension included.
std::optional<ImageFileFormat> SaveFormatForExtension(std::string_view extension);

// Writes `image` to `path` in the format its extension chooses, at the depth of the file the
// image came from (SourceDepth) and JPEG at `jpegQuality`, replacing any file there only when
// the whole new file was written. False for "jpg2", a failed encode or a failed write.
bool EncodeImageByExtension(const Image& image, const std::string& path,
                            int jpegQuality = kSaveJpegQuality);

}  // namespace vexlor
