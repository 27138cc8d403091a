#pragma once
// The files shown during the run, for Back and Forward across folders. Kept in memory only;
// never saved and never trimmed.

#include <string>
#include <vector>

#include "files/navigation_state.h"
#include "files/paths.h"

namespace vexlor {

struct BrowseHistory {
  // Full paths, oldest first; no two denote the same file (SameFileName).
  std::vector<std::string> entries;
  // The current entry, or -1 for none.
  int cursor = -1;
  // How paths compare: ignoring case in Windows style, exactly in Posix style.
  PathStyle style = NativePathStyle();
};

// True when the history holds `path`, with the cursor left on that entry. Without a match the
// cursor rests on the last entry. An empty path gives false and leaves the cursor alone.
bool FindInHistory(BrowseHistory& history, const std::string& path);

// Appends `path` as the newest entry (an equal entry moves there) and puts the cursor on it.
// An empty path is ignored.
void AddToHistory(BrowseHistory& history, const std::string& path);

// A file has just become the current image. A pasted image ("") leaves the history alone. A
// file reached by Back, Forward, Previous or Next (`openedByNavigation`) only moves the cursor
// when it is listed, and is appended when not. Any other file (opened directly, reloaded,
// shown after a delete) is appended, moving an equal entry to the end. Clears
// `openedByNavigation` in every case.
void NoteShownFile(BrowseHistory& history, NavigationState& navigation, const std::string& path);

// Back (-1) or Forward (+1) from `currentPath` ("" when nothing or a pasted image is shown:
// both directions then go to the newest entry). Opens the entries in that direction until one
// opens, skipping silently those that do not; no wrap-around. Sets `openedByNavigation` before
// each open. True when a file was opened. The caller stops a running slideshow first.
bool GoHistory(BrowseHistory& history, NavigationState& navigation, const std::string& currentPath,
               int direction, const FileOpener& open);

}  // namespace vexlor
