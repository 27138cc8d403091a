/*
 * Reads four display-related environment variables into a plain value and decides from it whether
 * to ask Qt for its X11 platform.
 */
#include "platform/display_session.h"

#include <cstdlib>

namespace vexlor {

DisplaySession ReadDisplaySession() {
  const auto value = [](const char* name) {
    const char* text = std::getenv(name);
    // An unset variable reads as "", the same as one set empty.
    return text ? std::string(text) : std::string();
  };
  DisplaySession session;
  session.qt_qpa_platform = value("QT_QPA_PLATFORM");
  session.wayland_display = value("WAYLAND_DISPLAY");
  session.xdg_session_type = value("XDG_SESSION_TYPE");
  session.display = value("DISPLAY");
  return session;
}

std::string ChooseToolkitPlatform(const DisplaySession& session) {
  if (!session.qt_qpa_platform.empty()) return "";
  const bool wayland = !session.wayland_display.empty() || session.xdg_session_type == "wayland";
  // WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb"; without DISPLAY there is no X server to
  // fall back to, so "".
  if (wayland && !session.display.empty()) return "xcb";
  return "";
}

}  // namespace vexlor
