/*
 * Holds the table of image formats as a compile-time array, one row per extension, and answers
 * lookups and the desktop MIME list from it. A lookup scans the rows in order and returns the
 * first whose extension matches in any ASCII case. ViewableMimeTypes walks the same order,
 * splitting each row's semicolon-terminated list and keeping each type once.
 */
#include "text/image_formats.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/ascii.h"

namespace vexlor {

namespace {

using enum Viewing;
// Short names for the encoder and flag columns let each row fit on one line.
constexpr auto kBmp = ImageFileFormat::Bmp;
constexpr auto kPng = ImageFileFormat::Png;
constexpr auto kJpeg = ImageFileFormat::Jpeg;
constexpr bool kDrawing = true, kPhoto = false;
constexpr bool kSavable = true, kNotSavable = false;

// The order is that of the Open dialog's list of image types. Formats the viewer does not
// write are written as BMP data by Save As.
constexpr std::array kImageFormats = {
    // clang-format off
    ImageFormatRow{"bmp",  "BMP",       kDrawing, Shown,        kSavable,    kBmp,  "image/bmp;"},
    ImageFormatRow{"jpg",  "JPEG",      kPhoto,   Shown,        kSavable,    kJpeg, "image/jpeg;"},
    ImageFormatRow{"jpeg", "JPEG",      kPhoto,   Shown,        kSavable,    kJpeg, "image/jpeg;"},
    ImageFormatRow{"jp2",  "JPEG 2000", kPhoto,   Shown,        kNotSavable, kBmp,  "image/jp2;image/jpx;"},
    ImageFormatRow{"png",  "PNG",       kDrawing, Shown,        kSavable,    kPng,  "image/png;"},
    ImageFormatRow{"gif",  "GIF",       kDrawing, Shown,        kNotSavable, kBmp,  "image/gif;"},
    ImageFormatRow{"ico",  "ICO",       kDrawing, Shown,        kNotSavable, kBmp,  "image/vnd.microsoft.icon;image/x-icon;"},
    ImageFormatRow{"icns", "ICNS",      kDrawing, Shown,        kNotSavable, kBmp,  "image/x-icns;"},
    ImageFormatRow{"webp", "WebP",      kPhoto,   ThroughDwebp, kNotSavable, kBmp,  "image/webp;"},
    ImageFormatRow{"tif",  "TIFF",      kPhoto,   Shown,        kNotSavable, kBmp,  "image/tiff;"},
    ImageFormatRow{"tiff", "TIFF",      kPhoto,   Shown,        kNotSavable, kBmp,  "image/tiff;"},
    // There is no JPEG 2000 encoder: Save As to this spelling fails.
    ImageFormatRow{"jpg2", "JPEG 2000", kPhoto,   NotShown,     kNotSavable, std::nullopt, ""},
    // clang-format on
};

}  // namespace

std::span<const ImageFormatRow> ImageFormats() { return kImageFormats; }

// Each extension appears once in the table, so the first match is the only one.
const ImageFormatRow* FindImageFormat(std::string_view extension) {
  for (const ImageFormatRow& row : kImageFormats) {
    if (EqualsIgnoringAsciiCase(row.extension, extension)) return &row;
  }
  return nullptr;
}

std::string ViewableMimeTypes() {
  // Holds the types already written, so rows that share one, like jpg and jpeg, add it once.
  std::vector<std::string_view> seen;
  std::string types;
  for (const ImageFormatRow& row : kImageFormats) {
    // Rows the viewer does not open add no MIME types; jpg2's list is empty anyway.
    if (row.viewing == NotShown) continue;
    std::string_view rest = row.mimeTypes;
    while (!rest.empty()) {
      const std::string_view type = rest.substr(0, rest.find(';'));
      // min guards a last type with no ";" after it. Example: "image/jp2;image/jpx;" yields
      // "image/jp2", then "image/jpx", then an empty rest.
      rest.remove_prefix(std::min(rest.size(), type.size() + 1));
      // Empty pieces, as from two ";" in a row, are dropped.
      if (type.empty() || std::ranges::find(seen, type) != seen.end()) continue;
      seen.push_back(type);
      types += std::string(type) + ";";
    }
  }
  return types;
}

}  // namespace vexlor
