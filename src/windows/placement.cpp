/*
 * Places the main window across displays and converts its placement to settings and back. A
 * position is saved relative to its display's corner together with that display's size, so
 * RestoreWindowPlacement can find the monitor again by size or index and add its corner back.
 * TrackWindowPlacement follows the live window, and EnsureOnScreen recentres a window that no
 * display shows. Sums are done in 64 bits and saturated to int.
 */
#include "windows/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vexlor {

namespace {

// Clamps to the int range, so a left near INT_MAX plus half a width gives INT_MAX instead of
// wrapping.
int Saturate(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

bool Exists(DisplayTable displays, int index) {
  return index >= 0 && std::size_t(index) < displays.size();
}

// The rectangle is half-open: a point on the right or bottom edge belongs to the neighbouring
// display.
bool Contains(const ScreenRect& r, std::int64_t x, std::int64_t y) {
  return r.left <= x && x < std::int64_t(r.left) + r.width && r.top <= y &&
         y < std::int64_t(r.top) + r.height;
}

// Any overlap at all, the rectangles given by corner and size.
bool Overlaps(const ScreenRect& display, std::int64_t x, std::int64_t y, std::int64_t w,
              std::int64_t h) {
  return x < std::int64_t(display.left) + display.width &&
         y < std::int64_t(display.top) + display.height && display.left < x + w &&
         display.top < y + h;
}

ScreenRect DisplayOrNone(DisplayTable displays, int index) {
  return Exists(displays, index) ? displays[std::size_t(index)] : ScreenRect{};
}

}  // namespace

int DisplayAt(DisplayTable displays, int x, int y) {
  for (std::size_t i = 0; i < displays.size(); ++i) {
    if (Contains(displays[i], x, y)) return int(i);
  }
  // A point that lies on no display counts as display 0, even when the table is empty.
  return 0;
}

int WindowDisplay(DisplayTable displays, const ScreenRect& outer) {
  // The window is judged at its horizontal centre, a quarter of the way down: an outer frame at
  // (100,100) sized 800x600 is judged at (500,250).
  return DisplayAt(displays, Saturate(std::int64_t(outer.left) + outer.width / 2),
                   Saturate(std::int64_t(outer.top) + outer.height / 4));
}

int ChooseDisplay(DisplayTable displays, int savedWidth, int savedHeight, int savedIndex) {
  const auto hasSavedSize = [&](const ScreenRect& d) {
    return d.width == savedWidth && d.height == savedHeight;
  };
  const bool sizeSaved = savedWidth > 0 && savedHeight > 0;
  // The order of choice is the saved index if that display still has the saved size, then the
  // first display of that size, then the saved index if it exists, else 0.
  if (sizeSaved && Exists(displays, savedIndex) &&
      hasSavedSize(displays[std::size_t(savedIndex)])) {
    return savedIndex;
  }
  if (sizeSaved) {
    const auto it = std::find_if(displays.begin(), displays.end(), hasSavedSize);
    if (it != displays.end()) return int(it - displays.begin());
  }
  return Exists(displays, savedIndex) ? savedIndex : 0;
}

std::optional<ScreenPoint> CentreOnDisplay(DisplayTable displays, int display, int outerWidth,
                                           int outerHeight) {
  if (displays.empty()) return std::nullopt;
  // An index that names no display falls back to display 0; a window larger than the display gets
  // a corner left of or above the display's.
  const ScreenRect& d = displays[Exists(displays, display) ? std::size_t(display) : 0];
  return ScreenPoint{Saturate(d.left + (std::int64_t(d.width) - outerWidth) / 2),
                     Saturate(d.top + (std::int64_t(d.height) - outerHeight) / 2)};
}

std::optional<ScreenPoint> EnsureOnScreen(DisplayTable displays, const WindowFrame& window) {
  // The outer corner with the client size: the test the window has always made.
  const bool visible = std::any_of(displays.begin(), displays.end(), [&](const ScreenRect& d) {
    return Overlaps(d, window.outer.left, window.outer.top, window.clientWidth,
                    window.clientHeight);
  });
  if (visible) return std::nullopt;
  // This is reached only when no display overlaps the window, which is then centred on display 0
  // by its outer size.
  return CentreOnDisplay(displays, 0, window.outer.width, window.outer.height);
}

WindowPlacement RestoreWindowPlacement(const AppSettings& settings, DisplayTable displays) {
  WindowPlacement placement;
  placement.display =
      ChooseDisplay(displays, settings.monitor_w, settings.monitor_h, settings.window_monitor);
  const ScreenRect display = DisplayOrNone(displays, placement.display);
  // The saved coordinates are relative to the display's corner; adding the corner back gives
  // screen coordinates.
  placement.position = {Saturate(std::int64_t(settings.window_x) + display.left),
                        Saturate(std::int64_t(settings.window_y) + display.top)};
  placement.maximized = settings.window_max != 0;
  placement.centre = settings.no_saved_placement;
  if (settings.window_w > 0 && settings.window_h > 0) {
    placement.clientWidth = settings.window_w;
    placement.clientHeight = settings.window_h;
  } else {
    // Without a usable saved size, the window is centred and its client size keeps the
    // WindowPlacement defaults.
    placement.centre = true;
  }
  return placement;
}

void TrackWindowPlacement(WindowPlacement& placement, WindowState state, const WindowFrame& window,
                          DisplayTable displays) {
  if (state == WindowState::Minimized) return;
  placement.display = WindowDisplay(displays, window.outer);
  placement.maximized = state == WindowState::Maximized;
  // A maximized window keeps its last normal position and size, which are the ones saved.
  if (state == WindowState::Maximized) return;
  placement.position = {window.outer.left, window.outer.top};
  placement.clientWidth = window.clientWidth;
  placement.clientHeight = window.clientHeight;
}

void SaveWindowPlacement(const WindowPlacement& placement, DisplayTable displays,
                         AppSettings& settings) {
  const ScreenRect display = DisplayOrNone(displays, placement.display);
  settings.window_x = Saturate(std::int64_t(placement.position.x) - display.left);
  settings.window_y = Saturate(std::int64_t(placement.position.y) - display.top);
  settings.window_w = placement.clientWidth;
  settings.window_h = placement.clientHeight;
  settings.window_max = placement.maximized ? 1 : 0;
  settings.window_monitor = placement.display;
  // The display's size is saved so that ChooseDisplay can find the same display by size on the
  // next run.
  settings.monitor_w = display.width;
  settings.monitor_h = display.height;
}

}  // namespace vexlor
