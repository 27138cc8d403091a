#include <gtest/gtest.h>

#include <string>

#include "platform/display_session.h"

namespace vexlor {
namespace {

TEST(DisplaySession, AWaylandSessionRunsTheViewerOnXWaylandUnlessTheUserChose) {
  struct Case {
    DisplaySession session;
    std::string platform;
  };
  const Case cases[] = {
      // An X11 session, or none at all: the toolkit's own choice.
      {{"", "", "", ":0"}, ""},
      {{"", "", "x11", ":0"}, ""},
      {{"", "", "", ""}, ""},
      // A Wayland session with XWayland: X11.
      {{"", "wayland-0", "", ":0"}, "xcb"},
      {{"", "wayland-0", "wayland", ":1"}, "xcb"},
      {{"", "", "wayland", ":0"}, "xcb"},
      // A Wayland session without an X server: nothing else to ask for.
      {{"", "wayland-0", "wayland", ""}, ""},
      // The user's own choice always wins.
      {{"wayland", "wayland-0", "wayland", ":0"}, ""},
      {{"xcb", "wayland-0", "", ":0"}, ""},
      {{"offscreen", "wayland-0", "", ":0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session.qt_qpa_platform + "|" + c.session.wayland_display + "|" +
                 c.session.xdg_session_type + "|" + c.session.display);
    EXPECT_EQ(ChooseToolkitPlatform(c.session), c.platform);
  }
}

}  // namespace
}  // namespace vexlor
