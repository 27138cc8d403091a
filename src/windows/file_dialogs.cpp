/*
 * Computes what the Open and Save dialogs start with, and records their outcome in a
 * FileDialogMemory shared across calls. PrepareFileDialog falls back on the remembered folder.
 * FinishOpenDialog stores the chosen folder and row, and FinishSaveDialog does the same before
 * completing the extension.
 */
#include "windows/file_dialogs.h"

#include <algorithm>

#include "platform/file_io.h"
#include "windows/file_patterns.h"

namespace vexlor {

FileDialogSetup PrepareFileDialog(FileDialogMemory& memory, std::string_view path,
                                  std::string_view pattern, int filterIndex, PathStyle style) {
  std::string full(path);
  if (full.empty()) {
    // The current folder is fetched only once and remembered, so later empty paths reuse it.
    if (memory.folder.empty()) memory.folder = CurrentFolder(style);
    full = memory.folder;
  }
  if (style == PathStyle::Windows) std::replace(full.begin(), full.end(), '/', '\\');
  // The trailing separator makes an existing folder count as the folder itself rather than as a
  // file name inside its parent.
  if (IsExistingFolder(full) && full.back() != PathSeparator(style)) full += PathSeparator(style);

  FileDialogSetup setup;
  setup.folder = NearestExistingFolder(FolderPart(full, style), style);
  setup.fileName = FilePart(full, style);
  setup.filter = MakeDialogFilter(pattern);
  setup.filterIndex = !setup.fileName.empty() && filterIndex < 0
                          ? FilterIndexForName(setup.filter, setup.fileName, 0)
                          : std::max(filterIndex, 0);
  // The flag is cleared on every prepare, so it only reports what the Save dialog about to be
  // finished added.
  memory.extensionAdded = false;
  return setup;
}

std::string FinishOpenDialog(FileDialogMemory& memory, std::string_view chosen, int row,
                             PathStyle style) {
  if (chosen.empty()) return "";
  memory.folder = FolderPart(chosen, style);
  memory.filterIndex = row;
  return std::string(chosen);
}

std::string FinishSaveDialog(FileDialogMemory& memory, std::string_view chosen,
                             std::string_view pattern, int row, PathStyle style) {
  // A cancelled dialog returns "" here and leaves both the remembered folder and the row
  // untouched.
  if (FinishOpenDialog(memory, chosen, row, style).empty()) return "";
  CompletedSavePath completed = CompleteSavePath(chosen, pattern, row, style);
  memory.extensionAdded = completed.extensionAdded;
  return completed.path;
}

}  // namespace vexlor
