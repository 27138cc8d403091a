// Mouse, wheel and key input on an image view, driven by Qt events sent to its canvas and to
// the container around it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "imaging/image.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

// Tests an ImageView holding one solid-colour image through the Qt events it receives. The fixture
// builds and shows the view. It then sends synthetic mouse, wheel and key events straight to the
// canvas, or to the view around it, with QApplication::sendEvent. Each test reads the outcome from
// the view model, the scroll bars, the canvas cursor and the clicks the view reports. Positions
// are given in device pixels, as the model uses them, and are converted to logical ones for the
// events. Clicks reach the handler only through the event loop, so tests read them through
// Clicks(), which processes pending events first.
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;

class ViewInput : public ::testing::Test {
 protected:
  // A shown view of 400 x 300 with an image of the given size at 100 % (clamped to the zoom
  // range).
  void ShowImage(int width, int height, std::int32_t options = -1) {
    // Assigning view_ first destroys any earlier view before image_ is reassigned below, so no
    // live view ever points at a replaced image.
    view_ = std::make_unique<ImageView>(nullptr, options);
    view_->resize(kViewWidth, kViewHeight);
    view_->SyncContainerSize();
    image_ = Image::Create(width, height, 24, MakePixel(200, 120, 40));
    ASSERT_TRUE(image_);
    // The view gets the address of image_. Because image_ is declared before view_, it is
    // destroyed after the view, so the pointer stays valid for the view's whole life.
    view_->SetViewImage(&*image_, false);
    view_->SetClickHandler([this](ViewClick click) { clicks_.push_back(click); });
    view_->show();
    // Lets the show and layout events run, so the canvas is visible and sized before any input is
    // sent.
    QApplication::processEvents();
    ASSERT_TRUE(Canvas()->isVisible());
  }

  const ImageViewModel& Model() const { return view_->Model(); }
  ImageCanvas* Canvas() const { return view_->Canvas(); }

  // Model positions are device pixels; events carry logical ones.
  QPointF Logical(int x, int y) const {
    // At a ratio of 2, the device position (200, 150) becomes the logical (100, 75); at a ratio of
    // 1 it is unchanged.
    const qreal ratio = view_->devicePixelRatioF();
    return QPointF(x / ratio, y / ratio);
  }

  void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::MouseButtons held) {
    // The global position is mapped from the same target, so both coordinates describe one point.
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // Events on the canvas, at canvas positions in device pixels.
  void Press(Qt::MouseButton button, int x, int y, Qt::MouseButtons held = {}) {
    // A press event's button state includes the button going down, hence held | button.
    Mouse(Canvas(), QEvent::MouseButtonPress, Logical(x, y), button, held | button);
  }
  void DoubleClick(Qt::MouseButton button, int x, int y) {
    Mouse(Canvas(), QEvent::MouseButtonDblClick, Logical(x, y), button, button);
  }
  void Release(Qt::MouseButton button, int x, int y, Qt::MouseButtons held = {}) {
    // A release reports only the buttons still held, without the one just released.
    Mouse(Canvas(), QEvent::MouseButtonRelease, Logical(x, y), button, held);
  }
  void MoveTo(int x, int y, Qt::MouseButtons held) {
    Mouse(Canvas(), QEvent::MouseMove, Logical(x, y), Qt::NoButton, held);
  }
  void Wheel(QWidget* target, int x, int y, int delta, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF at = Logical(x, y);
    // Only a vertical angle delta is set, and 120 units is one standard notch; the pixel delta is
    // left empty.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
  // A key press on the canvas; true when the canvas used it.
  bool Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Canvas(), &event);
    return event.isAccepted();
  }
  void ReleaseOnMargin() {
    // Logical (3, 3) on the view container lies outside a small centred canvas, so this is a left
    // release on the margin with no button held.
    Mouse(view_.get(), QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, {});
  }
  bool ShowsMoveCursor() const {
    // WA_SetCursor tells whether the canvas set its own cursor. Without that attribute, cursor()
    // reports the inherited cursor, so the shape alone would not show what the canvas chose.
    return Canvas()->testAttribute(Qt::WA_SetCursor) &&
           Canvas()->cursor().shape() == Qt::SizeAllCursor;
  }
  // The clicks reported so far; they arrive through the event loop.
  std::vector<ViewClick> Clicks() {
    QApplication::processEvents();
    return clicks_;
  }

  std::optional<Image> image_;
  std::unique_ptr<ImageView> view_;
  std::vector<ViewClick> clicks_;
};

