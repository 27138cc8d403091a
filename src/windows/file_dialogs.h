#pragma once
// What the Open and Save dialogs start with and what they give back, apart from showing them.
//
// The shell's OpenFileDialog / SaveFileDialog (title, path, pattern, index):
//   1. setup = PrepareFileDialog(memory, path, pattern, index); show the toolkit's dialog in
//      setup.folder with setup.fileName, the rows ToolkitNameFilters(setup.filter) and row
//      setup.filterIndex selected;
//   2. with the chosen path (or "" when cancelled) and the row selected when it closed:
//      Open: FinishOpenDialog(memory, chosen, row); Save: FinishSaveDialog(memory, chosen,
//      pattern, row), which also appends the row's extension when the user typed none.

#include <string>
#include <string_view>

#include "files/paths.h"

namespace vexlor {

// Shared by both dialogs for the whole run.
struct FileDialogMemory {
  std::string folder;           // folder of the last file chosen in either dialog
  int filterIndex = 0;          // row selected when the last dialog closed with a file
  bool extensionAdded = false;  // the last Save dialog appended an extension
};

struct FileDialogSetup {
  std::string folder;    // an existing folder ending in a separator, or "" when none exists
  std::string fileName;  // the default file name, possibly ""
  std::string filter;    // MakeDialogFilter of the pattern
  int filterIndex = 0;   // the row to select
};

// `path` "" means the folder of the last dialog (else the current folder, remembered). The
// folder is the nearest existing folder on the way to the path's folder (a path naming an
// existing folder counts as that folder); "/" is read as "\" in Windows style. An index below
// 0 picks the row from the file name's extension (FilterIndexForName), else that row.
FileDialogSetup PrepareFileDialog(FileDialogMemory& memory, std::string_view path,
                                  std::string_view pattern, int filterIndex,
                                  PathStyle style = NativePathStyle());

// Notes the chosen file's folder and row; gives the chosen path ("" when cancelled, which
// changes nothing).
std::string FinishOpenDialog(FileDialogMemory& memory, std::string_view chosen, int row,
                             PathStyle style = NativePathStyle());
// As FinishOpenDialog, and completes the path with CompleteSavePath.
std::string FinishSaveDialog(FileDialogMemory& memory, std::string_view chosen,
                             std::string_view pattern, int row,
                             PathStyle style = NativePathStyle());

}  // namespace vexlor
