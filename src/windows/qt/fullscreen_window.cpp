/*
 * A frameless top-level window that covers one display in fullscreen. It stores the colour value
 * it paints with and keeps it in the palette, and it hides the pointer. It never closes itself on
 * a system close request: the request is ignored, and the handler given decides what follows.
 */
#include "windows/qt/fullscreen_window.h"

#include <QCloseEvent>
#include <QPalette>

#include "view/qt/colour_value.h"

namespace vexlor {

// Qt::Window makes it a top-level window of its own, even though `owner` is its parent.
FullscreenWindow::FullscreenWindow(QWidget* owner, const ScreenRect& display, std::uint32_t colour,
                                   std::function<void()> onCloseRequested)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      onCloseRequested_(std::move(onCloseRequested)) {
  setWindowTitle(QString());
  // Without this the widget would not paint the palette's Window colour behind its contents.
  setAutoFillBackground(true);
  setCursor(Qt::BlankCursor);
  setGeometry(display.left, display.top, display.width, display.height);
  // Sets colour_ as well, so BackgroundColour() matches what is painted from the start.
  SetBackgroundColour(colour);
}

void FullscreenWindow::SetBackgroundColour(std::uint32_t colour) {
  colour_ = colour;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColorOfValue(colour));
  setPalette(palette);
}

void FullscreenWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open; the handler, when set, decides what follows.
  event->ignore();
  if (onCloseRequested_) onCloseRequested_();
}

}  // namespace vexlor
