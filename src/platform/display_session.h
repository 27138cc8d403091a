#pragma once
// Which windowing system the viewer runs on. Window placement and the displays are part of the
// viewer, and a Wayland client can neither place its windows nor learn where they are; so in a
// Wayland session the viewer runs as an X11 client through XWayland, unless the user has chosen
// a Qt platform with QT_QPA_PLATFORM.

#include <string>

namespace vexlor {

// What the choice reads from the process: a plain value, so that tests can make their own.
struct DisplaySession {
  std::string qt_qpa_platform;   // QT_QPA_PLATFORM: the user's own choice
  std::string wayland_display;   // WAYLAND_DISPLAY
  std::string xdg_session_type;  // XDG_SESSION_TYPE ("wayland", "x11", ...)
  std::string display;           // DISPLAY: an X server (XWayland in a Wayland session)
};

// The real environment of this process.
DisplaySession ReadDisplaySession();

// The Qt platform to ask for: "xcb" in a Wayland session that has an X server, when the user
// chose none; "" (the toolkit's own choice) otherwise.
std::string ChooseToolkitPlatform(const DisplaySession& session);

}  // namespace vexlor
