#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "windows/placement.h"

namespace vexlor {
namespace {

using Displays = std::vector<ScreenRect>;

// A 1920 x 1080 display with a 1280 x 1024 one to its right.
const Displays kTwo = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
// The same two monitors after they were renumbered: the 1920 x 1080 one is now display 0 on
// the right of the other.
const Displays kSwapped = {{1280, 0, 1920, 1080}, {0, 0, 1280, 1024}};

void ExpectPoint(std::optional<ScreenPoint> point, int x, int y) {
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(point->x, x);
  EXPECT_EQ(point->y, y);
}

TEST(Placement, DisplayAtFindsTheFirstDisplayHoldingThePoint) {
  const Displays mirrored = {{0, 0, 800, 600}, {0, 0, 1024, 768}};
  const Displays offset = {{-1280, 100, 1280, 1024}, {0, 0, 1920, 1080}};
  const struct {
    Displays displays;
    int x, y, expected;
  } cases[] = {
      {kTwo, 0, 0, 0},         {kTwo, 1919, 1079, 0}, {kTwo, 1920, 0, 1},  {kTwo, 3199, 1023, 1},
      {kTwo, 3200, 0, 0},      {kTwo, 2000, 1024, 0}, {kTwo, -1, 5, 0},    {mirrored, 100, 100, 0},
      {mirrored, 900, 700, 1}, {offset, -1, 100, 0},  {offset, -1, 99, 0}, {offset, -1280, 1123, 0},
      {offset, 5, 5, 1},       {{}, 10, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayAt(c.displays, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST(Placement, WindowDisplayLooksHalfAcrossAndAQuarterDown) {
  // Point (1700 + 200, 0 + 100): still on display 0.
  EXPECT_EQ(WindowDisplay(kTwo, {1700, 0, 400, 400}), 0);
  // Point (1800 + 200, ...): on display 1.
  EXPECT_EQ(WindowDisplay(kTwo, {1800, 0, 400, 400}), 1);
  // A quarter down from y = 900 with height 800 is y = 1100: below display 0, so none.
  EXPECT_EQ(WindowDisplay(kTwo, {2000, 900, 400, 800}), 0);
  EXPECT_EQ(WindowDisplay(kTwo, {2000, 800, 400, 800}), 1);
}

TEST(Placement, ChooseDisplay) {
  const struct {
    Displays displays;
    int w, h, index, expected;
  } cases[] = {
      {kTwo, 1280, 1024, 1, 1},      // the saved display is still there
      {kTwo, 1920, 1080, 1, 0},      // renumbered: the first display of the saved size
      {kSwapped, 1920, 1080, 1, 0},  // saved on the second display, which is now display 0
      {kSwapped, 1280, 1024, 0, 1}, {kTwo, 2560, 1440, 1, 1},   // the size is gone: the saved index
      {kTwo, 2560, 1440, 2, 0},                                 // neither: display 0
      {kTwo, 0, 0, 1, 1},                                       // no saved size
      {kTwo, 1920, 0, 1, 1},        {kTwo, 1280, 1024, -1, 1},  // no index: by size
      {kTwo, 0, 0, -1, 0},          {{}, 1920, 1080, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.displays, c.w, c.h, c.index), c.expected)
        << c.w << "x" << c.h << " #" << c.index;
  }
}

TEST(Placement, CentreOnDisplay) {
  ExpectPoint(CentreOnDisplay(kTwo, 1, 800, 600), 1920 + 240, 212);
  ExpectPoint(CentreOnDisplay(kTwo, 0, 801, 601), 559, 239);
  // An invalid display is display 0.
  ExpectPoint(CentreOnDisplay(kTwo, 7, 800, 600), 560, 240);
  ExpectPoint(CentreOnDisplay(kTwo, -1, 800, 600), 560, 240);
  // Larger than the display: the overhang is shared, the division truncating.
  ExpectPoint(CentreOnDisplay(kTwo, 1, 1281, 1025), 1920, 0);
  ExpectPoint(CentreOnDisplay(kTwo, 1, 1284, 1030), 1918, -3);
  EXPECT_FALSE(CentreOnDisplay({}, 0, 800, 600));
}

TEST(Placement, EnsureOnScreenKeepsAnyOverlapAndCentresOtherwise) {
  const auto frame = [](int x, int y) { return WindowFrame{{x, y, 660, 520}, 640, 480}; };
  // Fully on a display, partly on one, partly on the second one only.
  EXPECT_FALSE(EnsureOnScreen(kTwo, frame(100, 100)));
  EXPECT_FALSE(EnsureOnScreen(kTwo, frame(-600, -400)));
  EXPECT_FALSE(EnsureOnScreen(kTwo, frame(3100, 1000)));
  // Off every display: centred on display 0 with its outer size.
  ExpectPoint(EnsureOnScreen(kTwo, frame(3200, 0)), (1920 - 660) / 2, (1080 - 520) / 2);
  ExpectPoint(EnsureOnScreen(kTwo, frame(2000, 1024)), 630, 280);
  ExpectPoint(EnsureOnScreen(kTwo, frame(-640, 0)), 630, 280);
  // The test uses the client size from the outer corner: a frame whose border alone reaches
  // the display does not count.
  ExpectPoint(EnsureOnScreen(kTwo, frame(-650, 0)), 630, 280);
  EXPECT_FALSE(EnsureOnScreen({}, frame(5000, 5000)));
}

TEST(Placement, ReopensOnTheSecondDisplayAtTheSameRelativePosition) {
  // Closed on display 1 at (2100, 200), 800 x 600.
  WindowPlacement closed;
  TrackWindowPlacement(closed, WindowState::Normal, {{2100, 200, 820, 640}, 800, 600}, kTwo);
  ASSERT_EQ(closed.display, 1);
  AppSettings settings;
  SaveWindowPlacement(closed, kTwo, settings);
  EXPECT_EQ(settings.window_x, 180);
  EXPECT_EQ(settings.window_y, 200);
  EXPECT_EQ(settings.window_w, 800);
  EXPECT_EQ(settings.window_h, 600);
  EXPECT_EQ(settings.window_monitor, 1);
  EXPECT_EQ(settings.monitor_w, 1280);
  EXPECT_EQ(settings.monitor_h, 1024);
  EXPECT_EQ(settings.window_max, 0);

  const WindowPlacement reopened = RestoreWindowPlacement(settings, kTwo);
  EXPECT_EQ(reopened.display, 1);
  EXPECT_EQ(reopened.position.x, 2100);
  EXPECT_EQ(reopened.position.y, 200);
  EXPECT_EQ(reopened.clientWidth, 800);
  EXPECT_FALSE(reopened.centre);
  EXPECT_FALSE(EnsureOnScreen(kTwo, {{2100, 200, 820, 640}, 800, 600}));
}

TEST(Placement, FollowsItsDisplayWhenTheDisplaysAreRenumbered) {
  AppSettings settings;
  settings.window_x = 100;
  settings.window_y = 50;
  settings.window_w = 800;
  settings.window_h = 600;
  settings.window_monitor = 1;
  settings.monitor_w = 1920;
  settings.monitor_h = 1080;
  const WindowPlacement placement = RestoreWindowPlacement(settings, kSwapped);
  EXPECT_EQ(placement.display, 0);
  EXPECT_EQ(placement.position.x, 1380);
  EXPECT_EQ(placement.position.y, 50);
}

TEST(Placement, SavedOffEveryDisplayIsCentredOnDisplayZero) {
  AppSettings settings;
  settings.window_x = 5000;
  settings.window_y = 3000;
  settings.window_w = 640;
  settings.window_h = 480;
  settings.window_monitor = 3;
  settings.monitor_w = 2560;
  settings.monitor_h = 1440;
  const WindowPlacement placement = RestoreWindowPlacement(settings, kTwo);
  EXPECT_EQ(placement.display, 0);
  EXPECT_EQ(placement.position.x, 5000);
  const WindowFrame shown{{placement.position.x, placement.position.y, 660, 520}, 640, 480};
  ExpectPoint(EnsureOnScreen(kTwo, shown), 630, 280);
}

TEST(Placement, NoUsableSavedSizeGivesTheDefaultCentred) {
  AppSettings settings;
  settings.window_w = 0;
  settings.window_h = 700;
  settings.window_x = 10;
  WindowPlacement placement = RestoreWindowPlacement(settings, kTwo);
  EXPECT_TRUE(placement.centre);
  EXPECT_EQ(placement.clientWidth, 640);
  EXPECT_EQ(placement.clientHeight, 480);

  settings.window_w = 900;
  settings.no_saved_placement = true;  // no [Window] group
  placement = RestoreWindowPlacement(settings, kTwo);
  EXPECT_TRUE(placement.centre);
  EXPECT_EQ(placement.clientWidth, 900);

  settings.no_saved_placement = false;
  settings.window_max = 1;
  placement = RestoreWindowPlacement(settings, {});
  EXPECT_FALSE(placement.centre);
  EXPECT_TRUE(placement.maximized);
  EXPECT_EQ(placement.position.x, 10);
}

TEST(Placement, TrackingByWindowState) {
  WindowPlacement placement;
  TrackWindowPlacement(placement, WindowState::Normal, {{2000, 100, 820, 640}, 800, 600}, kTwo);
  EXPECT_EQ(placement.display, 1);
  EXPECT_FALSE(placement.maximized);
  // Maximized on display 0: the normal position and size are kept for the next restore.
  TrackWindowPlacement(placement, WindowState::Maximized, {{0, 0, 1920, 1050}, 1920, 1020}, kTwo);
  EXPECT_TRUE(placement.maximized);
  EXPECT_EQ(placement.display, 0);
  EXPECT_EQ(placement.position.x, 2000);
  EXPECT_EQ(placement.clientWidth, 800);
  // Minimized: nothing changes.
  TrackWindowPlacement(placement, WindowState::Minimized, {{-32000, -32000, 160, 28}, 0, 0}, kTwo);
  EXPECT_TRUE(placement.maximized);
  EXPECT_EQ(placement.display, 0);

  AppSettings settings;
  SaveWindowPlacement(placement, kTwo, settings);
  EXPECT_EQ(settings.window_max, 1);
  EXPECT_EQ(settings.window_monitor, 0);
  EXPECT_EQ(settings.window_x, 2000);
  EXPECT_EQ(settings.monitor_w, 1920);
}

TEST(Placement, SavingOnADisplayThatHasGone) {
  WindowPlacement placement;
  placement.position = {2100, 200};
  placement.display = 1;
  AppSettings settings;
  SaveWindowPlacement(placement, Displays{{0, 0, 1920, 1080}}, settings);
  EXPECT_EQ(settings.window_x, 2100);
  EXPECT_EQ(settings.window_monitor, 1);
  EXPECT_EQ(settings.monitor_w, 0);
  EXPECT_EQ(settings.monitor_h, 0);
}

}  // namespace
}  // namespace vexlor
