#pragma once
// The state that folder steps (Previous, Next, the slideshow) and history steps (Back,
// Forward) share with the routine that opens a file.

#include <functional>
#include <string>

namespace vexlor {

// The kind of the navigation command that is pending. The numbers are those the loop and the
// handlers have always used.
enum class NavigationKind : int { None = 0, Next = 1, Previous = 2, Forward = 3, Back = 4 };

struct NavigationState {
  // The navigation command that ran since the event loop was last idle. Key auto-repeat
  // queued while a large image loads is dropped: at most one Previous, Next, Back or Forward
  // takes effect per idle pass.
  NavigationKind pending = NavigationKind::None;
  // Set right before a folder or history step opens a file; the routine that opens files
  // clears it when it returns, and the history reads it when the file becomes current.
  bool openedByNavigation = false;
};

// The throttle: false while a navigation command is pending (this one is then ignored);
// otherwise marks `kind` as pending and gives true.
bool BeginNavigation(NavigationState& state, NavigationKind kind);

// The event loop's wait ended without an event: the next navigation command may run.
inline void OnNavigationIdle(NavigationState& state) { state.pending = NavigationKind::None; }

// Opens a file into the viewer (path by value: the call may change the lists the path came
// from). True when the file is now shown.
using FileOpener = std::function<bool(std::string path)>;

}  // namespace vexlor
