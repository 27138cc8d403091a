/*
 * Checks that RunAfterFirstPaint runs its callback once, after the window it was given is painted:
 * not before that window is shown, not for another window's paint, not again on a repaint, and
 * never for a window destroyed before it was painted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include "app/qt/after_first_paint.h"

namespace vexlor {
namespace {

// Processes events until `done` says so, for at most a few seconds.
template <typename Done>
bool ProcessUntil(Done done) {
  // Each pass waits up to 20 ms for events, for at most five seconds in all; the last call to
  // done() is returned so the caller can assert on it.
  QDeadlineTimer deadline(5000);
  while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(RunAfterFirstPaint, RunsOnceAfterTheWindowIsPaintedAndNotBefore) {
  QWidget window;
  window.resize(120, 80);
  QWidget child(&window);
  child.resize(40, 40);
  int runs = 0;
  bool paintedBefore = false;
  RunAfterFirstPaint(window, [&] {
    ++runs;
    paintedBefore = window.isVisible();
  });
  QApplication::processEvents();
  EXPECT_EQ(runs, 0);
  // Another window's paint does not count.
  QWidget other;
  other.resize(50, 50);
  other.show();
  ProcessUntil([&] { return other.isVisible(); });
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(runs, 0);
  window.show();
  ASSERT_TRUE(ProcessUntil([&] { return runs > 0; }));
  EXPECT_TRUE(paintedBefore);
  // Repainting the window and its child must not run the callback a second time.
  window.repaint();
  child.repaint();
  QApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(RunAfterFirstPaint, AWindowClosedUnpaintedRunsNothing) {
  int runs = 0;
  {
    QWidget window;
    RunAfterFirstPaint(window, [&] { ++runs; });
  }
  QWidget again;
  again.show();
  ProcessUntil([&] { return again.isVisible(); });
  QApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace vexlor
