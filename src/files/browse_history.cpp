/*
 * Records the files shown during the run and walks them for Back and Forward. NoteShownFile either
 * moves the cursor or appends, depending on the navigation flag it reads and clears. GoHistory
 * sets that flag before each open, so a listed file reached this way only moves the cursor. The
 * cursor and `entries` are changed by all four functions.
 */
#include "files/browse_history.h"

#include <cstdint>
#include <utility>

#include "files/file_names.h"

namespace vexlor {

namespace {

// An empty history gives -1, the cursor's value for no entry.
int LastIndex(const BrowseHistory& history) { return int(history.entries.size()) - 1; }

// Takes a 64-bit index so that cursor plus or minus one is tested without overflowing int.
bool IsEntry(const BrowseHistory& history, std::int64_t index) {
  return index >= 0 && index < std::int64_t(history.entries.size());
}

}  // namespace

bool FindInHistory(BrowseHistory& history, const std::string& path) {
  if (path.empty()) return false;
  for (std::size_t i = 0; i < history.entries.size(); ++i) {
    if (SameFileName(history.entries[i], path, history.style)) {
      history.cursor = int(i);
      return true;
    }
  }
  // A miss puts the cursor on the newest entry, or on -1 when the history is empty.
  history.cursor = LastIndex(history);
  return false;
}

void AddToHistory(BrowseHistory& history, const std::string& path) {
  if (path.empty()) return;
  // Erasing before appending keeps entries free of duplicates and moves an equal entry to the end.
  std::erase_if(history.entries,
                [&](const std::string& entry) { return SameFileName(entry, path, history.style); });
  history.entries.push_back(path);
  history.cursor = LastIndex(history);
}

void NoteShownFile(BrowseHistory& history, NavigationState& navigation, const std::string& path) {
  // The flag is read and cleared before the empty-path check, so a pasted image also clears it.
  const bool byNavigation = navigation.openedByNavigation;
  navigation.openedByNavigation = false;
  if (path.empty()) return;
  // FindInHistory has already moved the cursor onto the listed entry.
  if (byNavigation && FindInHistory(history, path)) return;
  AddToHistory(history, path);
}

bool GoHistory(BrowseHistory& history, NavigationState& navigation, const std::string& currentPath,
               int direction, const FileOpener& open) {
  const int step = direction < 0 ? -1 : 1;
  std::int64_t target = -1;
  // On an empty history the target is -1 and the loop below opens nothing.
  if (currentPath.empty()) {
    history.cursor = LastIndex(history);
    target = history.cursor;
  } else if (FindInHistory(history, currentPath)) {
    target = std::int64_t(history.cursor) + step;
  }
  while (IsEntry(history, target)) {
    history.cursor = int(target);
    navigation.openedByNavigation = true;
    // Opening notes the file in the history, which may reorder it: the path is copied first.
    if (open(history.entries[std::size_t(target)])) return true;
    target += step;
  }
  return false;
}

}  // namespace vexlor
