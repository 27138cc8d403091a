/*
 * Checks the image-format table and the data derived from it. Each extension must be non-empty,
 * lower-case and unique, and FindImageFormat must find its row by the upper-case spelling. Rows
 * that are shown must end their MIME list with ';', and savable rows must name an encoder that has
 * a Save dialog row. The joined viewable MIME types and the set of drawing extensions are compared
 * with fixed expectations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/ascii.h"
#include "text/image_extensions.h"
#include "text/image_formats.h"
#include "windows/file_patterns.h"

namespace vexlor {
namespace {

// Only ASCII a to z are raised; the upper-case spelling checks that the lookup ignores case.
std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return result;
}

TEST(ImageFormats, EachExtensionIsWrittenInLowerCaseAndListedOnce) {
  std::set<std::string_view> seen;
  for (const ImageFormatRow& row : ImageFormats()) {
    SCOPED_TRACE(row.extension);
    EXPECT_FALSE(row.extension.empty());
    EXPECT_EQ(ToAsciiLower(row.extension), row.extension);
    EXPECT_TRUE(seen.insert(row.extension).second);
    // The lookup must return the table's own row, not a copy.
    EXPECT_EQ(FindImageFormat(Upper(row.extension)), &row);
    if (row.viewing != Viewing::NotShown) {
      EXPECT_TRUE(row.mimeTypes.ends_with(';'));
    }
    // Save writes a savable file with an encoder that has a row in the Save dialog.
    if (row.savable) {
      EXPECT_TRUE(row.encoder && SaveRowOf(*row.encoder) >= 0);
    }
  }
  // Near matches and the empty string find nothing.
  EXPECT_EQ(FindImageFormat("png2"), nullptr);
  EXPECT_EQ(FindImageFormat(""), nullptr);
}

TEST(ImageFormats, TheDesktopEntryOffersTheTypesOfEveryFormatShownOnce) {
  // One string, with each type ended by ';'.
  EXPECT_EQ(ViewableMimeTypes(),
            "image/bmp;image/jpeg;image/jp2;image/jpx;image/png;image/gif;"
            "image/vnd.microsoft.icon;image/x-icon;image/x-icns;image/webp;image/tiff;image/heic;"
            "image/heif;image/avif;image/jxl;");
}

TEST(ImageFormats, DrawingsAreTheFormatsOfFlatGraphics) {
  // "PNG" checks that the test ignores case.
  for (const char* ext : {"bmp", "PNG", "gif", "ico", "icns"}) {
    EXPECT_TRUE(IsDrawingExtension(ext)) << ext;
  }
  for (const char* ext : {"jpg", "jpeg", "jp2", "jpg2", "tif", "tiff", "webp", "heic", "heif",
                          "avif", "jxl", "", "txt"}) {
    EXPECT_FALSE(IsDrawingExtension(ext)) << ext;
  }
}

}  // namespace
}  // namespace vexlor
