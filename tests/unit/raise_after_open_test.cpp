/*
 * Checks RaiseAfterOpenAction, which picks how to raise the viewer's main window from a
 * RaiseContext describing that window and the foreground window. Activate is expected only when
 * the foreground window's centre lies inside the viewer's area. RaiseWithoutFocus is expected when
 * the centre lies outside or the rectangle is unknown. None is expected when the viewer is not
 * shown, fullscreen, minimized or already focused, whatever the rectangle.
 */
#include <gtest/gtest.h>

#include <optional>

#include "windows/raise_after_open.h"

namespace vexlor {
namespace {

// The centre is left + width / 2 and top + height / 2, truncated, and must fall in [left, left +
// width) of the viewer: {99, 99, 2, 2} centres on 100, 100, inside; {98, 99, 2, 2} on 99, outside;
// {98, 98, 3, 3} also on 99 because 3 / 2 is 1; {800, 600, 200, 200} on 900, 700, one past the
// last column and row.
TEST(RaiseAfterOpen, ActivatesOnlyWhenTheFocusedWindowIsCentredOverTheViewer) {
  // The viewer's area: x from 100 to 899, y from 100 to 699.
  const ScreenRect main{100, 100, 800, 600};
  // Empty: the foreground window's rectangle is not known.
  const std::optional<ScreenRect> unseen;
  const struct {
    const char* what;
    bool shown, fullscreen, minimized, mainFocused;
    std::optional<ScreenRect> foreground;
    RaiseAction expected;
  } cases[] = {
      {"editor beside the viewer", true, false, false, false, ScreenRect{1000, 0, 600, 400},
       RaiseAction::RaiseWithoutFocus},
      {"editor centred over the viewer", true, false, false, false, ScreenRect{200, 200, 600, 400},
       RaiseAction::Activate},
      {"centre on the top-left corner", true, false, false, false, ScreenRect{99, 99, 2, 2},
       RaiseAction::Activate},
      {"centre just left of the area", true, false, false, false, ScreenRect{98, 99, 2, 2},
       RaiseAction::RaiseWithoutFocus},
      {"centre on the last column and row", true, false, false, false,
       ScreenRect{798, 598, 202, 202}, RaiseAction::Activate},
      {"centre on the right and bottom edges", true, false, false, false,
       ScreenRect{800, 600, 200, 200}, RaiseAction::RaiseWithoutFocus},
      {"halves are truncated", true, false, false, false, ScreenRect{98, 98, 3, 3},
       RaiseAction::RaiseWithoutFocus},
      {"another program, rectangle unseen", true, false, false, false, unseen,
       RaiseAction::RaiseWithoutFocus},
      {"the viewer has the focus", true, false, false, true, unseen, RaiseAction::None},
      {"the viewer has the focus, rectangle given", true, false, false, true,
       ScreenRect{200, 200, 600, 400}, RaiseAction::None},
      {"not shown yet", false, false, false, false, ScreenRect{200, 200, 600, 400},
       RaiseAction::None},
      {"fullscreen", true, true, false, false, ScreenRect{200, 200, 600, 400}, RaiseAction::None},
      {"minimized", true, false, true, false, ScreenRect{200, 200, 600, 400}, RaiseAction::None},
  };
  // Each case starts from a default RaiseContext and sets every field the cases vary, so no value
  // carries over from the case before.
  for (const auto& c : cases) {
    RaiseContext context;
    context.mainWindowShown = c.shown;
    context.fullscreenActive = c.fullscreen;
    context.minimized = c.minimized;
    context.foregroundIsMainWindow = c.mainFocused;
    context.foreground = c.foreground;
    context.mainArea = main;
    EXPECT_EQ(RaiseAfterOpenAction(context), c.expected) << c.what;
  }
}

TEST(RaiseAfterOpen, FarCoordinatesDoNotOverflow) {
  RaiseContext context;
  context.mainWindowShown = true;
  // The viewer spans x from 2147483000 to 2147483599, just below INT_MAX, 2147483647.
  context.mainArea = {2147483000, 0, 600, 100};
  // The centre lies past the largest int, right of the viewer's area.
  context.foreground = ScreenRect{2147483600, 0, 2000, 100};
  EXPECT_EQ(RaiseAfterOpenAction(context), RaiseAction::RaiseWithoutFocus);
  // The centre 2147483000 + 1000 / 2 = 2147483500 lies inside, although left + width, 2147484000,
  // does not fit in an int.
  context.foreground = ScreenRect{2147483000, 0, 1000, 100};
  EXPECT_EQ(RaiseAfterOpenAction(context), RaiseAction::Activate);
}

}  // namespace
}  // namespace vexlor
