#pragma once
// Whether the shown main window comes to the front after a file was opened into it, and how:
// a file handed over while the user works in another program raises the viewer without taking
// the keyboard focus from that program.

#include <optional>

#include "windows/placement.h"

namespace vexlor {

enum class RaiseAction {
  None,
  // Raise it and make it the active window.
  Activate,
  // Raise it above other windows without taking the keyboard focus, keeping its own
  // stays-on-top state.
  RaiseWithoutFocus,
};

struct RaiseContext {
  bool mainWindowShown = false;
  bool fullscreenActive = false;
  bool minimized = false;
  // The window with the keyboard focus is the main window.
  bool foregroundIsMainWindow = false;
  // The rectangle of the window with the focus when it can be seen (one of the viewer's own
  // windows); none when another program has the focus or no window has it.
  std::optional<ScreenRect> foreground;
  // The main window's outer top-left corner with its client size.
  ScreenRect mainArea;
};

// Nothing unless the main window is shown, not minimized and not replaced by the fullscreen
// view, or when it has the focus already. The viewer is activated when the centre of the
// focused window lies over it (the user looks at the viewer anyway); otherwise it is only
// raised. A focused window whose rectangle cannot be seen counts as one the user works in.
RaiseAction RaiseAfterOpenAction(const RaiseContext& context);

}  // namespace vexlor
