/*
 * Keeps the sorted list of viewable names in the current image's folder and walks it for Previous
 * and Next. RefreshFolderFiles decides whether to rescan and puts the cursor on the current file.
 * StepFolder calls it first, then moves the cursor with wrap-around and opens entries until one
 * succeeds. NeighbourPaths reads the cursor that a refresh left behind. Listing goes through
 * FolderScanOptions, so tests can supply the folder contents and the path style.
 */
#include "files/folder_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include "files/file_names.h"
#include "text/file_extension.h"
#include "text/image_extensions.h"

namespace vexlor {

namespace {

// Linear search with the style's name equality; the first match, or -1.
int FindName(const std::vector<std::string>& names, const std::string& name, PathStyle style) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameFileName(names[i], name, style)) return int(i);
  }
  return -1;
}

std::optional<std::vector<std::string>> ListWith(const FolderScanOptions& options,
                                                 const std::string& folder) {
  return options.list ? options.list(folder) : ListFolderEntries(folder);
}

void Rescan(FolderFiles& files, const std::string& folder, const std::string& currentName,
            const FolderScanOptions& options) {
  // The list is emptied and `scannedFolder` is set before listing. A folder that cannot be listed
  // then leaves an empty list, and the next refresh rescans it because the current name is
  // missing.
  files.names.clear();
  files.cursor = -1;
  files.scannedFolder = folder;
  std::optional<std::vector<std::string>> entries = ListWith(options, folder);
  if (!entries) return;
  for (std::string& name : *entries) {
    // Names are moved out of the listing, which is dropped afterwards.
    if (BelongsInFolderList(name, currentName, options)) files.names.push_back(std::move(name));
  }
  SortFolderNames(files.names);
}

}  // namespace

void FolderFiles::Clear() {
  scannedFolder.clear();
  names.clear();
  cursor = -1;
}

// The error_code overloads report failure through `error` instead of throwing.
std::optional<std::vector<std::string>> ListFolderEntries(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<std::string> names;
  // An entry that cannot be read ends the listing; what was read so far is kept.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    names.push_back(it->path().filename().string());
    if (error) break;
  }
  return names;
}

bool BelongsInFolderList(const std::string& name, const std::string& currentName,
                         const FolderScanOptions& options) {
  // The current file is kept whatever its extension, so the cursor can rest on it.
  if (SameFileName(name, currentName, options.style)) return true;
  const std::string_view extension = FileNameExtension(name);
  // A name without an extension is never listed.
  return !extension.empty() && IsViewableExtension(extension);
}

void SortFolderNames(std::vector<std::string>& names) {
  // Each sort key is built once per name instead of once per comparison. stable_sort keeps equal
  // keys in listing order, such as "A.jpg" and "a.jpg" on Posix.
  std::vector<std::pair<std::u16string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(FileNameSortKey(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Every element of `names` was moved from above and gets its sorted value back here.
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

void RefreshFolderFiles(FolderFiles& files, const std::string& currentPath, bool force,
                        const FolderScanOptions& options) {
  const std::string folder = FolderPart(currentPath, options.style);
  const std::string name = FilePart(currentPath, options.style);
  // Example: a file saved into the scanned folder under a new name is not in the list, so the
  // folder is scanned again.
  if (!force && folder == files.scannedFolder && FindName(files.names, name, options.style) < 0) {
    force = true;
  }
  // A path without a separator has no folder and never triggers a scan.
  if (!folder.empty() && (force || folder != files.scannedFolder)) {
    try {
      Rescan(files, folder, name, options);
    } catch (const std::bad_alloc&) {
      files.names.clear();
    }
  }
  const int found = FindName(files.names, name, options.style);
  // With the current file missing, the cursor sits on the last entry. Next then starts at index 0
  // and Previous at the second to last, or it is -1 for an empty list.
  files.cursor = found >= 0 ? found : int(files.names.size()) - 1;
}

bool StepFolder(FolderFiles& files, NavigationState& navigation, bool imageShown,
                const std::string& currentPath, int direction, const FolderScanOptions& options,
                const FileOpener& open) {
  if (!imageShown) return false;
  // A copy: opening a file replaces the current path.
  const std::string currentName = FilePart(currentPath, options.style);
  RefreshFolderFiles(files, currentPath, false, options);
  const std::size_t count = files.names.size();
  // The upper bound keeps every index representable in the int cursor.
  if (count < 2 || count > std::size_t(std::numeric_limits<int>::max())) return false;
  const int step = direction < 0 ? -1 : 1;
  // The cursor is a valid index here: RefreshFolderFiles set it to a match or to the last of at
  // least 2 entries.
  const bool currentListed =
      SameFileName(files.names[std::size_t(files.cursor)], currentName, options.style);
  // Listed: the walk ends back at the current file after `count` moves at the latest.
  // Not listed: every entry is tried once.
  for (std::size_t tried = 0; tried < count; ++tried) {
    // Adding `count` before the modulo keeps the result non-negative for step -1. Example: cursor
    // 0 of 5 gives (0 - 1 + 5) % 5 = 4.
    files.cursor =
        int((std::int64_t(files.cursor) + step + std::int64_t(count)) % std::int64_t(count));
    const std::string& name = files.names[std::size_t(files.cursor)];
    // The walk has come back to the current file, so no other entry opened.
    if (currentListed && SameFileName(name, currentName, options.style)) return false;
    navigation.openedByNavigation = true;
    if (open(files.PathAt(std::size_t(files.cursor)))) return true;
    // A failed open leaves the list alone; anything else would end the walk here.
    if (files.names.size() != count) return false;
  }
  return false;
}

std::vector<std::string> NeighbourPaths(const FolderFiles& files, int direction) {
  const std::int64_t count = std::int64_t(files.names.size());
  // Rejects a cursor outside the list and a list with nothing beside the cursor.
  if (files.cursor < 0 || files.cursor >= count || count < 2) return {};
  const std::int64_t step = direction < 0 ? -1 : 1;
  std::vector<std::string> paths;
  for (const std::int64_t offset : {step, -step}) {
    // Example with 2 entries and the cursor at 0: both offsets give index 1, so the path is kept
    // once.
    std::string path = files.PathAt(std::size_t((files.cursor + offset + count) % count));
    if (paths.empty() || paths.front() != path) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace vexlor
