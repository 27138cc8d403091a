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

constexpr std::array<ImageExtension, 15> kImageExtensions = {{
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
    {"webp", true},
    {"heic", false},
    {"heif", false},
    {"avif", false},
    {"jxl", false},
}};

const ImageExtension* Find(std::string_view extension) {
  const std::string lowered = ToAsciiLower(extension);
  for (const ImageExtension& entry : kImageExtensions) {
    if (entry.extension == lowered) return &entry;
  }
  return nullptr;
}

constexpr std::array<std::string_view, 4> kSavableExtensions = {"bmp", "jpg", "jpeg", "png"};

// Pairs of spellings of one format.
constexpr std::array<std::array<std::string_view, 2>, 3> kSameFormats = {{
    {"jpg", "jpeg"},
    {"tif", "tiff"},
    {"htm", "html"},
}};

bool IsOneOf(const std::string& lowered, const std::array<std::string_view, 2>& pair) {
  return lowered == pair[0] || lowered == pair[1];
}

}  // namespace

bool IsViewableExtension(std::string_view extension) { return Find(extension) != nullptr; }

bool IsDrawingExtension(std::string_view extension) {
  const ImageExtension* entry = Find(extension);
  return entry != nullptr && entry->drawing;
}

bool IsSavableExtension(std::string_view extension) {
  const std::string lowered = ToAsciiLower(extension);
  for (std::string_view savable : kSavableExtensions) {
    if (lowered == savable) return true;
  }
  return false;
}

bool SameFormatExtensions(std::string_view a, std::string_view b) {
  const std::string first = ToAsciiLower(a), second = ToAsciiLower(b);
  if (first == second) return true;
  for (const auto& pair : kSameFormats) {
    if (IsOneOf(first, pair) && IsOneOf(second, pair)) return true;
  }
  return false;
}

}  // namespace vexlor
