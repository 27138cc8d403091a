/*
 * Tests the status bar wording: singular or plural counts, and file sizes with units and a chosen
 * number of decimals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "windows/status_text.h"

namespace vexlor {
namespace {

TEST(StatusText, CountTextUsesSingularForOneOnly) {
  // With an empty plural the singular gets an "s", so "byte" becomes "bytes", and the singular is
  // used for exactly 1.
  EXPECT_EQ(CountText(1, "byte", ""), "1 byte");
  EXPECT_EQ(CountText(0, "byte", ""), "0 bytes");
  EXPECT_EQ(CountText(1023, "byte", ""), "1023 bytes");
  EXPECT_EQ(CountText(-5, "byte", ""), "-5 bytes");
  EXPECT_EQ(CountText(12, "frame", "frames"), "12 frames");
  EXPECT_EQ(CountText(3, "child", "children"), "3 children");
  EXPECT_EQ(CountText(1, "child", "children"), "1 child");
}

TEST(StatusText, FormatFileSizeMatchesTheStatusBarWording) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  // Units switch at powers of ten but divide by powers of 1024. So 999,999 stays in KB as 976.6,
  // while 1,000,000,000 / 1024³ ≈ 0.93 shows as 0.9 GB.
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {-1, "-1 bytes"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {999'999, "976.6 KB"},
      // Powers of ten as thresholds, 1024 as divisor.
      {1'000'000, "1.0 MB"},
      {1'048'576, "1.0 MB"},
      {999'999'999, "953.7 MB"},
      {1'000'000'000, "0.9 GB"},
      {5'000'000'000'000, "4656.6 GB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFileSize(c.bytes, 1), c.text) << c.bytes;
  }
}

TEST(StatusText, FormatFileSizeHonoursDecimals) {
  EXPECT_EQ(FormatFileSize(1536, 0), "2 KB");
  EXPECT_EQ(FormatFileSize(1536, 2), "1.50 KB");
  EXPECT_EQ(FormatFileSize(999'999, 3), "976.562 KB");
  // Bytes are whole whatever the decimals.
  EXPECT_EQ(FormatFileSize(512, 3), "512 bytes");
  // Nonsense precision is bounded, not passed on.
  EXPECT_EQ(FormatFileSize(1024, -4), "1 KB");
  // An absurd precision must still give some text rather than fail.
  EXPECT_FALSE(FormatFileSize(INT64_MAX, 1000).empty());
}

}  // namespace
}  // namespace vexlor
