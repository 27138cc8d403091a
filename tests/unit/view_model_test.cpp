/*
 * Exercises ImageViewModel only through its public calls. Each test builds a view for a container
 * size, attaches an image after Reset, then drives zoom, fit, scroll, resize and pointer
 * anchoring. It then checks the resulting zoom, scroll offsets, bar layout and DrawPlan. The
 * expected numbers follow the rules these tests pin down: zoom steps multiply by 1.2 within
 * 0.1..10, the shorter scaled side stays at least 20 pixels unless that needs more than 10x, and
 * 17-pixel bars appear when the scaled image exceeds the area. FollowFit keeps refitting until
 * another zoom clears it. A last test checks which file names ShowsSmartFitInFullscreen picks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "view/view_model.h"

namespace vexlor {
namespace {

// Bar thickness for every view; area sizes such as 300 - 17 = 283 in the bar tests come from it.
constexpr int kBar = 17;
// Both bars off, so the area is the whole container and scroll limits are plain differences, e.g.
// 1000 - 500 = 500.
constexpr std::int32_t kNoBars = ImageViewModel::NoHorizontalBar | ImageViewModel::NoVerticalBar;

// A view with an image attached, as the window shows a freshly opened file.
ImageViewModel ViewWithImage(std::int32_t options, int containerWidth, int containerHeight,
                             int imageWidth, int imageHeight) {
  ImageViewModel view(options, kBar, containerWidth, containerHeight);
  // Reset comes before the image is set; false marks a new image rather than a turned one, which
  // resets zoom and scroll (see the rotation test).
  view.Reset();
  view.SetViewImage(imageWidth, imageHeight, false);
  return view;
}

// Checks the four fields one by one so a failure names the field that differs.
void ExpectRect(const ViewRect& rect, int x, int y, int width, int height) {
  EXPECT_EQ(rect.x, x);
  EXPECT_EQ(rect.y, y);
  EXPECT_EQ(rect.width, width);
  EXPECT_EQ(rect.height, height);
}

TEST(ImageViewModel, NewViewIsEmpty) {
  // Even with options -1, the flags stay zero, and the limits and a 20-pixel scroll unit are the
  // defaults before any image is set.
  ImageViewModel view(-1, kBar, 10, 10);
  EXPECT_EQ(view.Flags(), 0u);
  EXPECT_DOUBLE_EQ(view.MinZoom(), 0.1);
  EXPECT_DOUBLE_EQ(view.MaxZoom(), 10.0);
  EXPECT_DOUBLE_EQ(view.ZoomStep(), 0.2);
  EXPECT_EQ(view.Unit(), 20);
  EXPECT_FALSE(view.Layout().canvasShown);
  EXPECT_FALSE(view.Draw().drawImage);

  // FollowFit given as an option is dropped at construction; only LimitToFit reaches the flags.
  ImageViewModel limited(ImageViewModel::LimitToFit | ImageViewModel::FollowFit, kBar, 10, 10);
  EXPECT_EQ(limited.Flags(), std::uint32_t(ImageViewModel::LimitToFit));  // options only
}

TEST(ImageViewModel, SmallImageIsCentredAtFullSizeWithoutBars) {
  // 100 x 50 fits 640 x 480, so zoom stays 1.0 and the canvas is centred: (640 - 100) / 2 = 270,
  // (480 - 50) / 2 = 215.
  ImageViewModel view = ViewWithImage(-1, 640, 480, 100, 50);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
  ViewLayout layout = view.Layout();
  EXPECT_TRUE(layout.canvasShown);
  ExpectRect(layout.canvas, 270, 215, 100, 50);
  EXPECT_FALSE(layout.horizontal.shown);
  EXPECT_FALSE(layout.vertical.shown);
  // A centred canvas smaller than the area leaves a margin, so the area is not covered.
  EXPECT_FALSE(view.CanvasCoversArea());

  // The plan is relative to the canvas: the destination starts at 0,0 and the source is the whole
  // image at 1:1.
  DrawPlan plan = view.Draw();
  ASSERT_TRUE(plan.drawImage);
  EXPECT_EQ(plan.imageLeft, 0);
  EXPECT_EQ(plan.imageTop, 0);
  ExpectRect(plan.destination, 0, 0, 100, 50);
  EXPECT_DOUBLE_EQ(plan.source.width, 100.0);
  EXPECT_DOUBLE_EQ(plan.source.height, 50.0);
}

TEST(ImageViewModel, ShorterSideNeverBelowTwentyPixels) {
  // A 10 x 10 image raises MinZoom to 20 / 10 = 2.0, and the opening zoom is raised with it.
  ImageViewModel view = ViewWithImage(-1, 640, 480, 10, 10);
  EXPECT_DOUBLE_EQ(view.MinZoom(), 2.0);
  EXPECT_EQ(view.ScaledWidth(), 20);
  // The request for 100% is clamped up to the 2.0 minimum.
  EXPECT_EQ(view.SetZoomPercent(100) & kViewLayoutChanged, kViewLayoutChanged);
  EXPECT_EQ(view.ScaledWidth(), 20);
  EXPECT_EQ(view.ScaledHeight(), 20);
  EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);

  // A 1 x 1 image wants 20x, beyond the maximum: the maximum wins, always.
  ImageViewModel dot = ViewWithImage(-1, 640, 480, 1, 1);
  EXPECT_DOUBLE_EQ(dot.Zoom(), 10.0);
  // The raised minimum is capped at the maximum here, so zooming out cannot leave 10.
  dot.ZoomBy(-3, false);
  EXPECT_DOUBLE_EQ(dot.Zoom(), 10.0);
  dot.SetZoomPercent(100);
  EXPECT_EQ(dot.ScaledWidth(), 10);
  // Fitting 640 x 480 would want far more than 10x, so it also stops at a 10-pixel side.
  dot.ZoomToFit();
  EXPECT_EQ(dot.ScaledWidth(), 10);

  // Zoom Out stops when the shorter side reaches 20 pixels.
  ImageViewModel wide = ViewWithImage(-1, 640, 480, 200, 100);
  // Fifty steps out would reach 1.2^-50; the floor is 20 / 100 = 0.2 from the 100-pixel height,
  // giving 40 x 20.
  wide.ZoomBy(-50, false);
  EXPECT_DOUBLE_EQ(wide.Zoom(), 0.2);
  EXPECT_EQ(wide.ScaledHeight(), 20);
  EXPECT_EQ(wide.ScaledWidth(), 40);
}

TEST(ImageViewModel, ZoomStepsAreMultipliedNotSnapped) {
  // The container dwarfs every scaled size here, so neither the fit nor a bar affects the
  // stepping.
  ImageViewModel view = ViewWithImage(kNoBars, 4000, 4000, 100, 100);
  // Each step multiplies the current zoom by 1.2 rather than snapping to a preset list.
  const double expected[] = {1.2, 1.44, 1.728, 2.0736};
  for (double zoom : expected) {
    EXPECT_NE(view.ZoomBy(1, false), kViewUnchanged);
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom);
  }
  EXPECT_EQ(view.ScaledWidth(), 207);  // 207.36 rounded

  ImageViewModel out = ViewWithImage(kNoBars, 4000, 4000, 100, 100);
  out.ZoomBy(-1, false);
  // One step out divides by 1.2: 100 / 1.2 = 83.33, which rounds to 83.
  EXPECT_DOUBLE_EQ(out.Zoom(), 1.0 / 1.2);
  EXPECT_EQ(out.ScaledWidth(), 83);
  // Zero steps change nothing and say so.
  EXPECT_EQ(out.ZoomBy(0, false), kViewUnchanged);

  // Zoom In never passes 10.0, and a huge step count does not spin.
  out.ZoomBy(50, false);
  EXPECT_DOUBLE_EQ(out.Zoom(), 10.0);
  // At the maximum, a further step reports no change.
  EXPECT_EQ(out.ZoomBy(1, false), kViewUnchanged);
  // INT_MIN steps clamp to the 0.2 floor (20 / 100) instead of stepping that many times.
  out.ZoomBy(INT_MIN, false);
  EXPECT_DOUBLE_EQ(out.Zoom(), 0.2);
  // The second argument does not lift the 10.0 cap.
  out.ZoomBy(INT_MAX, true);
  EXPECT_DOUBLE_EQ(out.Zoom(), 10.0);
}

TEST(ImageViewModel, ScaledSizeRoundsHalfToEven) {
  // 5 x 7 gives MinZoom 20 / 5 = 4, so 450% is allowed.
  ImageViewModel view = ViewWithImage(kNoBars, 4000, 4000, 5, 7);  // minZoom 4
  // At 4.5 the sides are 22.5 and 31.5; each half goes to its even neighbour.
  view.SetZoomPercent(450);
  EXPECT_EQ(view.ScaledWidth(), 22);   // 22.5 -> 22
  EXPECT_EQ(view.ScaledHeight(), 32);  // 31.5 -> 32
}

TEST(ImageViewModel, LimitToFitStopsZoomAndFollowsAShrinkingWindow) {
  // Fit is min(400 / 200, 300 / 100) = 2.0; the image still opens at 1.0.
  ImageViewModel view = ViewWithImage(ImageViewModel::LimitToFit, 400, 300, 200, 100);
  EXPECT_DOUBLE_EQ(view.FitZoom(), 2.0);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
  // Ten steps would give about 6.19x; LimitToFit stops at the fit, 2.0, so no horizontal bar
  // appears.
  view.ZoomBy(10, false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);
  EXPECT_FALSE(view.Has(ImageViewModel::HorizontalBarShown));
  // At the fit cap, one more step reports no change.
  EXPECT_EQ(view.ZoomBy(1, false), kViewUnchanged);

  // Shrinking the window below the image's shown size makes the image follow the window.
  ImageViewModel shown = ViewWithImage(ImageViewModel::LimitToFit, 400, 300, 200, 100);
  // Width 150 makes the fit 150 / 200 = 0.75, below the shown 1.0, so the zoom drops to it and
  // FollowFit is set.
  shown.Resize(150, 300);
  EXPECT_DOUBLE_EQ(shown.Zoom(), 0.75);
  EXPECT_TRUE(shown.Has(ImageViewModel::FollowFit));
  EXPECT_FALSE(shown.Layout().horizontal.shown);
  // While following, a wider window raises the zoom to the new fit 300 / 200 = 1.5, past the
  // original 1.0.
  shown.Resize(300, 300);
  EXPECT_DOUBLE_EQ(shown.Zoom(), 1.5);
}

TEST(ImageViewModel, ZoomFitKeepsFittingUntilAnotherZoom) {
  ImageViewModel view = ViewWithImage(-1, 400, 400, 100, 50);
  // Fit is min(400 / 100, 400 / 50) = 4.0.
  view.ZoomToFit();
  EXPECT_DOUBLE_EQ(view.Zoom(), 4.0);
  EXPECT_TRUE(view.Has(ImageViewModel::FollowFit));
  // Still following: 800 x 800 gives a fit of 8.0.
  view.Resize(800, 800);
  EXPECT_DOUBLE_EQ(view.Zoom(), 8.0);
  view.Resize(2000, 2000);
  EXPECT_DOUBLE_EQ(view.Zoom(), 10.0);  // enlarging stops at the maximum

  struct Action {
    const char* name;
    void (*apply)(ImageViewModel&);
  };
  // Each action is a zoom other than the fit; it clears FollowFit, so a later resize leaves the
  // zoom alone.
  const Action actions[] = {
      {"zoom in", [](ImageViewModel& v) { v.ZoomBy(1, false); }},
      {"zoom out", [](ImageViewModel& v) { v.ZoomBy(-1, false); }},
      {"zoom 100", [](ImageViewModel& v) { v.SetZoomPercent(100); }},
  };
  for (const Action& action : actions) {
    // A fresh fitted view per action, so each starts with FollowFit set.
    ImageViewModel fitted = ViewWithImage(-1, 400, 400, 100, 50);
    fitted.ZoomToFit();
    action.apply(fitted);
    EXPECT_FALSE(fitted.Has(ImageViewModel::FollowFit)) << action.name;
    const double zoom = fitted.Zoom();
    fitted.Resize(300, 300);
    EXPECT_DOUBLE_EQ(fitted.Zoom(), zoom) << action.name;
  }
}

TEST(ImageViewModel, AViewThatFollowsTheFitKeepsFittingNewImages) {
  ImageViewModel view = ViewWithImage(-1, 400, 400, 100, 50);
  view.ZoomToFit();
  // With FollowFit set, the new image is fitted at once: min(400 / 800, 400 / 200) = 0.5, not the
  // 1.0 a new image otherwise gets.
  view.SetViewImage(800, 200, false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 0.5);
  EXPECT_TRUE(view.Has(ImageViewModel::FollowFit));
}

TEST(ImageViewModel, SmartFitShowsFittingImagesAtFullSizeAndShrinksLargeOnes) {
  ImageViewModel small = ViewWithImage(-1, 400, 400, 100, 50);
  // Two steps in, to 1.44, so SmartFit has something to undo.
  small.ZoomBy(2, false);
  // 100 x 50 fits at 1.0, so SmartFit shows it at full size and does not follow the fit.
  EXPECT_NE(small.SmartFit(), kViewUnchanged);
  EXPECT_DOUBLE_EQ(small.Zoom(), 1.0);
  EXPECT_FALSE(small.Has(ImageViewModel::FollowFit));
  // Already at full size, a second SmartFit changes nothing.
  EXPECT_EQ(small.SmartFit(), kViewUnchanged);

  // 1600 x 600 is wider than 400, so it opens at 1.0 with a bar; SmartFit then takes min(400 /
  // 1600, 300 / 600) = 0.25 and follows the fit.
  ImageViewModel large = ViewWithImage(-1, 400, 300, 1600, 600);
  EXPECT_TRUE(large.Has(ImageViewModel::HorizontalBarShown));
  large.SmartFit();
  EXPECT_DOUBLE_EQ(large.Zoom(), 0.25);
  EXPECT_TRUE(large.Has(ImageViewModel::FollowFit));
  EXPECT_FALSE(large.Has(ImageViewModel::HorizontalBarShown));
  EXPECT_EQ(large.ScaledWidth(), 400);
  EXPECT_FALSE(large.CanvasCoversArea());  // 400 x 150 in 400 x 300
  // Following: width 800 gives min(800 / 1600, 300 / 600) = 0.5.
  large.Resize(800, 300);
  EXPECT_DOUBLE_EQ(large.Zoom(), 0.5);
}

TEST(ImageViewModel, AHorizontalBarCanBringTheVerticalBar) {
  // The width 310 needs a horizontal bar, which cuts the height to 183, under 190; so the vertical
  // bar comes too and cuts the width to 283.
  ImageViewModel view = ViewWithImage(-1, 300, 200, 310, 190);
  ViewLayout layout = view.Layout();
  ASSERT_TRUE(layout.horizontal.shown);
  ASSERT_TRUE(layout.vertical.shown);
  EXPECT_EQ(view.AreaWidth(), 283);
  EXPECT_EQ(view.AreaHeight(), 183);
  // Scroll limits are the scaled size minus the area: 310 - 283 = 27 and 190 - 183 = 7.
  EXPECT_EQ(view.MaxScrollX(), 27);
  EXPECT_EQ(view.MaxScrollY(), 7);
  ExpectRect(layout.canvas, 0, 0, 283, 183);
  EXPECT_TRUE(view.CanvasCoversArea());
  ExpectRect(layout.horizontal.geometry, 0, 183, 283, kBar);
  // A bar's maximum is the scaled side and its page the area side, so maximum minus page is the
  // scroll limit.
  EXPECT_EQ(layout.horizontal.maximum, 310);
  EXPECT_EQ(layout.horizontal.page, 283);
  ExpectRect(layout.vertical.geometry, 283, 0, kBar, 183);
  EXPECT_EQ(layout.vertical.maximum, 190);
  EXPECT_EQ(layout.vertical.page, 183);
  // The fit is taken before the bars take room.
  EXPECT_DOUBLE_EQ(view.FitZoom(), 300.0 / 310.0);
}

TEST(ImageViewModel, ScrollBarPassesInEveryCombination) {
  struct Case {
    std::int32_t options;
    int imageWidth, imageHeight;
    bool horizontal, vertical;
    int areaWidth, areaHeight;
  };
  // The sizes straddle 300 x 200 and the 283 x 183 left after a bar, so each row takes a different
  // branch; a No...Bar option keeps that bar off even when the image exceeds the area.
  const Case cases[] = {
      {-1, 290, 190, false, false, 300, 200},
      {-1, 310, 150, true, false, 300, 183},
      {-1, 250, 210, false, true, 283, 200},
      {-1, 290, 210, true, true, 283, 183},  // the vertical bar brings the horizontal one
      {ImageViewModel::NoHorizontalBar, 310, 190, false, false, 300, 200},
      {ImageViewModel::NoVerticalBar, 290, 210, false, false, 300, 200},
      {kNoBars, 600, 600, false, false, 300, 200},
  };
  for (const Case& c : cases) {
    ImageViewModel view = ViewWithImage(c.options, 300, 200, c.imageWidth, c.imageHeight);
    // Tags failures with the image size, since the loop gives no other name.
    SCOPED_TRACE(testing::Message() << c.imageWidth << "x" << c.imageHeight);
    EXPECT_EQ(view.Layout().horizontal.shown, c.horizontal);
    EXPECT_EQ(view.Layout().vertical.shown, c.vertical);
    EXPECT_EQ(view.AreaWidth(), c.areaWidth);
    EXPECT_EQ(view.AreaHeight(), c.areaHeight);
  }
}

TEST(ImageViewModel, CentreAnchorKeepsTheRelativePositionAcrossAZoom) {
  // 1000 x 1000 in 500 x 500 with no bars leaves 500 to scroll on each axis.
  ImageViewModel view = ViewWithImage(kNoBars, 500, 500, 1000, 1000);
  EXPECT_EQ(view.MaxScrollX(), 500);
  view.ScrollTo(249, 500);
  view.ZoomBy(1, false);  // 1200 x 1200, 700 to scroll
  // The horizontal anchor kept across the step is 250 / 501; scaled to the new 700-pixel range it
  // gives 349.
  EXPECT_DOUBLE_EQ(view.AnchorX(), 250.0 / 501.0);
  EXPECT_EQ(view.ScrollX(), 349);  // trunc(250 / 501 * 700)
  EXPECT_EQ(view.ScrollY(), 700);  // the far end stays the far end

  // Where the image no longer exceeds the view, the offset is left to the clamp.
  view.SetZoomPercent(50);
  // At 50% the image is exactly 500 x 500, the view's size, so nothing can scroll and both offsets
  // clamp to 0.
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 0);
  EXPECT_EQ(view.Layout().horizontal.position, 0);
}

TEST(ImageViewModel, MouseAnchorKeepsTheImagePointUnderThePointer) {
  ImageViewModel view = ViewWithImage(kNoBars, 512, 512, 1024, 1024);
  view.ScrollTo(100, 200);
  // With scroll 100, 200, the pointer at 28, 56 is over image point 128, 256, that is 1/8 and 1/4
  // of the 1024 sides.
  view.SetMousePosition(28, 56);
  // Doubling keeps that point under the pointer: 2048 x 0.125 - 28 = 228 and 2048 x 0.25 - 56 =
  // 456.
  view.SetZoom(2.0, true);
  EXPECT_DOUBLE_EQ(view.AnchorX(), 0.125);
  EXPECT_DOUBLE_EQ(view.AnchorY(), 0.25);
  EXPECT_EQ(view.ScrollX(), 228);
  EXPECT_EQ(view.ScrollY(), 456);

  DrawPlan plan = view.Draw();
  ASSERT_TRUE(plan.drawImage);
  // The image's top-left is the scroll offsets negated; the destination covers the whole 512 x 512
  // area.
  EXPECT_EQ(plan.imageLeft, -228);
  EXPECT_EQ(plan.imageTop, -456);
  EXPECT_EQ(plan.scaledWidth, 2048);
  ExpectRect(plan.destination, 0, 0, 512, 512);
  // The source is in image pixels at half the scaled scale: 228 / 2 = 114, 456 / 2 = 228, and 512
  // / 2 = 256 across.
  EXPECT_DOUBLE_EQ(plan.source.x, 114.0);
  EXPECT_DOUBLE_EQ(plan.source.y, 228.0);
  EXPECT_DOUBLE_EQ(plan.source.width, 256.0);
  EXPECT_DOUBLE_EQ(plan.source.height, 256.0);

  // Near the top-left corner zooming out would scroll before the start: clamped.
  view.SetMousePosition(0, 0);
  view.ScrollTo(0, 0);
  view.SetMousePosition(500, 500);
  // Halving with the pointer at 500 and scroll 0 puts image point 250 under it, which would need
  // scroll 250 - 500 = -250; it clamps to 0.
  view.SetZoom(1.0, true);
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 0);
}

TEST(ImageViewModel, RotationKeepsZoomAndRelativeScrollANewImageDoesNot) {
  // One step gives 1.2 and a scaled 1200 x 600, with scroll limits 800 and 200.
  ImageViewModel view = ViewWithImage(kNoBars, 400, 400, 1000, 500);
  view.ZoomBy(1, false);
  view.ScrollTo(800, 200);
  EXPECT_EQ(view.ScrollX(), 800);
  // true marks the same image turned: the sides swap, zoom 1.2 is kept, and the offsets stay at
  // the far ends of the new limits, 600 - 400 = 200 and 1200 - 400 = 800.
  view.SetViewImage(500, 1000, true);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.2);
  EXPECT_EQ(view.ScaledWidth(), 600);
  EXPECT_EQ(view.ScrollX(), 200);
  EXPECT_EQ(view.ScrollY(), 800);

  // A new image (false) starts again at zoom 1.0 and scroll 0.
  view.SetViewImage(300, 200, false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
  EXPECT_EQ(view.ScrollX(), 0);
}

TEST(ImageViewModel, ALargeImageInAnEmptyViewOpensAtItsCentre) {
  // It opens centred: (300 - 100) / 2 = 100 and (200 - 100) / 2 = 50.
  ImageViewModel view = ViewWithImage(kNoBars, 100, 100, 300, 200);
  EXPECT_EQ(view.ScrollX(), 100);
  EXPECT_EQ(view.ScrollY(), 50);
  EXPECT_EQ(view.Layout().horizontal.position, 100);
}

TEST(ImageViewModel, ScrollingIsClampedAndCountsInUnits) {
  ImageViewModel view = ViewWithImage(kNoBars, 100, 100, 300, 200);
  view.ScrollTo(0, 0);
  // One unit is 20 pixels, so 1 and 2 units scroll by 20 and 40; a pure scroll repaints and moves
  // the bars without a relayout.
  EXPECT_EQ(view.ScrollBy(1, 2), kViewCanvasDirty | kViewBarPositionsChanged);
  EXPECT_EQ(view.ScrollX(), 20);
  EXPECT_EQ(view.ScrollY(), 40);
  EXPECT_EQ(view.ScrollTo(20, 40), kViewUnchanged);
  // Clamped to 0..200 horizontally (300 - 100) and to 0 below.
  view.ScrollTo(1000, -5);
  EXPECT_EQ(view.ScrollX(), 200);
  EXPECT_EQ(view.ScrollY(), 0);
  // Extreme unit counts do not overflow; they clamp to 0 and to the vertical limit 100.
  view.ScrollBy(INT_MIN, INT_MAX);
  EXPECT_EQ(view.ScrollX(), 0);
  EXPECT_EQ(view.ScrollY(), 100);

  // A bar move repaints the canvas but reports no bar change, since the bar is already there.
  EXPECT_EQ(view.OnBarMoved(ImageViewModel::Orientation::Horizontal, 150), kViewCanvasDirty);
  EXPECT_EQ(view.ScrollX(), 150);
  EXPECT_EQ(view.OnBarMoved(ImageViewModel::Orientation::Horizontal, 150), kViewUnchanged);
  view.OnBarMoved(ImageViewModel::Orientation::Vertical, 30);
  EXPECT_EQ(view.ScrollY(), 30);
  // The layout reads the bar position back from the scroll offset.
  EXPECT_EQ(view.Layout().vertical.position, 30);
}

TEST(ImageViewModel, ResizeRepaintsOnlyWhenTheCanvasChangesSize) {
  // 100 x 50 stays at 1.0 at both sizes, so the canvas only moves: the layout changes but no
  // repaint is asked.
  ImageViewModel view = ViewWithImage(-1, 400, 400, 100, 50);
  ViewUpdates updates = view.Resize(500, 400);
  EXPECT_EQ(updates & kViewCanvasDirty, 0u);
  EXPECT_EQ(updates & kViewLayoutChanged, kViewLayoutChanged);
  // Re-centred: (500 - 100) / 2 = 200 and (400 - 50) / 2 = 175.
  ExpectRect(view.Layout().canvas, 200, 175, 100, 50);
  // At width 80 the 100-pixel image no longer fits, so the canvas changes size and must be
  // repainted.
  EXPECT_EQ(view.Resize(80, 400) & kViewCanvasDirty, kViewCanvasDirty);
}

TEST(ImageViewModel, ResetForgetsTheImageButNotScrollOrFollowFit) {
  ImageViewModel view = ViewWithImage(kNoBars, 100, 100, 300, 200);
  view.ScrollTo(50, 60);
  view.ZoomToFit();
  view.ScrollTo(0, 0);
  view.ZoomBy(3, false);
  view.ZoomToFit();
  // The last ZoomToFit left FollowFit set; Reset forgets the image, zoom and sizes and the layout,
  // but keeps that flag.
  view.Reset();
  EXPECT_DOUBLE_EQ(view.Zoom(), 0.0);
  EXPECT_EQ(view.ImageWidth(), 0);
  EXPECT_EQ(view.ScaledWidth(), 0);
  EXPECT_EQ(view.VisibleWidth(), 0);
  EXPECT_FALSE(view.Has(ImageViewModel::HasImage));
  EXPECT_FALSE(view.Has(ImageViewModel::LayoutValid));
  EXPECT_TRUE(view.Has(ImageViewModel::FollowFit));
  EXPECT_FALSE(view.Layout().canvasShown);
  EXPECT_FALSE(view.Draw().drawImage);

  ImageViewModel scrolled = ViewWithImage(kNoBars, 100, 100, 300, 200);
  scrolled.ScrollTo(50, 60);
  scrolled.Reset();
  EXPECT_EQ(scrolled.ScrollX(), 50);
  EXPECT_EQ(scrolled.ScrollY(), 60);
}

TEST(ImageViewModel, DegenerateSizesAndValuesStayHarmless) {
  // A container smaller than a bar leaves no room: nothing is drawn, nothing is negative.
  ImageViewModel tiny = ViewWithImage(-1, 10, 10, 100, 100);
  // With bars of 17 in a 10-pixel container the sizes could go below zero; they are kept
  // non-negative, and nothing is drawn.
  ViewLayout layout = tiny.Layout();
  EXPECT_GE(layout.canvas.width, 0);
  EXPECT_GE(layout.canvas.height, 0);
  EXPECT_GE(layout.horizontal.geometry.width, 0);
  EXPECT_GE(layout.vertical.geometry.height, 0);
  EXPECT_FALSE(tiny.Draw().drawImage);

  // No container at all.
  ImageViewModel hidden = ViewWithImage(-1, 0, 0, 100, 100);
  // Without a container the layout never becomes valid, and the calls below, including a negative
  // resize, must leave nothing to draw.
  EXPECT_FALSE(hidden.Has(ImageViewModel::LayoutValid));
  EXPECT_FALSE(hidden.Draw().drawImage);
  hidden.SetMousePosition(5, 5);
  hidden.SetZoom(3.0, true);
  hidden.SmartFit();
  hidden.Resize(-5, -5);
  EXPECT_FALSE(hidden.Draw().drawImage);

  // A very long image: scaled sides stay within int.
  ImageViewModel strip = ViewWithImage(-1, 640, 480, 1 << 29, 1);
  // The 1-pixel height asks for 10x, but the width at 10x would pass int range, so it is capped at
  // kMaxScaledLength.
  EXPECT_DOUBLE_EQ(strip.Zoom(), 10.0);
  EXPECT_EQ(strip.ScaledWidth(), ImageViewModel::kMaxScaledLength);
  // Scrolled to the far end, the source rectangle must still end inside the image's width.
  strip.ScrollBy(INT_MAX, 0);
  DrawPlan plan = strip.Draw();
  ASSERT_TRUE(plan.drawImage);
  EXPECT_LE(plan.source.x + plan.source.width, double(1 << 29));

  // Not-a-number zooms are ignored; infinite ones are clamped.
  ImageViewModel view = ViewWithImage(-1, 640, 480, 100, 100);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(view.SetZoom(nan, false), kViewUnchanged);
  EXPECT_EQ(view.SetZoomPercent(nan), kViewUnchanged);
  // Positive infinity clamps to the 10.0 maximum.
  view.SetZoomPercent(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(view.Zoom(), 10.0);

  // Zooming without an image does nothing harmful.
  ImageViewModel empty(-1, kBar, 300, 300);
  // An empty view after Reset: each call below must still leave nothing to draw.
  empty.Reset();
  empty.SetMousePosition(10, 10);
  empty.ZoomBy(1, true);
  empty.SetZoomPercent(100);
  empty.ScrollBy(1, 1);
  EXPECT_FALSE(empty.Draw().drawImage);
}

TEST(ImageViewModel, OptionsAndSmallSettings) {
  ImageViewModel view(ImageViewModel::LimitToFit, kBar, 100, 100);
  // The first argument sets InvertWheelScroll and the second InvertWheelZoom; each call sets both.
  view.SetWheelOptions(true, false);
  EXPECT_TRUE(view.Has(ImageViewModel::InvertWheelScroll));
  EXPECT_FALSE(view.Has(ImageViewModel::InvertWheelZoom));
  view.SetWheelOptions(false, true);
  EXPECT_FALSE(view.Has(ImageViewModel::InvertWheelScroll));
  EXPECT_TRUE(view.Has(ImageViewModel::InvertWheelZoom));
  view.SetDragging(true);
  EXPECT_TRUE(view.Has(ImageViewModel::Dragging));
  // The top byte is dropped; only the low 24 bits stay as the colour.
  view.SetBackgroundColour(0xFF123456);
  EXPECT_EQ(view.BackgroundColour(), 0x123456u);
}

TEST(ShowsSmartFitInFullscreen, DrawingsAtNaturalSizePhotographsFitted) {
  struct Case {
    const char* path;
    bool smartFit;
  };
  // Only the last extension of the file name counts, in any case: png, bmp, gif, ico and icns give
  // true. A directory ending in .png, no extension, an empty path or a later .jpg give false.
  const Case cases[] = {
      {"/pictures/logo.png", true},
      {"C:\\Pictures\\Logo.PNG", true},
      {"shot.bmp", true},
      {"anim.Gif", true},
      {"app.ico", true},
      {"app.icns", true},
      {"sticker.WebP", false},
      {"phone.heic", false},
      {"web.avif", false},
      {"camera.jxl", false},
      {"/pictures/photo.jpg", false},
      {"scan.tif", false},
      {"", false},
      {"/pictures.png/photo", false},
      {"noextension", false},
      {"archive.png.jpg", false},
  };
  for (const Case& c : cases) {
    // The path is printed with a failure so the row can be found.
    EXPECT_EQ(ShowsSmartFitInFullscreen(c.path), c.smartFit) << c.path;
  }
}

}  // namespace
}  // namespace vexlor
