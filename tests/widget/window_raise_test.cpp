// Bringing the main window to the front after an open: which window ends up active, and the
// restore of a minimized window. Stacking itself is not visible on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

#include "windows/qt/window_raise.h"

namespace vexlor::testing {
namespace {

// Tests RaiseAfterOpen, BringToFront and RestoreFromMinimized against two top-level widgets: the
// viewer window and another window that holds the focus before each call. Each test first makes
// the other window active through FocusOther, then calls the function. It then either waits with
// WaitUntil for the viewer to become active, or lets events run for a fixed time with Settle
// before checking that nothing changed. WaitUntil polls its condition while processing events in
// 20 ms slices, and gives up after the limit, two seconds by default.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 2000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Lets queued window-system events arrive when the test expects nothing to change.
void Settle() {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 150) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class WindowRaise : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.setGeometry(100, 100, 400, 300);
    // The viewer spans x 100 to 500 and y 100 to 400; the other window is placed relative to that
    // area.
    main_.show();
    other_.show();
  }

  // Puts the other window at `area` and gives it the focus.
  void FocusOther(const QRect& area) {
    other_.setGeometry(area);
    other_.activateWindow();
    // Activation is asynchronous, so it is polled. An assertion failure here ends only this
    // helper, not the calling test.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &other_; }))
        << "the other window did not become active";
  }

  QWidget main_;
  QWidget other_;
};

TEST_F(WindowRaise, AnOwnWindowCentredOverTheViewerLetsItBeActivated) {
  // Centre (300, 250): inside the viewer.
  FocusOther(QRect(200, 200, 200, 100));
  RaiseAfterOpen(main_, true, false);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &main_; }));
}

TEST_F(WindowRaise, TheFocusStaysWhereTheViewerIsNotWatchedOrNotToBeRaised) {
  const struct {
    const char* what;
    QRect other;
    bool shown, fullscreen, minimized;
  } cases[] = {
      // Centre (700, 250): beside the viewer.
      {"beside the viewer", QRect(600, 200, 200, 100), true, false, false},
      {"not shown yet", QRect(200, 200, 200, 100), false, false, false},
      {"fullscreen", QRect(200, 200, 200, 100), true, true, false},
      {"minimized", QRect(200, 200, 200, 100), true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // showNormal undoes the previous case's minimize, so each case starts from a normal viewer.
    main_.showNormal();
    if (c.minimized) main_.showMinimized();
    FocusOther(c.other);
    RaiseAfterOpen(main_, c.shown, c.fullscreen);
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &other_);
    EXPECT_EQ(main_.isMinimized(), c.minimized);
    EXPECT_TRUE(main_.isVisible());
  }
}

TEST_F(WindowRaise, RaisingWithoutFocusKeepsAStaysOnTopWindowSo) {
  // Changing a window flag hides the widget in Qt, so it is shown again.
  main_.setWindowFlag(Qt::WindowStaysOnTopHint);
  main_.show();
  FocusOther(QRect(600, 200, 200, 100));
  // Called with true, BringToFront leaves the focus with the other window; called with false
  // below, it makes the viewer active.
  BringToFront(main_, true);
  Settle();
  EXPECT_EQ(QApplication::activeWindow(), &other_);
  EXPECT_TRUE(main_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(main_.isVisible());

  BringToFront(main_, false);
  EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &main_; }));
  EXPECT_TRUE(main_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowRaise, AnOpenRestoresAMinimizedViewerToItsEarlierState) {
  const struct {
    bool shown, maximize, minimizedAfter, maximizedAfter;
  } cases[] = {
      {true, false, false, false},
      {true, true, false, true},
      {false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shown " << c.shown << ", maximize " << c.maximize);
    main_.showNormal();
    main_.showMinimized();
    FocusOther(QRect(600, 200, 200, 100));
    // A shown viewer comes back normal, or maximized when asked; one not yet shown stays minimized
    // and the focus stays with the other window.
    RestoreFromMinimized(main_, c.shown, c.maximize);
    Settle();
    EXPECT_EQ(main_.isMinimized(), c.minimizedAfter);
    EXPECT_EQ(main_.isMaximized(), c.maximizedAfter);
    EXPECT_EQ(QApplication::activeWindow(), c.minimizedAfter ? &other_ : &main_);
  }
}

}  // namespace
}  // namespace vexlor::testing
