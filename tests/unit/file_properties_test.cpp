/*
 * Checks the text a properties view shows: sizes in binary units next to the comma-grouped exact
 * byte count, the rows built from whichever file facts are set, and the window title.
 */
#include <gtest/gtest.h>

#include "files/file_properties.h"

namespace vexlor {
namespace {

TEST(FileProperties, SizesReadInBinaryUnitsWithTheExactCount) {
  // The cases cross each unit boundary: below 1024 only the count shows, singular at 1; 12640 /
  // 1024 is 12.34, shown to one decimal as 12.3 KB; 3 << 40 is exactly 3.0 TB.
  for (const auto& [bytes, text] : std::initializer_list<std::pair<std::uint64_t, std::string>>{
           {0, "0 bytes"},
           {1, "1 byte"},
           {1023, "1,023 bytes"},
           {1024, "1.0 KB (1,024 bytes)"},
           {12640, "12.3 KB (12,640 bytes)"},
           {4718592, "4.5 MB (4,718,592 bytes)"},
           {std::uint64_t(3) << 40, "3.0 TB (3,298,534,883,328 bytes)"}}) {
    EXPECT_EQ(FileSizeText(bytes), text) << bytes;
  }
}

TEST(FileProperties, RowsListWhatIsKnown) {
  FileFacts facts;
  facts.path = "/pics/a b.jpg";
  facts.bytes = 2048;
  facts.width = 640;
  facts.height = 480;
  facts.modified = "2026-12-14 15:31:47";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const PropertyRow& row : FilePropertyRows(facts, PathStyle::Posix)) {
    rows.emplace_back(row.label, row.value);
  }
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"Name", "a b.jpg"},
                      {"Folder", "/pics/"},
                      {"Size", "2.0 KB (2,048 bytes)"},
                      {"Pixel size", "640 \u00d7 480 pixels"},
                      {"Modified", "2026-12-14 15:31:47"}}));

  // With only a path set, just two rows come back, the second the folder with its trailing
  // backslash.
  FileFacts bareFacts;
  bareFacts.path = "C:\\pics\\x.png";
  const std::vector<PropertyRow> bare = FilePropertyRows(bareFacts, PathStyle::Windows);
  ASSERT_EQ(bare.size(), 2U);
  EXPECT_EQ(bare[1].value, "C:\\pics\\");
  EXPECT_EQ(PropertiesTitle("/pics/a b.jpg", PathStyle::Posix), "a b.jpg Properties");
}

}  // namespace
}  // namespace vexlor