TEST_F(ViewInput, DraggingPansClampsAtTheEdgesAndTurnsBackAtOnce) {
  ShowImage(2000, 1500);
  ASSERT_DOUBLE_EQ(Model().Zoom(), 1.0);
  // At zoom 1 the 2000 x 1500 image overflows the 400 x 300 view, so it can scroll both ways.
  view_->ScrollTo(300, 200);

  Press(Qt::LeftButton, 200, 150);
  EXPECT_TRUE(Model().Has(ImageViewModel::Dragging));
  EXPECT_TRUE(ShowsMoveCursor());
  // The scroll follows from the scroll at the press plus the pointer's travel: 300 + (200 - 150) =
  // 350 and 200 + (150 - 100) = 250.
  MoveTo(150, 100, Qt::LeftButton);  // the image follows the pointer up and left
  EXPECT_EQ(Model().ScrollX(), 350);
  EXPECT_EQ(Model().ScrollY(), 250);
  EXPECT_EQ(view_->HorizontalBar()->value(), 350);
  EXPECT_EQ(view_->VerticalBar()->value(), 250);

  // 300 + (200 - 2000) = -1500, which is clamped to 0.
  MoveTo(2000, 2000, Qt::LeftButton);  // far past the top-left corner
  EXPECT_EQ(Model().ScrollX(), 0);
  EXPECT_EQ(Model().ScrollY(), 0);
  // The scroll is computed from the press anchor, not from the clamped position: 300 + (200 - 180)
  // = 320 and 200 + (150 - 140) = 210, with no slack to take up first.
  MoveTo(180, 140, Qt::LeftButton);  // turning back moves at once
  EXPECT_EQ(Model().ScrollX(), 320);
  EXPECT_EQ(Model().ScrollY(), 210);
  MoveTo(-3000, -3000, Qt::LeftButton);
  EXPECT_EQ(Model().ScrollX(), Model().MaxScrollX());
  EXPECT_EQ(Model().ScrollY(), Model().MaxScrollY());
  EXPECT_EQ(view_->HorizontalBar()->value(), Model().MaxScrollX());

  Release(Qt::LeftButton, -3000, -3000);
  EXPECT_FALSE(Model().Has(ImageViewModel::Dragging));
  // After the release the canvas drops its own cursor, and cursor() falls back to the arrow
  // inherited from the view.
  EXPECT_FALSE(Canvas()->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::ArrowCursor);
  MoveTo(0, 0, Qt::NoButton);  // a move without a drag pans nothing
  EXPECT_EQ(Model().ScrollX(), Model().MaxScrollX());
  // MouseX still tracks the pointer even though nothing pans.
  EXPECT_EQ(Model().MouseX(), 0);
}

TEST_F(ViewInput, DraggingAFittingImageMovesNothingAndShowsNoMoveCursor) {
  ShowImage(100, 80);
  Press(Qt::LeftButton, 50, 40);
  EXPECT_TRUE(Model().Has(ImageViewModel::Dragging));
  // The 100 x 80 image fits the view, so the press starts a drag but shows no move cursor, and no
  // move can scroll.
  EXPECT_FALSE(ShowsMoveCursor());
  MoveTo(0, 0, Qt::LeftButton);
  MoveTo(90, 70, Qt::LeftButton);
  EXPECT_EQ(Model().ScrollX(), 0);
  EXPECT_EQ(Model().ScrollY(), 0);
  Release(Qt::LeftButton, 90, 70);
  EXPECT_FALSE(Model().Has(ImageViewModel::Dragging));
}

