/*
 * Tests how the viewer lists the image files in the current file's folder and steps through them.
 * RefreshFolderFiles fills a FolderFiles record (scanned folder, sorted names, cursor) and rescans
 * when forced, when the folder string changes or when the current name is not listed. StepFolder
 * refreshes that record, then hands neighbouring paths to an open callback in order until one
 * succeeds, with NavigationState marking those opens as navigation. The Viewer struct stands in
 * for the application's open routine; NeighbourPaths and the navigation throttle are checked on
 * their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "files/browse_history.h"
#include "files/folder_files.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

// An empty file is enough, since listing goes by name and Viewer::Open only asks whether the path
// is an existing file.
void Touch(const TempDir& dir, const std::string& name) { dir.Write(name, {}); }

// An ASSERT in a void helper only returns from the helper, so the calling test carries on after a
// failed mkdir.
void Mkdir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

// The viewer around the folder list: a file opens when it is a regular file whose name is not
// marked as failing, as the real open routine clears the navigation flag on every return.
struct Viewer {
  // Kept between steps, so the lazy rescan in StepFolder is exercised across calls.
  FolderFiles folder;
  BrowseHistory history;
  // StepFolder sets openedByNavigation before each open it makes; Open clears it again on every
  // return.
  NavigationState navigation;
  FolderScanOptions options;
  std::string current;
  // StepFolder refuses to step while this is false.
  bool shown = false;
  std::set<std::string> failing;  // names that do not open
  Names attempts;                 // every path an open was tried for
  std::vector<bool> flagAtOpen;   // openedByNavigation at each attempt

  // The attempt and the flag are recorded before the outcome is known, so failed opens show up
  // too; a missing path, a directory or a name in failing does not open. Only a successful open
  // moves current and notes the file in the history.
  bool Open(const std::string& path) {
    attempts.push_back(path);
    flagAtOpen.push_back(navigation.openedByNavigation);
    const bool ok = IsExistingFile(path) && !failing.count(FilePart(path));
    if (ok) {
      current = path;
      shown = true;
      NoteShownFile(history, navigation, path);
    }
    // Cleared whatever the outcome, so a later direct Open is never seen as navigation.
    navigation.openedByNavigation = false;
    return ok;
  }

  // Direction is +1 for next and -1 for previous; Open is the callback StepFolder tries each
  // neighbour with.
  bool Step(int direction) {
    return StepFolder(folder, navigation, shown, current, direction, options,
                      [this](std::string path) { return Open(path); });
  }
};

class FolderFilesTest : public ::testing::Test {
 protected:
  void Make(const Names& files) {
    for (const std::string& name : files) Touch(dir_, name);
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // The recorded folder string ends in a separator, so the expected value adds one.
  std::string Folder() const { return dir_.path() + "/"; }
  // A fresh record each time, so nothing cached from an earlier scan can show up.
  Names Listed(const std::string& current) {
    FolderFiles files;
    RefreshFolderFiles(files, Path(current), false, {});
    EXPECT_EQ(files.scannedFolder, Folder());
    return files.names;
  }

  TempDir dir_;
};

TEST_F(FolderFilesTest, ListsViewableNamesSortedWithoutRegardToCase) {
  // Extensions match without regard to case (f.JPEG, g.Tiff) and the sort ignores case too,
  // putting B.png between a.jpg and c.gif; .tga, .txt and a name without an extension are dropped.
  Make({"c.gif", "B.png", "a.jpg", "d.tga", "e.webp", "notes.txt", "README", "f.JPEG", "g.Tiff",
        "h.ico", "i.icns", "j.jp2", "k.bmp", "l.tif"});
  EXPECT_EQ(Listed("a.jpg"), (Names{"a.jpg", "B.png", "c.gif", "e.webp", "f.JPEG", "g.Tiff",
                                    "h.ico", "i.icns", "j.jp2", "k.bmp", "l.tif"}));
}

TEST_F(FolderFilesTest, WebpHeifAvifAndJpegXlAreListed) {
  // t.heics is dropped while p.heic is kept, so the whole extension has to match.
  Make({"a.jpg", "e.webp", "F.WEBP", "d.tga", "p.heic", "q.HEIF", "r.avif", "s.jxl", "t.heics"});
  EXPECT_EQ(Listed("a.jpg"),
            (Names{"a.jpg", "e.webp", "F.WEBP", "p.heic", "q.HEIF", "r.avif", "s.jxl"}));
}

TEST_F(FolderFilesTest, TheCurrentFileIsListedWhateverItsExtension) {
  // photo.dat is listed only because it is the current file; other.dat, with the same extension,
  // is not.
  Make({"a.jpg", "photo.dat", "z.png", "other.dat"});
  EXPECT_EQ(Listed("photo.dat"), (Names{"a.jpg", "photo.dat", "z.png"}));
}

TEST_F(FolderFilesTest, EntriesAreNotTestedForBeingFiles) {
  Make({"a.jpg", "z.png"});
  // Directories named like images are listed, so the open routine must cope with entries that are
  // not files; sub has no image extension and is dropped.
  Mkdir(Path("holiday.jpg"));
  Mkdir(Path("sub"));
  EXPECT_EQ(Listed("a.jpg"), (Names{"a.jpg", "holiday.jpg", "z.png"}));
}

TEST_F(FolderFilesTest, AFolderThatCannotBeListedGivesAnEmptyList) {
  FolderFiles files;
  files.names = {"stale.jpg"};
  // A folder that cannot be listed still has its string recorded, while the stale names go and the
  // cursor becomes -1.
  RefreshFolderFiles(files, Path("missing/a.jpg"), true, {});
  EXPECT_EQ(files.scannedFolder, Folder() + "missing/");
  EXPECT_TRUE(files.names.empty());
  EXPECT_EQ(files.cursor, -1);
  EXPECT_FALSE(ListFolderEntries(Folder() + "missing/"));
}

TEST_F(FolderFilesTest, CursorRestsOnTheCurrentFileOrTheLastEntry) {
  Make({"a.jpg", "b.jpg", "c.jpg"});
  FolderFiles files;
  RefreshFolderFiles(files, Path("b.jpg"), false, {});
  EXPECT_EQ(files.cursor, 1);
  // gone.jpg is not listed, so the folder is read again and the cursor falls back to the last
  // entry, index 2 of three.
  RefreshFolderFiles(files, Path("gone.jpg"), false, {});
  EXPECT_EQ(files.cursor, 2);
  EXPECT_EQ(files.PathAt(0), Path("a.jpg"));
}

TEST_F(FolderFilesTest, ScansLazilyAndAgainWhenTheCurrentFileIsMissing) {
  Make({"a.jpg", "b.jpg"});
  FolderFiles files;
  RefreshFolderFiles(files, Path("a.jpg"), false, {});
  ASSERT_EQ(files.names, (Names{"a.jpg", "b.jpg"}));
  Touch(dir_, "aa.jpg");
  // The current file is listed: the list stays as it was.
  RefreshFolderFiles(files, Path("b.jpg"), false, {});
  EXPECT_EQ(files.names, (Names{"a.jpg", "b.jpg"}));
  // A new current file is not: the folder is read again.
  Touch(dir_, "ab.jpg");
  RefreshFolderFiles(files, Path("ab.jpg"), false, {});
  EXPECT_EQ(files.names, (Names{"a.jpg", "aa.jpg", "ab.jpg", "b.jpg"}));
  EXPECT_EQ(files.cursor, 2);
  // Forced after a save or rename.
  Touch(dir_, "c.jpg");
  // Forced: c.jpg now appears, making five names.
  RefreshFolderFiles(files, Path("ab.jpg"), true, {});
  EXPECT_EQ(files.names.size(), 5u);
}

TEST_F(FolderFilesTest, NextAndPreviousWrapAround) {
  Make({"c.gif", "B.png", "a.jpg"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("c.gif")));
  // The sorted list is a.jpg, B.png, c.gif: next from the last entry wraps to the first, and
  // previous from the first wraps to the last.
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("a.jpg"));
  EXPECT_TRUE(viewer.Step(-1));
  EXPECT_EQ(viewer.current, Path("c.gif"));
  EXPECT_TRUE(viewer.Step(-1));
  EXPECT_EQ(viewer.current, Path("B.png"));
  EXPECT_TRUE(viewer.Step(-1));
  EXPECT_EQ(viewer.current, Path("a.jpg"));
  EXPECT_TRUE(viewer.Step(-1));
  EXPECT_EQ(viewer.current, Path("c.gif"));
  // Every open made by a step was marked as navigation, and the history saw it so.
  EXPECT_EQ(viewer.flagAtOpen, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_FALSE(viewer.navigation.openedByNavigation);
}

TEST_F(FolderFilesTest, SkipsWhatDoesNotOpenAndKeepsItListed) {
  Make({"a.jpg", "c.jpg", "d.jpg"});
  Mkdir(Path("b.jpg"));
  Viewer viewer;
  viewer.failing = {"c.jpg"};
  ASSERT_TRUE(viewer.Open(Path("a.jpg")));
  // The directory b.jpg fails the existence check and c.jpg is marked failing, so the step passes
  // over both to d.jpg.
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("d.jpg"));
  EXPECT_EQ(viewer.attempts, (Names{Path("a.jpg"), Path("b.jpg"), Path("c.jpg"), Path("d.jpg")}));
  EXPECT_EQ(viewer.folder.names, (Names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  // The next step tries them again.
  viewer.attempts.clear();
  EXPECT_TRUE(viewer.Step(-1));
  EXPECT_EQ(viewer.current, Path("a.jpg"));
  // Stepping back from d.jpg tries c.jpg and b.jpg again, in that order, before a.jpg opens.
  EXPECT_EQ(viewer.attempts, (Names{Path("c.jpg"), Path("b.jpg"), Path("a.jpg")}));
}

TEST_F(FolderFilesTest, NothingElseOpensSoTheImageStays) {
  Make({"a.jpg", "b.jpg", "c.jpg"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("b.jpg")));
  viewer.failing = {"a.jpg", "c.jpg"};
  viewer.attempts.clear();
  // Both neighbours fail, so the step tries each once, c.jpg then a.jpg after wrapping, returns
  // false and leaves the cursor on b.jpg.
  EXPECT_FALSE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("b.jpg"));
  EXPECT_EQ(viewer.attempts, (Names{Path("c.jpg"), Path("a.jpg")}));
  EXPECT_EQ(viewer.folder.cursor, 1);
}

TEST_F(FolderFilesTest, ATgaFileNeverTakesPartEvenWhenOpenedDirectly) {
  Make({"a.jpg", "b.tga", "c.png"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("a.jpg")));
  viewer.failing = {"b.tga"};  // no decoder reads it
  // The direct open fails, so current stays a.jpg and the next step still walks a listing without
  // b.tga.
  EXPECT_FALSE(viewer.Open(Path("b.tga")));
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("c.png"));
  EXPECT_EQ(viewer.folder.names, (Names{"a.jpg", "c.png"}));
}

TEST_F(FolderFilesTest, StepsFromACurrentFileWithAnOddExtension) {
  Make({"a.jpg", "photo.dat", "z.png"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("photo.dat")));
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("z.png"));
  // Still listed until the next rescan.
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_TRUE(viewer.Step(+1));
  EXPECT_EQ(viewer.current, Path("photo.dat"));
  // photo.dat was listed by the scan made while it was current; only this forced rescan, with
  // a.jpg as the current file, drops it.
  RefreshFolderFiles(viewer.folder, Path("a.jpg"), true, {});
  EXPECT_EQ(viewer.folder.names, (Names{"a.jpg", "z.png"}));
}

TEST_F(FolderFilesTest, DeletedCurrentFileNextOpensTheFirstPreviousTheSecondToLast) {
  Make({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  for (int direction : {+1, -1}) {
    Viewer viewer;
    ASSERT_TRUE(viewer.Open(Path("b.jpg")));
    // Renamed rather than deleted so the next pass of the loop can put it back. After the rescan
    // the names are a, c, d with the cursor on the last entry: next wraps to a.jpg and previous
    // takes c.jpg.
    ASSERT_EQ(::rename(Path("b.jpg").c_str(), Path("b.moved").c_str()), 0);
    EXPECT_TRUE(viewer.Step(direction));
    EXPECT_EQ(viewer.folder.names, (Names{"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(viewer.current, Path(direction > 0 ? "a.jpg" : "c.jpg"));
    ASSERT_EQ(::rename(Path("b.moved").c_str(), Path("b.jpg").c_str()), 0);
  }
}

TEST_F(FolderFilesTest, DeletedCurrentFileWithNothingElseOpeningTriesEachEntryOnce) {
  Make({"a.jpg", "b.jpg", "c.jpg"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("b.jpg")));
  ASSERT_EQ(::unlink(Path("b.jpg").c_str()), 0);
  Touch(dir_, "d.jpg");
  viewer.failing = {"a.jpg", "c.jpg", "d.jpg"};
  viewer.attempts.clear();
  // After the rescan the names are a, c, d with the cursor on d.jpg; stepping back tries c.jpg,
  // a.jpg and then d.jpg after the wrap, each once, and current stays the deleted b.jpg.
  EXPECT_FALSE(viewer.Step(-1));
  EXPECT_EQ(viewer.attempts, (Names{Path("c.jpg"), Path("a.jpg"), Path("d.jpg")}));
  EXPECT_EQ(viewer.current, Path("b.jpg"));
}

TEST_F(FolderFilesTest, DoesNothingWithOneFileOrNoImage) {
  Make({"only.png", "notes.txt"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("only.png")));
  viewer.attempts.clear();
  // With a single listed image there is no neighbour to try.
  EXPECT_FALSE(viewer.Step(+1));
  EXPECT_FALSE(viewer.Step(-1));
  EXPECT_TRUE(viewer.attempts.empty());

  Make({"two.png"});
  // two.png makes two entries, but with nothing shown the step stops before any open.
  viewer.shown = false;
  EXPECT_FALSE(viewer.Step(+1));
  EXPECT_TRUE(viewer.attempts.empty());
}

TEST_F(FolderFilesTest, APastedImageLeavesNothingToWalk) {
  Make({"a.jpg", "b.jpg"});
  Viewer viewer;
  ASSERT_TRUE(viewer.Open(Path("a.jpg")));
  ASSERT_TRUE(viewer.Step(+1));
  // A cleared record and an empty current path: StepFolder neither scans nor opens, and
  // scannedFolder stays empty.
  viewer.folder.Clear();
  viewer.current = "";  // the pasted image has no path
  viewer.attempts.clear();
  EXPECT_FALSE(viewer.Step(+1));
  EXPECT_TRUE(viewer.attempts.empty());
  EXPECT_EQ(viewer.folder.scannedFolder, "");
}

TEST(FolderFiles, WindowsStyleMatchesTheCurrentNameIgnoringCase) {
  Names listings;
  FolderScanOptions options;
  options.style = PathStyle::Windows;
  // The injected lister records each folder it is asked for, so scans are counted without touching
  // the disk.
  options.list = [&](const std::string& folder) -> std::optional<Names> {
    listings.push_back(folder);
    return Names{"c.gif", "b.jpg", "A.jpg", "x.tga"};
  };
  FolderFiles files;
  NavigationState navigation;
  Names opened;
  const auto open = [&](std::string path) {
    opened.push_back(path);
    return true;
  };
  // In Windows style B.JPG matches the listed b.jpg, and next is c.gif; the opened path joins the
  // folder as given with the listed name, and x.tga is dropped.
  EXPECT_TRUE(StepFolder(files, navigation, true, "C:/Pics/B.JPG", +1, options, open));
  EXPECT_EQ(listings, (Names{"C:/Pics/"}));
  EXPECT_EQ(files.names, (Names{"A.jpg", "b.jpg", "c.gif"}));
  EXPECT_EQ(opened, (Names{"C:/Pics/c.gif"}));
  // The same folder string with the file listed: no second scan.
  EXPECT_TRUE(StepFolder(files, navigation, true, "C:/Pics/c.GIF", +1, options, open));
  EXPECT_EQ(listings.size(), 1u);
  EXPECT_EQ(opened.back(), "C:/Pics/A.jpg");
  // A different spelling of the folder is another folder string: scanned again.
  EXPECT_TRUE(StepFolder(files, navigation, true, "c:\\pics\\a.jpg", -1, options, open));
  // The matching name A.jpg is at index 0, so previous wraps to c.gif, joined to the backslash
  // spelling of the folder.
  EXPECT_EQ(listings.size(), 2u);
  EXPECT_EQ(opened.back(), "c:\\pics\\c.gif");
}

TEST(FolderFiles, PosixStyleWalksNamesThatDifferOnlyInCase) {
  FolderScanOptions options;
  options.style = PathStyle::Posix;
  options.list = [](const std::string&) -> std::optional<Names> {
    return Names{"a.jpg", "A.jpg", "b.jpg"};
  };
  FolderFiles files;
  NavigationState navigation;
  std::string current = "/p/A.jpg";
  const auto open = [&](std::string path) {
    current = path;
    return true;
  };
  // The steps visit b.jpg, wrap to a.jpg, then reach A.jpg: the two names are separate stops, with
  // a.jpg sorted before A.jpg.
  EXPECT_TRUE(StepFolder(files, navigation, true, current, +1, options, open));
  EXPECT_EQ(current, "/p/b.jpg");
  EXPECT_TRUE(StepFolder(files, navigation, true, current, +1, options, open));
  EXPECT_EQ(current, "/p/a.jpg");
  EXPECT_TRUE(StepFolder(files, navigation, true, current, +1, options, open));
  EXPECT_EQ(current, "/p/A.jpg");
}

TEST(FolderFiles, NeighbourPathsPutTheWayOfTheLastStepFirst) {
  struct Case {
    Names names;
    int cursor;
    int direction;
    Names expected;
  };
  // The entry in the step's direction comes first and the other side second, wrapping at either
  // end; with two names both sides are the same file, given once; one name, or a cursor of -1,
  // gives nothing.
  const std::vector<Case> cases = {
      {{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, 1, +1, {"/p/c.jpg", "/p/a.jpg"}},
      {{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, 1, -1, {"/p/a.jpg", "/p/c.jpg"}},
      {{"a.jpg", "b.jpg", "c.jpg"}, 2, +1, {"/p/a.jpg", "/p/b.jpg"}},  // wrap-around
      {{"a.jpg", "b.jpg", "c.jpg"}, 0, -1, {"/p/c.jpg", "/p/b.jpg"}},
      {{"a.jpg", "b.jpg"}, 0, +1, {"/p/b.jpg"}},  // one file on both sides
      {{"a.jpg"}, 0, +1, {}},
      {{}, -1, +1, {}},
      {{"a.jpg", "b.jpg"}, -1, +1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.names.size() << " names, cursor " << c.cursor
                                      << ", direction " << c.direction);
    FolderFiles files;
    files.scannedFolder = "/p/";
    files.names = c.names;
    files.cursor = c.cursor;
    EXPECT_EQ(NeighbourPaths(files, c.direction), c.expected);
  }
}

TEST(NavigationThrottle, OneNavigationPerIdlePass) {
  NavigationState state;
  // A navigation is accepted only when none is pending; OnNavigationIdle clears the pending kind
  // so the next one is accepted.
  EXPECT_TRUE(BeginNavigation(state, NavigationKind::Next));
  EXPECT_EQ(state.pending, NavigationKind::Next);
  // Auto-repeat queued behind a slow load is dropped, whatever its kind.
  EXPECT_FALSE(BeginNavigation(state, NavigationKind::Next));
  EXPECT_FALSE(BeginNavigation(state, NavigationKind::Back));
  EXPECT_EQ(state.pending, NavigationKind::Next);
  OnNavigationIdle(state);
  EXPECT_TRUE(BeginNavigation(state, NavigationKind::Back));
  EXPECT_EQ(int(state.pending), 4);
  OnNavigationIdle(state);
  EXPECT_TRUE(BeginNavigation(state, NavigationKind::Previous));
  EXPECT_EQ(int(state.pending), 2);
}

}  // namespace
}  // namespace vexlor
