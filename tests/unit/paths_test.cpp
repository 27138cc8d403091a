/*
 * Exercises the path helpers under both Windows and POSIX rules through tables of inputs and
 * expected strings, so each function is checked against both styles side by side. The pure string
 * functions (absolute test, folder and file parts, joining, normalizing) need no disk.
 * NearestExistingFolder, CreateFolderTree and UniqueFileName run against a fresh TempDir that
 * Mkdir and Touch fill before each table. Every table entry streams its input into the failure
 * message so a failing case can be identified.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/paths.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;

// One input and its expected result for a function that takes a path and a style.
struct StringCase {
  PathStyle style;
  std::string input;
  std::string expected;
};

// `path` is joined onto `base`, and `expected` is the full result.
struct JoinCase {
  PathStyle style;
  std::string path;
  std::string base;
  std::string expected;
};

constexpr PathStyle kWin = PathStyle::Windows;
constexpr PathStyle kPosix = PathStyle::Posix;

// A failed ASSERT here returns only from this helper, so the calling test keeps running.
void Mkdir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }
// Creates an empty file through the TempDir.
void Touch(const TempDir& dir, const std::string& name) { dir.Write(name, {}); }

TEST(Paths, IsAbsolutePath) {
  struct Case {
    PathStyle style;
    std::string path;
    bool absolute;
  };
  // Under Windows rules a drive letter with its colon counts as absolute even without a separator
  // ("C:x"), a single leading backslash does not, and forward slashes do not start a UNC name.
  // Under POSIX rules only a leading slash counts.
  const std::vector<Case> cases = {
      {kWin, "\\\\host\\x", true}, {kWin, "C:x", true}, {kWin, "C:\\a", true},
      {kWin, "\\x", false},        {kWin, "x", false},  {kWin, "", false},
      {kWin, "//host/x", false},   {kWin, "C", false},  {kPosix, "/x", true},
      {kPosix, "//host/x", true},  {kPosix, "/", true}, {kPosix, "x", false},
      {kPosix, "./x", false},      {kPosix, "", false}, {kPosix, "C:x", false},
      {kPosix, "\\x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path, c.style), c.absolute) << c.path;
}

TEST(Paths, FolderWithSeparator) {
  // Trailing separators collapse to one, a root stays as it is, and an empty input stays empty
  // instead of becoming a separator.
  const std::vector<StringCase> cases = {
      {kWin, "", ""},          {kWin, "C:\\a", "C:\\a\\"}, {kWin, "C:\\a\\\\\\", "C:\\a\\"},
      {kWin, "C:\\", "C:\\"},  {kWin, "\\", "\\"},         {kPosix, "", ""},
      {kPosix, "/a", "/a/"},   {kPosix, "/a///", "/a/"},   {kPosix, "/", "/"},
      {kPosix, "a\\", "a\\/"},  // a backslash is part of a Linux name
  };
  for (const StringCase& c : cases) {
    EXPECT_EQ(FolderWithSeparator(c.input, c.style), c.expected) << c.input;
  }
}

TEST(Paths, FolderPartAndFilePart) {
  // Windows rules split at either slash, POSIX rules only at '/'.
  EXPECT_EQ(FolderPart("C:\\a/b\\c.jpg", kWin), "C:\\a/b\\");
  EXPECT_EQ(FilePart("C:\\a/b\\c.jpg", kWin), "c.jpg");
  EXPECT_EQ(FolderPart("C:/a/c.jpg", kWin), "C:/a/");
  EXPECT_EQ(FolderPart("/a/b\\c.jpg", kPosix), "/a/");
  EXPECT_EQ(FilePart("/a/b\\c.jpg", kPosix), "b\\c.jpg");
  EXPECT_EQ(FolderPart("name", kPosix), "");
  EXPECT_EQ(FilePart("name", kWin), "name");
}

TEST(Paths, MakeAbsolutePath) {
  // A Windows path with one leading backslash is joined under the base rather than kept. ".\"
  // pieces drop out, but ".." stays as written. A base with doubled or forward slashes is
  // rewritten with single backslashes. An empty path gives an empty result, not the base.
  const std::vector<JoinCase> cases = {
      {kWin, "pic.jpg", "D:\\work\\", "D:\\work\\pic.jpg"},
      {kWin, "\\pic.jpg", "D:\\work\\", "D:\\work\\pic.jpg"},
      {kWin, ".\\x\\.\\pic.jpg", "D:\\work\\", "D:\\work\\x\\pic.jpg"},
      {kWin, "E:/img/a.png", "D:\\work\\", "E:\\img\\a.png"},
      {kWin, "\\\\host\\share\\a.png", "D:\\work\\", "\\\\host\\share\\a.png"},
      {kWin, "pic.jpg", "D:/work//", "D:\\work\\pic.jpg"},
      {kWin, "a\\..\\b", "D:\\work", "D:\\work\\a\\..\\b"},
      {kWin, ".\\.\\.\\p", "D:\\w\\", "D:\\w\\p"},
      {kWin, "", "D:\\work\\", ""},
      {kPosix, "pic.jpg", "/home/u/work/", "/home/u/work/pic.jpg"},
      {kPosix, "./x/./pic.jpg", "/home/u/work/", "/home/u/work/x/pic.jpg"},
      {kPosix, "/img/a.png", "/home/u/work/", "/img/a.png"},
      {kPosix, "pic.jpg", "/home/u/work//", "/home/u/work/pic.jpg"},
      {kPosix, "a/../b", "/w", "/w/a/../b"},
      {kPosix, "././p", "/w/", "/w/p"},
      {kPosix, "a\\b.jpg", "/w/", "/w/a\\b.jpg"},
      {kPosix, "", "/w/", ""},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(MakeAbsolutePath(c.path, c.base, c.style), c.expected) << c.path << " in " << c.base;
  }
}

TEST(Paths, MakeAbsolutePathWithoutBaseUsesTheCurrentFolder) {
  // The current folder comes back with a trailing separator, which the joins below rely on.
  const std::string current = CurrentFolder(kPosix);
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back(), '/');
  EXPECT_EQ(MakeAbsolutePath("pic.jpg", "", kPosix), current + "pic.jpg");
  EXPECT_EQ(MakeAbsolutePath("./pic.jpg", "", kPosix), current + "pic.jpg");
}

TEST(Paths, NormalizePath) {
  // A ".." that climbs above the root makes the whole result empty, as does a path that reduces to
  // nothing, such as "." or "a\..". A bare drive gains its backslash. Leading double slashes stay
  // a UNC prefix under Windows rules but fold to one under POSIX rules.
  const std::vector<StringCase> cases = {
      {kWin, "C:\\a\\.\\b\\..\\c.jpg", "C:\\a\\c.jpg"},
      {kWin, "C:/a//b/", "C:\\a\\b\\"},
      {kWin, "C:", "C:\\"},
      {kWin, "C:\\", "C:\\"},
      {kWin, "C:\\a\\..", "C:\\"},
      {kWin, "C:\\a\\..\\..", ""},
      {kWin, "\\\\?\\C:\\x\\..\\y", "\\\\?\\C:\\y"},
      {kWin, "\\\\server\\share\\dir\\..\\f.png", "\\\\server\\share\\f.png"},
      {kWin, "//server/share/f.png", "\\\\server\\share\\f.png"},
      {kWin, "\\a\\.\\b", "\\a\\b"},
      {kWin, "a\\..\\b", "b"},
      {kWin, "a\\..", ""},
      {kWin, ".", ""},
      {kWin, "", ""},
      {kPosix, "/a/./b/../c.jpg", "/a/c.jpg"},
      {kPosix, "/a//b/", "/a/b/"},
      {kPosix, "/a/..", "/"},
      {kPosix, "/a/../..", ""},
      {kPosix, "/", "/"},
      {kPosix, "//a/b", "/a/b"},
      {kPosix, "a/../b", "b"},
      {kPosix, "a\\..\\b", "a\\..\\b"},
      {kPosix, "C:", "C:"},
      {kPosix, ".", ""},
      {kPosix, "", ""},
  };
  for (const StringCase& c : cases)
    EXPECT_EQ(NormalizePath(c.input, c.style), c.expected) << c.input;
}

TEST(Paths, NearestExistingFolder) {
  TempDir dir;
  const std::string root = dir.path() + "/";
  Mkdir(root + "exists");
  Touch(dir, "exists/f.txt");
  // The search walks up to the deepest existing folder and returns it with a trailing slash. A
  // file gives its own folder, a missing absolute path ends at "/", and a missing relative path
  // gives an empty string.
  const std::vector<StringCase> cases = {
      {kPosix, root + "exists/missing/deeper/file.jpg", root + "exists/"},
      {kPosix, root + "exists", root + "exists/"},
      {kPosix, root + "exists//", root + "exists/"},
      {kPosix, root + "exists/f.txt", root + "exists/"},
      {kPosix, "/no-such-vexlor-folder/x/y.png", "/"},
      {kPosix, "no-such-vexlor-folder/x", ""},
      {kPosix, "", ""},
  };
  for (const StringCase& c : cases) {
    EXPECT_EQ(NearestExistingFolder(c.input, c.style), c.expected) << c.input;
  }
}

TEST(Paths, NearestExistingFolderEndsForWindowsPathsThatDoNotExistHere) {
  // No ancestor of a Windows drive path exists on this system, so the result is empty.
  EXPECT_EQ(NearestExistingFolder("Q:\\missing\\deeper\\file.jpg", kWin), "");
  EXPECT_EQ(NearestExistingFolder("Q:/missing/deeper/", kWin), "");
}

TEST(Paths, CreateFolderTreeCreatesEveryMissingLevel) {
  TempDir dir;
  // The empty string counts as success, an existing folder is accepted, creating the same tree
  // twice succeeds both times, and repeated slashes are tolerated.
  const std::vector<std::string> folders = {
      "", dir.path(), dir.File("a/b/c"), dir.File("a/b/c"), dir.File("x//y///"),
  };
  for (const std::string& folder : folders) {
    EXPECT_TRUE(CreateFolderTree(folder, kPosix)) << folder;
    if (!folder.empty()) {
      EXPECT_TRUE(IsExistingFolder(folder)) << folder;
    }
  }
}

TEST(Paths, CreateFolderTreeThroughAFileFailsAndCreatesNothing) {
  TempDir dir;
  Touch(dir, "file.txt");
  // A path through a regular file and a path naming that file both fail, and the listing below
  // shows that no stray folder was made.
  EXPECT_FALSE(CreateFolderTree(dir.File("file.txt/a/b"), kPosix));
  EXPECT_FALSE(CreateFolderTree(dir.File("file.txt"), kPosix));
  EXPECT_TRUE(IsExistingFile(dir.File("file.txt")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"file.txt"});
}

TEST(Paths, UniqueFileName) {
  TempDir dir;
  const std::string root = dir.path() + "/";
  Touch(dir, "temp.png");
  Touch(dir, "temp-2.png");
  Mkdir(root + "shot.png");
  // A symbolic link whose target does not exist still occupies its name.
  ASSERT_EQ(::symlink("nowhere", (root + "link.png").c_str()), 0);
  Touch(dir, "plain");
  struct Case {
    std::string folder, base, extension, expected;
  };
  // Numbering starts at -2 and skips taken numbers, so with temp.png and temp-2.png present the
  // answer is temp-3.png. An empty base falls back to "temp", an empty extension adds no dot, and
  // an empty folder gives a bare name.
  const std::vector<Case> cases = {
      {dir.path(), "temp", "png", root + "temp-3.png"},
      {root, "", "png", root + "temp-3.png"},
      {root + "//", "other", "png", root + "other.png"},
      {root, "shot", "png", root + "shot-2.png"},  // a folder takes the name too
      {root, "link", "png", root + "link-2.png"},  // and so does a dangling link
      {root, "plain", "", root + "plain-2"},
      {root, "fresh", "", root + "fresh"},
      {"", "no-such-vexlor-file", "png", "no-such-vexlor-file.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniqueFileName(c.folder, c.base, c.extension, kPosix), c.expected) << c.base;
  }
  // Nothing is created or reserved.
  EXPECT_FALSE(IsExistingFile(root + "temp-3.png"));
}

TEST(Paths, UniqueFileNameInWindowsStyleJoinsWithABackslash) {
  // The folder does not exist, so nothing clashes and the first name is used. A folder without a
  // trailing separator gets a backslash.
  EXPECT_EQ(UniqueFileName("Q:\\no\\such\\", "", "png", kWin), "Q:\\no\\such\\temp.png");
  EXPECT_EQ(UniqueFileName("Q:\\no\\such", "x", "", kWin), "Q:\\no\\such\\x");
}

}  // namespace
}  // namespace vexlor