TEST_F(ViewInput, LimitToFitAndAHiddenPointerShowNoMoveCursor) {
  // Held at its minimum zoom, a long thin image exceeds the view even with LimitToFit.
  ShowImage(4000, 10, ImageViewModel::LimitToFit);
  // Guards the premise: the scaled width must exceed the visible width for a pan to be possible.
  ASSERT_GT(Model().ScaledWidth(), Model().VisibleWidth());
  view_->ScrollTo(0, 0);
  Press(Qt::LeftButton, 50, 10);
  EXPECT_FALSE(ShowsMoveCursor());
  MoveTo(40, 10, Qt::LeftButton);
  // Moving 10 px left of the press at 50 pans from 0 to 10.
  EXPECT_EQ(Model().ScrollX(), 10);  // it still pans
  Release(Qt::LeftButton, 40, 10);

  ShowImage(2000, 1500);
  view_->setCursor(Qt::BlankCursor);  // as a fullscreen window hides the pointer
  view_->ScrollTo(0, 0);
  Press(Qt::LeftButton, 50, 40);
  // With the view's cursor blank, the canvas sets none of its own and keeps the inherited blank
  // one. Panning still works: 0 + (50 - 40) = 10.
  EXPECT_FALSE(Canvas()->testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::BlankCursor);
  MoveTo(40, 40, Qt::LeftButton);
  EXPECT_EQ(Model().ScrollX(), 10);
  Release(Qt::LeftButton, 40, 40);
}

TEST_F(ViewInput, AnotherButtonDuringADragIsIgnoredUntilTheDragButtonIsReleased) {
  ShowImage(2000, 1500);
  view_->ScrollTo(300, 200);
  Press(Qt::LeftButton, 200, 150);
  // The left button is still held, so the middle press is ignored.
  Press(Qt::MiddleButton, 100, 100, Qt::LeftButton);  // does not restart the drag
  MoveTo(190, 140, Qt::LeftButton | Qt::MiddleButton);
  // 310 = 300 + (200 - 190), so the anchor is still the left press.
  EXPECT_EQ(Model().ScrollX(), 310);
  EXPECT_EQ(Model().ScrollY(), 210);
  Release(Qt::MiddleButton, 190, 140, Qt::LeftButton);  // nor ends it
  EXPECT_TRUE(Model().Has(ImageViewModel::Dragging));
  EXPECT_TRUE(ShowsMoveCursor());
  MoveTo(180, 150, Qt::LeftButton);
  // 320 = 300 + (200 - 180).
  EXPECT_EQ(Model().ScrollX(), 320);
  Release(Qt::LeftButton, 180, 150);
  EXPECT_FALSE(Model().Has(ImageViewModel::Dragging));

  // Now the middle button drags; the right one pans nothing.
  Press(Qt::MiddleButton, 100, 100);
  MoveTo(90, 100, Qt::MiddleButton);
  // The new drag anchors at the scroll of 320: 320 + (100 - 90) = 330.
  EXPECT_EQ(Model().ScrollX(), 330);
  Release(Qt::MiddleButton, 90, 100);
  Press(Qt::RightButton, 100, 100);
  // A right press starts no drag, so the move below leaves the scroll at 330.
  EXPECT_FALSE(ShowsMoveCursor());
  MoveTo(0, 0, Qt::RightButton);
  EXPECT_EQ(Model().ScrollX(), 330);
  Release(Qt::RightButton, 0, 0);
  EXPECT_FALSE(Model().Has(ImageViewModel::Dragging));
}

TEST_F(ViewInput, ControlWheelZoomsAboutThePointer) {
  ShowImage(2000, 1500);
  view_->ScrollTo(500, 400);
  const int mouseX = 120, mouseY = 90;
  // The image point under the pointer; the scaled image is larger than the view.
  const auto imagePoint = [&] {
    // The image point is (pointer + scroll) / zoom; before the zoom it is (120 + 500) / 1 = 620 on
    // x.
    return std::pair{(mouseX + Model().ScrollX()) / Model().Zoom(),
                     (mouseY + Model().ScrollY()) / Model().Zoom()};
  };
  const auto before = imagePoint();
  // 240 units is two notches, giving 1.2 x 1.2 = 1.44. The scroll is then set so that image x 620
  // stays under pointer x 120, at about 620 x 1.44 - 120 ≈ 773.
  Wheel(Canvas(), mouseX, mouseY, 240, Qt::ControlModifier);
  EXPECT_EQ(Model().MouseX(), mouseX);
  EXPECT_EQ(Model().MouseY(), mouseY);
  ASSERT_DOUBLE_EQ(Model().Zoom(), 1.44);
  // Zooming by hand clears FollowFit.
  EXPECT_FALSE(Model().Has(ImageViewModel::FollowFit));
  const auto after = imagePoint();
  // The tolerance of one image pixel allows for rounding of the scroll position.
  EXPECT_NEAR(after.first, before.first, 1.0);
  EXPECT_NEAR(after.second, before.second, 1.0);
  EXPECT_EQ(view_->HorizontalBar()->value(), Model().ScrollX());

  // One notch back: 1.44 / 1.2 = 1.2.
  Wheel(Canvas(), mouseX, mouseY, -120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.2);
}

