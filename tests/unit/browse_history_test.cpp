/*
 * Drives BrowseHistory through a test Viewer that mimics the program: it opens paths, records each
 * attempt and feeds shown files to NoteShownFile. Back and Forward go through GoHistory and Next
 * through StepFolder, each with an opener that can fail for paths marked missing. The tests check
 * which entries are added or moved, where the cursor lands, which files are tried, and how case is
 * compared in each path style.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "files/browse_history.h"
#include "files/folder_files.h"

namespace vexlor {
namespace {

using Names = std::vector<std::string>;

// The viewer around the history, with files that exist only in the test: every path opens
// unless marked missing. The folder "/f/" holds A to E.
struct Viewer {
  // Both the history and the folder scan compare paths in the same style. The listing gives the
  // same five names for any folder.
  explicit Viewer(PathStyle style = PathStyle::Posix) {
    history.style = style;
    options.style = style;
    options.list = [](const std::string&) -> std::optional<Names> {
      return Names{"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"};
    };
  }

  BrowseHistory history;
  FolderFiles folder;
  FolderScanOptions options;
  NavigationState navigation;
  std::string current;
  std::set<std::string> missing;
  Names attempts;

  // Every attempt is recorded before it can fail, so tests can see skipped entries too.
  bool Open(const std::string& path) {
    attempts.push_back(path);
    const bool ok = !missing.count(path);
    if (ok) {
      current = path;
      NoteShownFile(history, navigation, path);
    }
    // Cleared after failures as well, where NoteShownFile is not reached.
    navigation.openedByNavigation = false;
    return ok;
  }
  FileOpener Opener() {
    // Captures this, so each call builds a fresh opener bound to the viewer at hand.
    return [this](std::string path) { return Open(path); };
  }
  bool Back() { return GoHistory(history, navigation, current, -1, Opener()); }
  bool Forward() { return GoHistory(history, navigation, current, +1, Opener()); }
  bool Next() { return StepFolder(folder, navigation, true, current, +1, options, Opener()); }
  // Shows an image with no file: no current path, no folder, and an empty path that the history
  // ignores.
  void Paste() {
    current = "";
    folder.Clear();
    NoteShownFile(history, navigation, "");
  }
};

const std::string A = "/f/A.jpg", B = "/f/B.jpg", C = "/f/C.jpg", D = "/f/D.jpg";

// History A, B, C with the cursor on C.
Viewer OpenedABC() {
  Viewer viewer;
  for (const std::string& path : {A, B, C}) EXPECT_TRUE(viewer.Open(path));
  return viewer;
}

TEST(BrowseHistory, BackAndForwardWithoutWrapAround) {
  Viewer viewer = OpenedABC();
  EXPECT_EQ(viewer.history.entries, (Names{A, B, C}));
  EXPECT_EQ(viewer.history.cursor, 2);
  const struct {
    bool back;
    bool opens;
    std::string shown;
  } steps[] = {{true, true, B},  {true, true, A},  {true, false, A},
               {false, true, B}, {false, true, C}, {false, false, C}};
  for (const auto& step : steps) {
    EXPECT_EQ(step.back ? viewer.Back() : viewer.Forward(), step.opens);
    EXPECT_EQ(viewer.current, step.shown);
    EXPECT_EQ(viewer.history.entries, (Names{A, B, C}));
  }
}

TEST(BrowseHistory, AFileReachedByNextIsAppendedWhenNew) {
  Viewer viewer = OpenedABC();
  ASSERT_TRUE(viewer.Back());
  ASSERT_TRUE(viewer.Back());
  ASSERT_EQ(viewer.current, A);
  // The folder order is A, B, C, D: from A with B and C missing, Next reaches D.
  viewer.missing = {B, C};
  ASSERT_TRUE(viewer.Next());
  ASSERT_EQ(viewer.current, D);
  viewer.missing.clear();
  EXPECT_EQ(viewer.history.entries, (Names{A, B, C, D}));
  // D is new, so it is appended and the cursor moves onto it.
  EXPECT_EQ(viewer.history.cursor, 3);
  EXPECT_TRUE(viewer.Back());
  EXPECT_EQ(viewer.current, C);
}

TEST(BrowseHistory, AFileReachedByNextThatIsListedOnlyMovesTheCursor) {
  Viewer viewer = OpenedABC();
  ASSERT_TRUE(viewer.Back());
  ASSERT_EQ(viewer.current, B);
  ASSERT_TRUE(viewer.Next());
  EXPECT_EQ(viewer.current, C);
  EXPECT_EQ(viewer.history.entries, (Names{A, B, C}));
  // C is already listed, so only the cursor moves to it.
  EXPECT_EQ(viewer.history.cursor, 2);
  EXPECT_TRUE(viewer.Back());
  EXPECT_EQ(viewer.current, B);
}

TEST(BrowseHistory, OpeningAFileAgainDirectlyMovesItToTheEnd) {
  Viewer viewer = OpenedABC();
  ASSERT_TRUE(viewer.Back());
  ASSERT_TRUE(viewer.Open(B));  // a reload
  // B moves from the middle to the end, so Forward finds nothing after it.
  EXPECT_EQ(viewer.history.entries, (Names{A, C, B}));
  EXPECT_FALSE(viewer.Forward());
  EXPECT_EQ(viewer.current, B);
  EXPECT_TRUE(viewer.Back());
  EXPECT_EQ(viewer.current, C);
}

TEST(BrowseHistory, WithAPastedImageBothDirectionsShowTheNewestEntry) {
  for (bool back : {true, false}) {
    Viewer viewer = OpenedABC();
    ASSERT_TRUE(viewer.Back());
    viewer.Paste();
    EXPECT_EQ(viewer.history.entries, (Names{A, B, C}));
    // With no current path, both directions open the newest entry, C.
    EXPECT_TRUE(back ? viewer.Back() : viewer.Forward());
    EXPECT_EQ(viewer.current, C);
  }
  Viewer empty;
  empty.Paste();
  EXPECT_FALSE(empty.Back());
  // An empty history attempts no file at all.
  EXPECT_TRUE(empty.attempts.empty());
}

TEST(BrowseHistory, APastedImageWithTheNewestMissingGoesOnBackward) {
  for (bool back : {true, false}) {
    Viewer viewer = OpenedABC();
    viewer.Paste();
    viewer.missing = {C};
    // Back passes the missing C on to B. Forward has nothing beyond C, so the pasted image stays.
    EXPECT_EQ(back ? viewer.Back() : viewer.Forward(), back);
    EXPECT_EQ(viewer.current, back ? B : "");
  }
}

TEST(BrowseHistory, EntriesWhoseFileIsGoneAreSkippedAndKept) {
  Viewer viewer = OpenedABC();
  viewer.missing = {B};
  viewer.attempts.clear();
  EXPECT_TRUE(viewer.Back());
  EXPECT_EQ(viewer.current, A);
  // B is tried, fails and is passed over, yet it stays listed.
  EXPECT_EQ(viewer.attempts, (Names{B, A}));
  EXPECT_TRUE(viewer.Forward());
  EXPECT_EQ(viewer.current, C);
  EXPECT_EQ(viewer.history.entries, (Names{A, B, C}));
  // Nothing further back opens: the image stays and nothing wraps.
  viewer.missing = {A, B};
  EXPECT_FALSE(viewer.Back());
  EXPECT_EQ(viewer.current, C);
}

TEST(BrowseHistory, ARenamedCurrentFileGoesNowhere) {
  Viewer viewer = OpenedABC();
  viewer.current = "/f/renamed.jpg";
  viewer.attempts.clear();
  // The current path is not in the history, so neither direction tries any file and the cursor
  // stays.
  EXPECT_FALSE(viewer.Back());
  EXPECT_FALSE(viewer.Forward());
  EXPECT_TRUE(viewer.attempts.empty());
  EXPECT_EQ(viewer.history.cursor, 2);
}

TEST(BrowseHistory, WindowsStyleComparesPathsIgnoringCase) {
  Viewer viewer(PathStyle::Windows);
  ASSERT_TRUE(viewer.Open("C:\\X\\a.jpg"));
  ASSERT_TRUE(viewer.Open("C:\\X\\b.jpg"));
  ASSERT_TRUE(viewer.Open("c:\\x\\A.JPG"));
  // The third path matches a.jpg regardless of case, so it replaces that entry at the end with its
  // own spelling.
  EXPECT_EQ(viewer.history.entries, (Names{"C:\\X\\b.jpg", "c:\\x\\A.JPG"}));
  EXPECT_TRUE(FindInHistory(viewer.history, "C:\\X\\B.JPG"));
  EXPECT_EQ(viewer.history.cursor, 0);
}

TEST(BrowseHistory, PosixStyleKeepsNamesThatDifferInCaseApart) {
  Viewer viewer;
  ASSERT_TRUE(viewer.Open("/x/a.jpg"));
  ASSERT_TRUE(viewer.Open("/x/A.jpg"));
  // Case differs, so both paths are kept.
  EXPECT_EQ(viewer.history.entries, (Names{"/x/a.jpg", "/x/A.jpg"}));
  EXPECT_TRUE(viewer.Back());
  EXPECT_EQ(viewer.current, "/x/a.jpg");
}

TEST(BrowseHistory, FindAndAddBasics) {
  BrowseHistory history;
  history.style = PathStyle::Posix;
  EXPECT_FALSE(FindInHistory(history, A));
  // The cursor is -1 while the history is empty.
  EXPECT_EQ(history.cursor, -1);
  AddToHistory(history, "");
  EXPECT_TRUE(history.entries.empty());
  AddToHistory(history, A);
  AddToHistory(history, B);
  AddToHistory(history, C);
  history.cursor = 1;
  // An empty path leaves the cursor alone; an unknown one puts it on the last entry.
  EXPECT_FALSE(FindInHistory(history, ""));
  EXPECT_EQ(history.cursor, 1);
  EXPECT_FALSE(FindInHistory(history, D));
  EXPECT_EQ(history.cursor, 2);
  EXPECT_TRUE(FindInHistory(history, A));
  EXPECT_EQ(history.cursor, 0);
  // Re-adding A moves it to the end and puts the cursor on it.
  AddToHistory(history, A);
  EXPECT_EQ(history.entries, (Names{B, C, A}));
  EXPECT_EQ(history.cursor, 2);
}

TEST(BrowseHistory, NoteShownFileClearsTheNavigationFlag) {
  BrowseHistory history;
  NavigationState navigation;
  navigation.openedByNavigation = true;
  // The flag is cleared even for an empty path, which adds no entry.
  NoteShownFile(history, navigation, "");
  EXPECT_FALSE(navigation.openedByNavigation);
  EXPECT_TRUE(history.entries.empty());
  navigation.openedByNavigation = true;
  NoteShownFile(history, navigation, A);
  EXPECT_FALSE(navigation.openedByNavigation);
  EXPECT_EQ(history.entries, (Names{A}));
}

}  // namespace
}  // namespace vexlor
