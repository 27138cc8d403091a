#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_names.h"
#include "files/folder_files.h"
#include "text/file_extension.h"

namespace vexlor {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  SortFolderNames(names);
  return names;
}

TEST(FileNameOrder, SortsLikeTheFolderList) {
  struct Case {
    std::vector<std::string> input;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // Capitals sort with their small letters.
      {{"c.gif", "B.png", "a.jpg"}, {"a.jpg", "B.png", "c.gif"}},
      // No numeric ordering.
      {{"img9.jpg", "img10.jpg", "img1.jpg"}, {"img1.jpg", "img10.jpg", "img9.jpg"}},
      // A prefix comes first.
      {{"abc.jpg", "ab", "abc", "a"}, {"a", "ab", "abc", "abc.jpg"}},
      // Letters fold to small ones: "_" (0x5F) lies between "B" (0x42) and "b" (0x62).
      {{"B.jpg", "_.jpg", "[.jpg"}, {"[.jpg", "_.jpg", "B.jpg"}},
      // Other characters by code value; letters outside A-Z are not folded.
      {{"\xC3\xA9.jpg", "z.jpg", "\xC3\x89.jpg"}, {"z.jpg", "\xC3\x89.jpg", "\xC3\xA9.jpg"}},
      // UTF-16 code units: U+1F600 (surrogates from 0xD83D) before U+FFFD, the reverse of
      // the order of their UTF-8 bytes.
      {{"\xEF\xBF\xBD.png", "\xF0\x9F\x98\x80.png"}, {"\xF0\x9F\x98\x80.png", "\xEF\xBF\xBD.png"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.input), c.expected);
}

TEST(FileNameOrder, NamesEqualIgnoringCaseKeepTheirOrder) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Sorted({"b.jpg", "A.jpg", "a.jpg"}), (Names{"A.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(Sorted({"b.jpg", "a.jpg", "A.jpg"}), (Names{"a.jpg", "A.jpg", "b.jpg"}));
  EXPECT_EQ(CompareFileNamesForList("IMG.JPG", "img.jpg"), 0);
}

TEST(FileNameOrder, InvalidUtf8SortsBesideLowSurrogatesWithoutCrashing) {
  // A lone continuation byte, a truncated sequence, an overlong form, an encoded surrogate.
  const std::vector<std::string> odd = {"\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF5"};
  for (const std::string& name : odd) {
    EXPECT_LT(CompareFileNamesForList("z", name), 0) << name.size();
    EXPECT_GT(CompareFileNamesForList("\xEF\xBF\xBD", name), 0) << name.size();
  }
  EXPECT_EQ(FileNameSortKey("\xE2\x82").size(), 2u);
}

TEST(FileNameOrder, SameFileNameFollowsThePathStyle) {
  EXPECT_TRUE(SameFileName("C:\\X\\a.jpg", "c:\\x\\A.JPG", PathStyle::Windows));
  EXPECT_FALSE(SameFileName("a.jpg", "a.jpe", PathStyle::Windows));
  EXPECT_FALSE(SameFileName("/x/a.jpg", "/x/A.JPG", PathStyle::Posix));
  EXPECT_TRUE(SameFileName("/x/a.jpg", "/x/a.jpg", PathStyle::Posix));
}

TEST(FileNameOrder, ExtensionIsTheTextAfterTheLastDot) {
  EXPECT_EQ(FileNameExtension("photo.tar.JPG"), "JPG");
  EXPECT_EQ(FileNameExtension("README"), "");
  EXPECT_EQ(FileNameExtension("."), "");
  EXPECT_EQ(FileNameExtension(".."), "");
  EXPECT_EQ(FileNameExtension(".jpg"), "jpg");
  EXPECT_EQ(FileNameExtension("name."), "");
}

}  // namespace
}  // namespace vexlor