TEST_F(ViewInput, WheelOverTheCanvasScrollsTwentyPixelsANotch) {
  ShowImage(2000, 1500);
  view_->ScrollTo(400, 400);
  // One notch of 120 units scrolls 20 px: 400 - 20 = 380.
  Wheel(Canvas(), 100, 100, 120);  // away from the user: toward the top
  EXPECT_EQ(Model().ScrollY(), 380);
  EXPECT_EQ(view_->VerticalBar()->value(), 380);
  // -240 is two notches down: 380 + 40 = 420.
  Wheel(Canvas(), 100, 100, -240);
  EXPECT_EQ(Model().ScrollY(), 420);
  // A high-resolution wheel: parts of a notch add up.
  Wheel(Canvas(), 100, 100, 40);
  // 40 + 40 = 80 units is less than a notch, so nothing moves yet.
  Wheel(Canvas(), 100, 100, 40);
  EXPECT_EQ(Model().ScrollY(), 420);
  // The third part brings the total to 120 and scrolls one notch: 420 - 20 = 400.
  Wheel(Canvas(), 100, 100, 40);
  EXPECT_EQ(Model().ScrollY(), 400);

  // With the first wheel option set, the same notch scrolls down instead, from 400 to 420. Neither
  // the horizontal scroll nor the zoom changes.
  view_->SetWheelOptions(true, false);
  Wheel(Canvas(), 100, 100, 120);
  EXPECT_EQ(Model().ScrollY(), 420);
  EXPECT_EQ(Model().ScrollX(), 400);
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0);  // the container saw none of it
}

TEST_F(ViewInput, WheelOverTheMarginZoomsAboutTheCentreEveryThirdFortyUnits) {
  ShowImage(100, 80);
  std::vector<double> zooms;
  for (int i = 0; i < 6; ++i) {
    // Each 40-unit turn on the view container, outside the canvas, adds to a pending amount; every
    // 120 units makes one zoom step of 1.2.
    Wheel(view_.get(), 3, 3, 40);
    zooms.push_back(Model().Zoom());
  }
  // The steps fall at 120 and 240 units, that is, after the third and the sixth turn.
  const std::vector<double> expected = {1.0, 1.0, 1.2, 1.2, 1.2, 1.2 * 1.2};
  ASSERT_EQ(zooms.size(), expected.size());
  for (std::size_t i = 0; i < zooms.size(); ++i) EXPECT_DOUBLE_EQ(zooms[i], expected[i]) << i;
  // About the centre: the canvas stays centred.
  const QRect canvas = Canvas()->geometry();
  EXPECT_NEAR(canvas.center().x(), view_->rect().center().x(), 1);
  EXPECT_NEAR(canvas.center().y(), view_->rect().center().y(), 1);
  EXPECT_EQ(canvas.width(), Model().ScaledWidth());
}

TEST_F(ViewInput, InvertWheelZoomReversesTheMarginAndControlWheel) {
  ShowImage(100, 80);
  // The second wheel option reverses the zoom direction of both the margin wheel and
  // Control+wheel; each notch is still a factor of 1.2.
  view_->SetWheelOptions(false, true);
  Wheel(view_.get(), 3, 3, 120);
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0 / 1.2);
  Wheel(Canvas(), 10, 10, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0 / 1.2 / 1.2);
  Wheel(view_.get(), 3, 3, -240);
  // -240 is two notches, reversed into two steps up.
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0 / 1.2 / 1.2 * 1.2 * 1.2);
}

