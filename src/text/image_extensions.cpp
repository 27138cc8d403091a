#include "text/image_extensions.h"

#include <array>
#include <string>

#include "text/ascii.h"

namespace vexlor {

namespace {

struct ImageExtension {
  std::string_view extension;
  bool drawing;
};

constexpr std::array<ImageExtension, 10> kImageExtensions = {{
    {"bmp", true},
    {"jpg", false},
    {"jpeg", false},
    {"jp2", false},
    {"png", true},
    {"gif", true},
    {"ico", true},
    {"icns", true},
    {"tif", false},
    {"tiff", false},
}};

constexpr std::string_view kWebpExtension = "webp";

const ImageExtension* Find(std::string_view extension) {
  const std::string lowered = ToAsciiLower(extension);
  for (const ImageExtension& entry : kImageExtensions) {
    if (entry.extension == lowered) return &entry;
  }
  return nullptr;
}

}  // namespace

bool IsViewableExtension(std::string_view extension, bool load_webp_via_dwebp) {
  if (Find(extension) != nullptr) return true;
  return load_webp_via_dwebp && EqualsIgnoringAsciiCase(extension, kWebpExtension);
}

bool IsDrawingExtension(std::string_view extension) {
  const ImageExtension* entry = Find(extension);
  return entry != nullptr && entry->drawing;
}

}  // namespace vexlor
