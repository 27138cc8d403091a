/*
 * Answers extension questions by looking the extension up in the image format table and testing
 * the row's viewing, drawing, savable and format fields. The page extensions are matched by a
 * separate list.
 */
#include "text/image_extensions.h"

#include <array>
#include <string>

#include "text/ascii.h"
#include "text/image_formats.h"

namespace vexlor {

namespace {

// Two spellings of one document format that is not an image.
constexpr std::array<std::string_view, 2> kPageExtensions = {"htm", "html"};

bool IsPageExtension(std::string_view extension) {
  return EqualsIgnoringAsciiCase(extension, kPageExtensions[0]) ||
         EqualsIgnoringAsciiCase(extension, kPageExtensions[1]);
}

}  // namespace

bool IsViewableExtension(std::string_view extension, bool load_webp_via_dwebp) {
  const ImageFormatRow* row = FindImageFormat(extension);
  if (row == nullptr) return false;
  return row->viewing == Viewing::Shown ||
         (row->viewing == Viewing::ThroughDwebp && load_webp_via_dwebp);
}

bool IsDrawingExtension(std::string_view extension) {
  const ImageFormatRow* row = FindImageFormat(extension);
  // A NotShown row is never a drawing, whatever its drawing flag.
  return row != nullptr && row->viewing != Viewing::NotShown && row->drawing;
}

bool IsSavableExtension(std::string_view extension) {
  const ImageFormatRow* row = FindImageFormat(extension);
  return row != nullptr && row->savable;
}

bool SameFormatExtensions(std::string_view a, std::string_view b) {
  if (EqualsIgnoringAsciiCase(a, b)) return true;
  // htm and html have no table row, so they are paired here.
  if (IsPageExtension(a) && IsPageExtension(b)) return true;
  const ImageFormatRow* first = FindImageFormat(a);
  const ImageFormatRow* second = FindImageFormat(b);
  // Example: "jpg" and "JPEG" share the format "JPEG" and both are shown, so they match. "jp2" and
  // "jpg2" share "JPEG 2000", but jpg2 is NotShown, so they do not.
  return first != nullptr && second != nullptr && first->viewing != Viewing::NotShown &&
         second->viewing != Viewing::NotShown && first->format == second->format;
}

}  // namespace vexlor