TEST_F(ViewInput, HomeAndEndReachTheCornersAndOtherKeysScrollOrZoom) {
  ShowImage(2000, 1500);
  view_->ScrollTo(300, 200);
  // End and Home jump to the far corner and to the origin, with both scroll bars kept in step.
  ASSERT_TRUE(Key(Qt::Key_End));
  EXPECT_EQ(Model().ScrollX(), Model().MaxScrollX());
  EXPECT_EQ(Model().ScrollY(), Model().MaxScrollY());
  EXPECT_EQ(view_->HorizontalBar()->value(), Model().MaxScrollX());
  EXPECT_EQ(view_->VerticalBar()->value(), Model().MaxScrollY());
  ASSERT_TRUE(Key(Qt::Key_Home));
  EXPECT_EQ(Model().ScrollX(), 0);
  EXPECT_EQ(Model().ScrollY(), 0);
  EXPECT_EQ(view_->VerticalBar()->value(), 0);

  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int dx, dy;
  } scrolls[] = {
      {Qt::Key_Down, {}, 0, 20},  {Qt::Key_2, Qt::KeypadModifier, 0, 20},
      {Qt::Key_Right, {}, 20, 0}, {Qt::Key_6, Qt::KeypadModifier, 20, 0},
      {Qt::Key_Up, {}, 0, -20},   {Qt::Key_8, Qt::KeypadModifier, 0, -20},
      {Qt::Key_Left, {}, -20, 0}, {Qt::Key_4, Qt::KeypadModifier, -20, 0},
  };
  // Starting at (100, 100) keeps every 20 px step clear of the edges, so each delta is exact. The
  // table moves down, right, up and left in pairs and ends at the start.
  view_->ScrollTo(100, 100);
  for (const auto& s : scrolls) {
    const int x = Model().ScrollX(), y = Model().ScrollY();
    ASSERT_TRUE(Key(s.key, s.modifiers)) << s.key;
    EXPECT_EQ(Model().ScrollX() - x, s.dx) << s.key;
    EXPECT_EQ(Model().ScrollY() - y, s.dy) << s.key;
  }

  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    double factor;
  } zooms[] = {
      {Qt::Key_Plus, {}, 1.2},  // Shift+= is the "=" key
      {Qt::Key_Equal, {}, 1.2},       {Qt::Key_Plus, Qt::KeypadModifier, 1.2},
      {Qt::Key_Minus, {}, 1.0 / 1.2}, {Qt::Key_Minus, Qt::KeypadModifier, 1.0 / 1.2},
  };
  // Each factor applies to the zoom left by the key before, so the five steps compound.
  for (const auto& z : zooms) {
    const double zoom = Model().Zoom();
    ASSERT_TRUE(Key(z.key, z.modifiers)) << z.key;
    EXPECT_DOUBLE_EQ(Model().Zoom(), zoom * z.factor) << z.key;
  }
  // F selects the fit zoom and sets FollowFit; 0 returns to 1.0 and clears it, and keypad 0 does
  // the same after another F.
  ASSERT_TRUE(Key(Qt::Key_F));
  EXPECT_TRUE(Model().Has(ImageViewModel::FollowFit));
  EXPECT_DOUBLE_EQ(Model().Zoom(), Model().FitZoom());
  ASSERT_TRUE(Key(Qt::Key_0));
  EXPECT_FALSE(Model().Has(ImageViewModel::FollowFit));
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0);
  ASSERT_TRUE(Key(Qt::Key_F));
  ASSERT_TRUE(Key(Qt::Key_0, Qt::KeypadModifier));
  EXPECT_DOUBLE_EQ(Model().Zoom(), 1.0);
}

TEST_F(ViewInput, KeysTheCanvasDoesNotUseGoOnToTheContainer) {
  ShowImage(2000, 1500);
  // A filter on the view sees a key press only when the canvas leaves it unaccepted and Qt passes
  // it to the parent; returning false lets the view handle it as usual.
  struct KeySpy : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
      return false;
    }
  } spy;
  view_->installEventFilter(&spy);
  view_->ScrollTo(100, 100);
  EXPECT_FALSE(Key(Qt::Key_PageDown));
  EXPECT_FALSE(Key(Qt::Key_A));
  EXPECT_FALSE(Key(Qt::Key_Dead_Grave));  // no key code at all
  // The canvas accepts Home, so it never reaches the filter, and it scrolls to the top.
  EXPECT_TRUE(Key(Qt::Key_Home));
  EXPECT_EQ(spy.keys, (std::vector<int>{Qt::Key_PageDown, Qt::Key_A, Qt::Key_Dead_Grave}));
  EXPECT_EQ(Model().ScrollY(), 0);
}

