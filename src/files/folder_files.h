#pragma once
// The viewable files of the folder that holds the current image, in the fixed order that
// Previous, Next and the slideshow walk with wrap-around.
//
// The list is built lazily: opening a file does not scan; the first step after a new folder is
// shown does. It is scanned again when the current file is missing from it (a new file, a
// changed name) and, by force, after Save, Save As, Rename and Delete.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/navigation_state.h"
#include "files/paths.h"

namespace vexlor {

struct FolderFiles {
  // The folder the list was built from, ending with a separator; "" before the first scan and
  // after a pasted image replaced the current file.
  std::string scannedFolder;
  // Names without folder, sorted.
  std::vector<std::string> names;
  // The current entry, or -1 for none.
  int cursor = -1;

  std::string PathAt(std::size_t index) const { return scannedFolder + names[index]; }
  // A pasted image leaves no folder to walk.
  void Clear();
};

// The names of every entry of a folder (files, subfolders, anything); none when the folder
// cannot be listed.
using FolderLister = std::function<std::optional<std::vector<std::string>>(const std::string&)>;

struct FolderScanOptions {
  PathStyle style = NativePathStyle();
  // Lists a folder; the file system (ListFolderEntries) when empty.
  FolderLister list;
};

std::optional<std::vector<std::string>> ListFolderEntries(const std::string& folder);

// The listing rule: the current file always, whatever its extension; otherwise the names
// whose extension is viewable. Entries are not tested for being files, so a subfolder named
// holiday.jpg is listed (and skipped when a step fails to open it).
bool BelongsInFolderList(const std::string& name, const std::string& currentName,
                         const FolderScanOptions& options);

// Sorts by CompareFileNamesForList, keeping names that compare equal in their order.
void SortFolderNames(std::vector<std::string>& names);

// Makes `files` describe the folder of `currentPath` and puts the cursor on the current file,
// or on the last entry when the file is not listed. Without `force` the folder is scanned only
// when it is not the scanned one or the file is missing from the list. A folder that cannot
// be listed leaves an empty list.
void RefreshFolderFiles(FolderFiles& files, const std::string& currentPath, bool force,
                        const FolderScanOptions& options);

// Previous (-1) or Next (+1): opens the next entry in that direction that opens, with
// wrap-around, skipping silently those that do not. Stops when the walk is back at the current
// file, or, when the current file is not listed (deleted meanwhile), after every entry was
// tried once. Does nothing when no image is shown or fewer than 2 files are listed. Sets
// `openedByNavigation` before each open. True when a file was opened.
bool StepFolder(FolderFiles& files, NavigationState& navigation, bool imageShown,
                const std::string& currentPath, int direction, const FolderScanOptions& options,
                const FileOpener& open);

// The paths on either side of the cursor, with wrap-around: the one a step in `direction`
// (-1 Previous, +1 Next) opens first, then the one the other way; each once, never the
// cursor's own. Empty without a cursor or with fewer than 2 files listed.
std::vector<std::string> NeighbourPaths(const FolderFiles& files, int direction);

}  // namespace vexlor
