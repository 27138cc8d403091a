/*
 * Tests how file dialogs are set up from "description|patterns" strings. MakeDialogFilter
 * normalises those strings into filter text. FilterIndexForName picks a row from a file's
 * extension, ToolkitNameFilters turns rows into toolkit filter text, and CompleteSavePath adds the
 * chosen row's extension. A shared FileDialogMemory carries the folder, row and extension flag
 * from one dialog to the next: PrepareFileDialog reads it, and FinishSaveDialog and
 * FinishOpenDialog update it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "support/temp_dir.h"
#include "windows/file_dialogs.h"
#include "windows/file_patterns.h"

namespace vexlor {
namespace {

TEST(MakeDialogFilter, DescriptionsListTheirPatterns) {
  EXPECT_EQ(
      MakeDialogFilter(OpenImagePattern()),
      "Images (*.bmp;*.jpg;*.jpeg;*.jp2;*.png;*.gif;*.ico;*.icns;*.webp;*.tif;*.tiff;*.heic;*.heif;"
      "*.avif;*.jxl)|*.bmp;*.jpg;*.jpeg;*.jp2;*.png;*.gif;*.ico;*.icns;*.webp;*.tif;*.tiff;*.heic;"
      "*.heif;*.avif;*.jxl|All Files (*.*)|*.*");
  struct Case {
    std::string_view pattern;
    const char* filter;
  };
  // Spaces around descriptions and after ';' are dropped, a row with no patterns is dropped, and
  // an empty pattern gives only the all-files row.
  const Case cases[] = {
      {"", "All Files (*.*)|*.*"},
      {"Executables|*.exe", "Executables (*.exe)|*.exe"},
      {"  Pictures  |*.png; *.gif", "Pictures (*.png;*.gif)|*.png;*.gif"},
      {"Text (plain)|*.txt|Odd", "Text (plain)|*.txt"},
      {SavePatterns(), "PNG (*.png)|*.png|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeDialogFilter(c.pattern), c.filter) << c.pattern;
}

TEST(FilterIndexForName, PicksTheRowOfTheExtension) {
  const std::string save = MakeDialogFilter(SavePatterns());
  const std::string open = MakeDialogFilter(OpenImagePattern());
  struct Case {
    const std::string* filter;
    const char* name;
    int defaultIndex;
    int row;
  };
  // Rows count from 0. The extension match ignores case, so a bare word, surrounding spaces or a
  // trailing dot still match. An unmatched extension goes to an all-files row if there is one
  // ("notes.txt" gives row 1). Otherwise it goes to the default if in range, else row 0 ("x.gif"
  // with -3).
  const Case cases[] = {
      {&save, "b.PNG", -1, 0}, {&save, "photo.jpeg", 0, 1}, {&save, "x.bmp", 0, 2},
      {&save, "jpg", 0, 1},    {&save, " bmp ", 0, 2},      {&save, "bmp.", 0, 2},
      {&save, "x.gif", 2, 2},  {&save, "x.gif", -3, 0},     {&save, "", 1, 1},
      {&open, "x.TIFF", 1, 0}, {&open, "notes.txt", 0, 1},  {&open, "archive.tar.gz", 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterIndexForName(*c.filter, c.name, c.defaultIndex), c.row) << c.name;
  // The last all-files row wins.
  EXPECT_EQ(FilterIndexForName("All|*.*|A|*.a|Everything|*.*", "x.q", 1), 2);
}

TEST(ToolkitNameFilters, OneTextPerRowWithSpacedPatterns) {
  EXPECT_EQ(ToolkitNameFilters(MakeDialogFilter(SavePatterns())),
            (std::vector<std::string>{"PNG (*.png)", "JPEG (*.jpg *.jpeg)", "Bitmap (*.bmp)"}));
  EXPECT_EQ(ToolkitNameFilters(MakeDialogFilter("Text (plain)|*.txt;*.text|All|*.*")),
            (std::vector<std::string>{"Text (plain) (*.txt *.text)", "All (*.*)"}));
}

TEST(CompleteSavePath, AppendsTheChosenRowsExtensionWhenNoneWasTyped) {
  struct Case {
    const char* chosen;
    std::string_view pattern;
    int row;
    const char* path;
    bool added;
  };
  // The added extension is the first pattern of the row, and trailing dots are replaced. A dot in
  // a folder name is not an extension, and a multi-dot pattern is added whole. Nothing is added
  // for a typed extension, an all-files or "*" row, or a row past the end.
  const Case cases[] = {
      {"/p/shot", SavePatterns(), 0, "/p/shot.png", true},
      {"/p/photo", SavePatterns(), 1, "/p/photo.jpg", true},
      {"/p/photo..", SavePatterns(), 2, "/p/photo.bmp", true},
      {"/p/shot.", SavePatterns(), 0, "/p/shot.png", true},
      {"/p.d/shot", SavePatterns(), 0, "/p.d/shot.png", true},
      {"/p/shot", "Archives|*.tar.gz;*.tgz", 0, "/p/shot.tar.gz", true},
      {"/p/shot.old", SavePatterns(), 0, "/p/shot.old", false},
      {"/p/shot", OpenImagePattern(), 1, "/p/shot", false},
      {"/p/shot", "Any|*", 0, "/p/shot", false},
      {"/p/shot", SavePatterns(), 3, "/p/shot", false},
  };
  for (const Case& c : cases) {
    const CompletedSavePath completed =
        CompleteSavePath(c.chosen, c.pattern, c.row, PathStyle::Posix);
    EXPECT_EQ(completed.path, c.path) << c.chosen;
    EXPECT_EQ(completed.extensionAdded, c.added) << c.chosen;
  }
  // Windows style splits on backslash, so "p.d" is a folder here too.
  EXPECT_EQ(CompleteSavePath("C:\\p.d\\shot", SavePatterns(), 0, PathStyle::Windows).path,
            "C:\\p.d\\shot.png");
}

TEST(FileDialogs, StartInTheNearestExistingFolderWithTheRowOfTheFile) {
  testing::TempDir dir;
  const std::string root = dir.path() + "/";
  FileDialogMemory memory;
  memory.extensionAdded = true;

  FileDialogSetup setup =
      PrepareFileDialog(memory, root + "gone/deeper/photo.JPG", SavePatterns(), -1);
  EXPECT_EQ(setup.folder, root);
  EXPECT_EQ(setup.fileName, "photo.JPG");
  EXPECT_EQ(setup.filter, MakeDialogFilter(SavePatterns()));
  EXPECT_EQ(setup.filterIndex, 1);
  EXPECT_FALSE(memory.extensionAdded);

  // A folder given without its separator is that folder; a given row is kept.
  std::filesystem::create_directory(root + "sub");
  setup = PrepareFileDialog(memory, root + "sub", OpenImagePattern(), 1);
  EXPECT_EQ(setup.folder, root + "sub/");
  EXPECT_EQ(setup.fileName, "");
  EXPECT_EQ(setup.filterIndex, 1);

  // No path: the last dialog's folder, else the current folder.
  EXPECT_EQ(PrepareFileDialog(memory, "", OpenImagePattern(), -1).folder, CurrentFolder());
  EXPECT_EQ(memory.folder, CurrentFolder());
  // Finishing a save completes the name, then remembers its folder and whether an extension was
  // added.
  EXPECT_EQ(FinishSaveDialog(memory, root + "sub/shot", SavePatterns(), 0), root + "sub/shot.png");
  EXPECT_TRUE(memory.extensionAdded);
  EXPECT_EQ(memory.folder, root + "sub/");
  EXPECT_EQ(PrepareFileDialog(memory, "", OpenImagePattern(), -1).folder, root + "sub/");

  // Cancelling changes nothing.
  memory.filterIndex = 2;
  // An empty result means the dialog was cancelled, so the memory keeps its folder and row.
  EXPECT_EQ(FinishOpenDialog(memory, "", 0), "");
  EXPECT_EQ(memory.folder, root + "sub/");
  EXPECT_EQ(memory.filterIndex, 2);
  EXPECT_EQ(FinishOpenDialog(memory, root + "a.png", 0), root + "a.png");
  EXPECT_EQ(memory.folder, root);
  EXPECT_EQ(memory.filterIndex, 0);

  // Windows style reads "/" as "\".
  setup = PrepareFileDialog(memory, "Q:/no/such/b.PNG", SavePatterns(), -1, PathStyle::Windows);
  EXPECT_EQ(setup.fileName, "b.PNG");
  // No folder on that drive exists, so the folder is left empty.
  EXPECT_EQ(setup.folder, "");
  EXPECT_EQ(setup.filterIndex, 0);
}

}  // namespace
}  // namespace vexlor