TEST_F(ViewInput, ClicksOnTheCanvasArePassedOnThroughTheEventLoop) {
  ShowImage(100, 80);
  // Before any click the canvas does not hold the focus.
  EXPECT_NE(view_->focusWidget(), Canvas());
  Press(Qt::LeftButton, 10, 10);
  EXPECT_EQ(view_->focusWidget(), Canvas());  // a click gives the canvas the focus
  // A release 2 px from its press still counts as a click.
  Release(Qt::LeftButton, 12, 10);
  EXPECT_TRUE(clicks_.empty());  // posted, not yet delivered
  EXPECT_EQ(Clicks(), (std::vector<ViewClick>{ViewClick::LeftClick}));

  clicks_.clear();
  DoubleClick(Qt::LeftButton, 12, 10);  // in place of the second press
  EXPECT_TRUE(Model().Has(ImageViewModel::Dragging));
  Release(Qt::LeftButton, 12, 10);
  Press(Qt::RightButton, 10, 10);
  Release(Qt::RightButton, 10, 10);
  DoubleClick(Qt::RightButton, 10, 10);
  Release(Qt::RightButton, 10, 10);
  Press(Qt::MiddleButton, 10, 10);
  Release(Qt::MiddleButton, 10, 10);
  EXPECT_EQ(Clicks(), (std::vector<ViewClick>{ViewClick::LeftDoubleClick, ViewClick::LeftClick,
                                              ViewClick::RightClick, ViewClick::RightDoubleClick,
                                              ViewClick::RightClick}));

  // A release outside the canvas, or one without a press on it, is no click.
  clicks_.clear();
  Press(Qt::LeftButton, 10, 10);
  // x 150 lies beyond the 100-pixel-wide canvas.
  Release(Qt::LeftButton, 150, 10);
  // No right press came first, so this release is not a click.
  Release(Qt::RightButton, 10, 10);
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(ViewInput, TwoQuickReleasesOnTheMarginAreOneDoubleClick) {
  ShowImage(100, 80);
  // Margin releases report no single clicks; only a pair within the double-click interval reports,
  // as one LeftDoubleClick.
  ReleaseOnMargin();
  ReleaseOnMargin();
  EXPECT_EQ(Clicks(), (std::vector<ViewClick>{ViewClick::LeftDoubleClick}));
  ReleaseOnMargin();  // a third starts a new pair
  EXPECT_EQ(Clicks().size(), 1u);
  ReleaseOnMargin();
  EXPECT_EQ(Clicks().size(), 2u);
  // Other buttons are not counted.
  Mouse(view_.get(), QEvent::MouseButtonRelease, QPointF(3, 3), Qt::RightButton, {});
  Mouse(view_.get(), QEvent::MouseButtonRelease, QPointF(3, 3), Qt::RightButton, {});
  EXPECT_EQ(Clicks().size(), 2u);
}

TEST_F(ViewInput, ReleasesFurtherApartThanTheDoubleClickTimeAreSingle) {
  ShowImage(100, 80);
  const int saved = QApplication::doubleClickInterval();
  // With a 250 ms interval, the 400 ms pause makes the second release too late to pair with the
  // first, so it pairs with the third; the lone first release reports nothing.
  QApplication::setDoubleClickInterval(250);
  ReleaseOnMargin();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ReleaseOnMargin();  // too late for the first: a new pair
  ReleaseOnMargin();
  // The interval is restored before the checks, so a failure leaves no changed interval for later
  // tests.
  QApplication::setDoubleClickInterval(saved);
  EXPECT_EQ(Clicks(), (std::vector<ViewClick>{ViewClick::LeftDoubleClick}));
}

TEST_F(ViewInput, AClickHandlerMayFreeTheView) {
  ShowImage(100, 80);
  int calls = 0;
  view_->SetClickHandler([&](ViewClick) {
    ++calls;
    // The handler destroys the view from inside a posted click.
    view_.reset();
  });
  ReleaseOnMargin();
  ReleaseOnMargin();
  ReleaseOnMargin();
  ReleaseOnMargin();  // a second double click, dropped with the view
  // Delivers the two posted double clicks. The first call frees the view, so the second report is
  // never delivered and calls stays 1.
  QApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(view_, nullptr);
}

}  // namespace
}  // namespace vexlor::testing
