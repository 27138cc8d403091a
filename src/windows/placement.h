#pragma once
// Where the main window goes on the displays: the display a window is on, the display a saved
// placement belongs to (even after the displays were renumbered), keeping a window on screen,
// and the saved "Window" values, which are relative to their display.
//
// Displays are given as a table of rectangles in screen pixels, in the platform's
// enumeration order; index 0 is the first display.

#include <optional>
#include <span>

#include "settings/app_settings.h"

namespace vexlor {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

using DisplayTable = std::span<const ScreenRect>;

// A top-level window as placement sees it.
struct WindowFrame {
  ScreenRect outer;  // the frame, title bar included
  int clientWidth = 0;
  int clientHeight = 0;
};

// The first display holding the point (left <= x < left + width, likewise y); 0 when none
// does or there are no displays.
int DisplayAt(DisplayTable displays, int x, int y);

// The display of a window: the one holding the point half the outer width across and a quarter
// of the outer height down from the outer top-left corner.
int WindowDisplay(DisplayTable displays, const ScreenRect& outer);

// The display a saved placement belongs to: the saved index when that display still has the
// saved size; else the first display of that size; else the saved index when it exists;
// else 0.
int ChooseDisplay(DisplayTable displays, int savedWidth, int savedHeight, int savedIndex);

// Where the outer top-left corner goes to centre a window of the given outer size on a
// display (an index out of range means display 0); none when there are no displays.
std::optional<ScreenPoint> CentreOnDisplay(DisplayTable displays, int display, int outerWidth,
                                           int outerHeight);

// For a window in the normal state just before it is first shown: the position that centres it
// on display 0 when its rectangle (outer top-left corner, client size) overlaps no display;
// none when it overlaps any display, even partly, and stays where it is.
std::optional<ScreenPoint> EnsureOnScreen(DisplayTable displays, const WindowFrame& window);

// The main window's placement as the program tracks it, in screen coordinates.
struct WindowPlacement {
  ScreenPoint position;  // outer top-left corner, as of the last normal state
  int clientWidth = kDefaultWindowWidth;
  int clientHeight = kDefaultWindowHeight;
  bool maximized = false;
  int display = 0;
  // No usable placement was saved: the window is centred on the screen when created.
  bool centre = false;
};

// The placement at start from the settings: the saved position is relative to the display
// that ChooseDisplay picks. Settings without a usable size give 640 x 480, centred.
WindowPlacement RestoreWindowPlacement(const AppSettings& settings, DisplayTable displays);

enum class WindowState { Normal, Maximized, Minimized };

// The window was moved or resized: a maximized window updates the maximized flag and the
// display; a normal one everything; a minimized one nothing.
void TrackWindowPlacement(WindowPlacement& placement, WindowState state, const WindowFrame& window,
                          DisplayTable displays);

// Writes the "Window" values at exit: the position relative to the tracked display, whose
// index and current size are saved with it. A display that has gone since counts as one at
// (0, 0) of size 0 x 0.
void SaveWindowPlacement(const WindowPlacement& placement, DisplayTable displays,
                         AppSettings& settings);

}  // namespace vexlor
