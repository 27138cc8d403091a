/*
 * Tests the input rules that turn mouse, wheel and key events into scroll and zoom changes on an
 * ImageViewModel for a 400 x 300 view. Drags pan relative to where they began and clamp to the
 * scroll range, wheel deltas are banked into 120-unit notches with the remainder carried between
 * calls, and notches scroll by 20 or zoom by 1.2. The key tests check which key codes scroll,
 * zoom, fit or reset to 100 %, and the last test checks double-click timing, including the wrap of
 * the clock.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "view/input_rules.h"
#include "view/view_model.h"

namespace vexlor {
namespace {

constexpr int kBar = 17;

// A 400 x 300 view showing a large image at 100 %, so that it scrolls both ways.
ImageViewModel LargeImageView(std::int32_t options = -1) {
  ImageViewModel view(options, kBar, 400, 300);
  view.Reset();
  view.SetViewImage(2000, 1500, false);
  return view;
}

ImageViewModel SmallImageView() {
  ImageViewModel view(-1, kBar, 400, 300);
  view.Reset();
  view.SetViewImage(100, 80, false);
  return view;
}

TEST(ViewInput, DragPansFromTheDragStartAndClampsAtTheEdges) {
  ImageViewModel view = LargeImageView();
  ASSERT_GT(view.MaxScrollX(), 0);
  ASSERT_GT(view.MaxScrollY(), 0);
  view.ScrollTo(300, 200);
  DragState drag;
  ASSERT_TRUE(BeginDrag(view, drag, MouseButton::Left, 200, 150));
  EXPECT_TRUE(view.Has(ImageViewModel::Dragging));
  EXPECT_TRUE(ShowsMoveCursor(view, MouseButton::Left));

  // The pointer moves by (-50, -50) from the start of the drag, so the scroll becomes (300 + 50,
  // 200 + 50).
  DragTo(view, drag, 150, 100);  // the image follows the pointer up and left
  EXPECT_EQ(view.ScrollX(), 350);
  EXPECT_EQ(view.ScrollY(), 250);
  DragTo(view, drag, 5000, 5000);  // far past the top-left edge
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 0);
  // Offsets are measured from the start of the drag, not from the clamped position: (300 + 20, 200
  // + 10).
  DragTo(view, drag, 180, 140);  // turning back moves at once
  EXPECT_EQ(view.ScrollX(), 320);
  EXPECT_EQ(view.ScrollY(), 210);
  DragTo(view, drag, -5000, -5000);
  EXPECT_EQ(view.ScrollX(), view.MaxScrollX());
  EXPECT_EQ(view.ScrollY(), view.MaxScrollY());

  // Another button neither restarts nor ends the drag.
  EXPECT_FALSE(BeginDrag(view, drag, MouseButton::Middle, 0, 0));
  EXPECT_FALSE(EndDrag(view, drag, MouseButton::Middle));
  EXPECT_EQ(drag.button, MouseButton::Left);
  EXPECT_TRUE(EndDrag(view, drag, MouseButton::Left));
  EXPECT_FALSE(view.Has(ImageViewModel::Dragging));
  // Moves after the release pan nothing.
  const int x = view.ScrollX();
  EXPECT_EQ(DragTo(view, drag, 1000, 1000), kViewUnchanged);
  EXPECT_EQ(view.ScrollX(), x);
}

TEST(ViewInput, MiddleButtonPansRightButtonDoesNot) {
  ImageViewModel view = LargeImageView();
  view.ScrollTo(0, 0);
  DragState drag;
  ASSERT_TRUE(BeginDrag(view, drag, MouseButton::Middle, 100, 100));
  // From (100, 100) to (90, 80) scrolls by (10, 20) from the origin.
  DragTo(view, drag, 90, 80);
  EXPECT_EQ(view.ScrollX(), 10);
  EXPECT_EQ(view.ScrollY(), 20);
  ASSERT_TRUE(EndDrag(view, drag, MouseButton::Middle));

  // A right-button press is accepted, but moving it pans nothing.
  ASSERT_TRUE(BeginDrag(view, drag, MouseButton::Right, 100, 100));
  EXPECT_FALSE(ShowsMoveCursor(view, MouseButton::Right));
  EXPECT_EQ(DragTo(view, drag, 0, 0), kViewUnchanged);
  EXPECT_EQ(view.ScrollX(), 10);
  EXPECT_TRUE(EndDrag(view, drag, MouseButton::Right));
}

TEST(ViewInput, MoveCursorOnlyWhenTheImageExceedsTheViewWithoutLimitToFit) {
  ImageViewModel small = SmallImageView();
  EXPECT_FALSE(ShowsMoveCursor(small, MouseButton::Left));
  DragState drag;
  ASSERT_TRUE(BeginDrag(small, drag, MouseButton::Left, 50, 50));
  // A small image has nothing to scroll, so the scroll stays at 0.
  DragTo(small, drag, 0, 0);
  EXPECT_EQ(small.ScrollX(), 0);
  EXPECT_EQ(small.ScrollY(), 0);

  // With LimitToFit the large image is not shown larger than the view, so no move cursor appears.
  ImageViewModel limited = LargeImageView(ImageViewModel::LimitToFit);
  EXPECT_FALSE(ShowsMoveCursor(limited, MouseButton::Left));
  EXPECT_TRUE(ShowsMoveCursor(LargeImageView(), MouseButton::Middle));
}

// Each 120 units make one notch and the sign is kept in the remainder: seven deltas of 40 reach
// 120 on the third and sixth, leaving 40; and -100 then 150 leaves 50 with no notch.
TEST(ViewInput, WheelNotchesCarryTheRemainder) {
  const struct {
    std::vector<int> deltas;
    std::vector<int> notches;
    int remainder;
  } cases[] = {
      {{120, 240, -120}, {1, 2, -1}, 0},
      {{40, 40, 40, 40, 40, 40, 40}, {0, 0, 1, 0, 0, 1, 0}, 40},
      {{-40, -40, -40, -50}, {0, 0, -1, 0}, -50},
      {{100, -50, 70}, {0, 0, 1}, 0},
      {{-100, 150}, {0, 0}, 50},
      {{250}, {2}, 10},
      {{-250}, {-2}, -10},
      // Huge deltas neither overflow nor lose the rest: 2147483647 = 17895697 * 120 + 7.
      {{INT_MAX, INT_MAX}, {17895697, 17895697}, 14},
  };
  for (const auto& c : cases) {
    int remainder = 0;
    std::vector<int> notches;
    for (int delta : c.deltas) notches.push_back(TakeWheelNotches(remainder, delta));
    EXPECT_EQ(notches, c.notches);
    EXPECT_EQ(remainder, c.remainder);
  }
}

TEST(ViewInput, MarginWheelZoomsAboutTheCentreEveryThirdFortyUnitDelta) {
  for (bool invert : {false, true}) {
    ImageViewModel view = SmallImageView();
    view.SetWheelOptions(false, invert);
    int remainder = 0;
    std::vector<double> zooms;
    for (int i = 0; i < 6; ++i) {
      // Three deltas of 40 make one notch, so the zoom changes only on the third and sixth calls;
      // inverting turns each step of 1.2 into 1 / 1.2.
      ApplyMarginWheel(view, remainder, 40);
      zooms.push_back(view.Zoom());
    }
    const double step = invert ? 1.0 / 1.2 : 1.2;
    EXPECT_DOUBLE_EQ(zooms[0], 1.0);
    EXPECT_DOUBLE_EQ(zooms[1], 1.0);
    EXPECT_DOUBLE_EQ(zooms[2], step);
    EXPECT_DOUBLE_EQ(zooms[4], step);
    EXPECT_DOUBLE_EQ(zooms[5], step * step);
    EXPECT_EQ(remainder, 0);
    // Turning back: the first notch toward the user undoes one step.
    EXPECT_EQ(ApplyMarginWheel(view, remainder, -120) & kViewLayoutChanged, kViewLayoutChanged);
    EXPECT_DOUBLE_EQ(view.Zoom(), step);
  }
}

TEST(ViewInput, CanvasWheelScrollsOrZoomsWithControl) {
  ImageViewModel view = LargeImageView();
  view.ScrollTo(400, 400);
  // One notch scrolls by 20, so 400 becomes 380 and two notches back give 420.
  ApplyCanvasWheel(view, 1, false);  // away from the user: toward the top
  EXPECT_EQ(view.ScrollY(), 380);
  ApplyCanvasWheel(view, -2, false);
  EXPECT_EQ(view.ScrollY(), 420);
  EXPECT_EQ(view.ScrollX(), 400);
  // With the first wheel option set the same notch scrolls the other way, 420 to 440.
  view.SetWheelOptions(true, false);
  ApplyCanvasWheel(view, 1, false);
  EXPECT_EQ(view.ScrollY(), 440);

  ApplyCanvasWheel(view, 1, true);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.2);
  view.SetWheelOptions(false, true);
  // The second option reverses zooming, so two notches divide 1.2 by 1.2 twice.
  ApplyCanvasWheel(view, 2, true);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.2 / 1.2 / 1.2);
}

TEST(ViewInput, ControlWheelKeepsTheImagePointUnderThePointer) {
  ImageViewModel view = LargeImageView();
  view.ScrollTo(500, 400);
  const int mouseX = 120, mouseY = 90;
  view.SetMousePosition(mouseX, mouseY);
  const auto imagePoint = [&] {
    const DrawPlan plan = view.Draw();
    return std::pair{(mouseX - plan.imageLeft) / view.Zoom(),
                     (mouseY - plan.imageTop) / view.Zoom()};
  };
  const auto before = imagePoint();
  ApplyCanvasWheel(view, 2, true);
  // Two notches at 1.2 each give 1.44.
  ASSERT_DOUBLE_EQ(view.Zoom(), 1.44);
  const auto after = imagePoint();
  // The image point under the pointer may move by less than one pixel because of rounding.
  EXPECT_NEAR(after.first, before.first, 1.0);
  EXPECT_NEAR(after.second, before.second, 1.0);
}

TEST(ViewInput, CanvasKeys) {
  ImageViewModel view = LargeImageView();
  ASSERT_TRUE(ApplyCanvasKey(view, 35));  // End
  EXPECT_EQ(view.ScrollX(), view.MaxScrollX());
  EXPECT_EQ(view.ScrollY(), view.MaxScrollY());
  ASSERT_TRUE(ApplyCanvasKey(view, 36));  // Home
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 0);

  const struct {
    int key, dx, dy;
  } scrolls[] = {{39, 20, 0},  {102, 20, 0},  {40, 0, 20},  {98, 0, 20},
                 {37, -20, 0}, {100, -20, 0}, {38, 0, -20}, {104, 0, -20}};
  view.ScrollTo(200, 200);
  for (const auto& s : scrolls) {
    const int x = view.ScrollX(), y = view.ScrollY();
    ASSERT_TRUE(ApplyCanvasKey(view, s.key)) << s.key;
    EXPECT_EQ(view.ScrollX() - x, s.dx) << s.key;
    EXPECT_EQ(view.ScrollY() - y, s.dy) << s.key;
  }

  // Both codes zoom in by 1.2, and the next two codes zoom out by 1.2.
  for (int key : {107, 187}) {
    const double zoom = view.Zoom();
    ASSERT_TRUE(ApplyCanvasKey(view, key));
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom * 1.2);
  }
  for (int key : {109, 189}) {
    const double zoom = view.Zoom();
    ASSERT_TRUE(ApplyCanvasKey(view, key));
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom / 1.2);
  }
  ASSERT_TRUE(ApplyCanvasKey(view, 70));  // F
  EXPECT_DOUBLE_EQ(view.Zoom(), view.FitZoom());
  EXPECT_TRUE(view.Has(ImageViewModel::FollowFit));
  for (int key : {48, 96}) {  // 0 on the main keys and the keypad
    // Fit again first, so each key is tested from the fitted state.
    ApplyCanvasKey(view, 70);
    ASSERT_TRUE(ApplyCanvasKey(view, key));
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
    EXPECT_FALSE(view.Has(ImageViewModel::FollowFit));
  }

  // Keys without a rule return false.
  for (int key : {0, 33, 34, 45, 46, 49, 65, 71, 97, 103, 13, 27}) {
    EXPECT_FALSE(ApplyCanvasKey(view, key)) << key;
  }
}

TEST(ViewInput, KeyZeroStopsFollowingTheFitWhenTheFitIsAlreadyOneToOne) {
  // The image just fills the view, so fitting shows it at 100 %.
  ImageViewModel view(-1, kBar, 400, 300);
  view.Reset();
  view.SetViewImage(400, 300, false);
  ASSERT_TRUE(ApplyCanvasKey(view, 70));  // F
  ASSERT_DOUBLE_EQ(view.Zoom(), 1.0);
  ASSERT_TRUE(view.Has(ImageViewModel::FollowFit));

  for (int key : {48, 96}) {
    ApplyCanvasKey(view, 70);
    ASSERT_TRUE(ApplyCanvasKey(view, key)) << key;
    EXPECT_FALSE(view.Has(ImageViewModel::FollowFit)) << key;
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0) << key;
  }
  // No longer fitted: a smaller view keeps 100 % and scrolls.
  view.Resize(200, 150);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
  EXPECT_GT(view.MaxScrollX(), 0);
}

TEST(ViewInput, TwoQuickReleasesOnTheMarginMakeADoubleClick) {
  // A second release at most 500 ms after the first counts as a double click, and the one after it
  // starts over, so 1400 and 1600 are first clicks.
  const std::uint32_t kDoubleClickTime = 500;
  const struct {
    std::vector<std::uint32_t> times;
    std::vector<bool> doubles;
  } cases[] = {
      {{1000, 1300, 1400, 1500, 1600}, {false, true, false, true, false}},
      {{1000, 1500}, {false, true}},  // exactly the double-click time still counts
      {{1000, 1501, 1700}, {false, false, true}},
      {{0, 200}, {false, true}},                // a clock at 0 is still a first click
      {{0xFFFFFF00u, 0x80u}, {false, true}},    // 384 ms across the wrap of the clock
      {{0xFFFFFF00u, 0x200u}, {false, false}},  // 768 ms
  };
  for (const auto& c : cases) {
    std::uint32_t last = 0;
    std::vector<bool> doubles;
    for (std::uint32_t t : c.times) {
      doubles.push_back(IsMarginDoubleClick(last, t, kDoubleClickTime));
    }
    EXPECT_EQ(doubles, c.doubles) << c.times.front();
  }
}

}  // namespace
}  // namespace vexlor
