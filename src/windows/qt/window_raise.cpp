#include "windows/qt/window_raise.h"

#include <QApplication>
#include <QWidget>
#include <optional>

#include "windows/raise_after_open.h"

namespace vexlor {

namespace {

ScreenRect ToScreenRect(const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

void BringToFront(QWidget& window, bool raiseOnly) {
  // raise() restacks the window without asking for the focus, and leaves a stays-on-top flag
  // alone; a window already on top stays where it is.
  window.raise();
  if (!raiseOnly) window.activateWindow();
}

void RaiseAfterOpen(QWidget& mainWindow, bool mainWindowShown, bool fullscreenActive) {
  RaiseContext context;
  context.mainWindowShown = mainWindowShown;
  context.fullscreenActive = fullscreenActive;
  context.minimized = mainWindow.isMinimized();
  // Only the viewer's own windows are known here; another program in front gives none.
  const QWidget* active = QApplication::activeWindow();
  context.foregroundIsMainWindow = active == &mainWindow;
  if (active != nullptr && active != &mainWindow) {
    context.foreground = ToScreenRect(active->frameGeometry());
  }
  const QRect outer = mainWindow.frameGeometry();
  context.mainArea = ScreenRect{outer.x(), outer.y(), mainWindow.width(), mainWindow.height()};
  switch (RaiseAfterOpenAction(context)) {
    case RaiseAction::None: break;
    case RaiseAction::Activate: BringToFront(mainWindow, false); break;
    case RaiseAction::RaiseWithoutFocus: BringToFront(mainWindow, true); break;
  }
}

void RestoreFromMinimized(QWidget& mainWindow, bool mainWindowShown, bool maximize) {
  if (!mainWindowShown || !mainWindow.isMinimized()) return;
  const Qt::WindowStates normal =
      mainWindow.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  mainWindow.setWindowState(maximize ? normal | Qt::WindowMaximized : normal);
  mainWindow.show();
  BringToFront(mainWindow, false);
}

}  // namespace vexlor
