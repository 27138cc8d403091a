/*
 * Watches the canvas's Qt mouse, wheel and key events, converts positions to device pixels
 * measured from the canvas's device origin, and feeds them to the input_rules functions, passing
 * each ViewUpdates they return to the apply callback. Presses begin a drag and may set the move
 * cursor. Releases end it and report a click when the same button went down on the canvas and
 * comes up inside it, and double-click events also report a double click. Handled events are
 * accepted and stop at the filter; keys and buttons the view does not use go on to the canvas and
 * its parents.
 */
#include "view/qt/canvas_input.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/qt/virtual_keys.h"
#include "view/qt/image_canvas.h"

namespace vexlor {

namespace {

// Wheel deltas are summed over all canvases: a notch begun over one view may end over another.
int canvasWheelRemainder = 0;

// Only the three buttons the view knows map to a MouseButton; nullopt makes OnMouse hand the event
// back unhandled.
std::optional<MouseButton> ViewButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return std::nullopt;
  }
}

}  // namespace

CanvasInput::CanvasInput(ImageCanvas* canvas, ImageViewModel& model, ApplyUpdates apply,
                         ReportClick report)
    : canvas_(canvas), model_(model), apply_(std::move(apply)), report_(std::move(report)) {
  // Every move stores the pointer position, not only the moves of a drag.
  canvas_->setMouseTracking(true);
  canvas_->installEventFilter(this);
}

bool CanvasInput::eventFilter(QObject* watched, QEvent* event) {
  // Events of any other object pass through untouched.
  if (watched != canvas_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    // Each cast matches the event class Qt delivers for the listed types.
    case QEvent::MouseMove: return OnMouse(static_cast<QMouseEvent&>(*event));
    case QEvent::Wheel: return OnWheel(static_cast<QWheelEvent&>(*event));
    case QEvent::KeyPress: return OnKey(static_cast<QKeyEvent&>(*event));
    default: return false;
  }
}

QPoint CanvasInput::StorePointer(QPointF logical) {
  const qreal ratio = canvas_->devicePixelRatioF();
  const QPointF origin = canvas_->DeviceOrigin();
  // Example: ratio 1.5, logical (10, 4), origin (0.5, 0): device (lround(14.5), lround(6)) = (15,
  // 6).
  const QPoint device(int(std::lround(logical.x() * ratio - origin.x())),
                      int(std::lround(logical.y() * ratio - origin.y())));
  model_.SetMousePosition(device.x(), device.y());
  return device;
}

bool CanvasInput::OnMouse(QMouseEvent& event) {
  const QPoint at = StorePointer(event.position());
  if (event.type() == QEvent::MouseMove) {
    // Every move goes to DragTo; outside a drag it returns kViewUnchanged, which the apply
    // callback may receive.
    apply_(DragTo(model_, drag_, at.x(), at.y()));
    event.accept();
    return true;
  }
  // Other buttons (back, forward) are left to the window.
  const std::optional<MouseButton> button = ViewButton(event.button());
  if (!button) return false;
  switch (event.type()) {
    case QEvent::MouseButtonPress: ButtonDown(*button, event.button(), at); break;
    case QEvent::MouseButtonDblClick:
      // Qt sends this in place of the second press of a double click.
      ButtonDown(*button, event.button(), at);
      if (*button == MouseButton::Left) report_(ViewClick::LeftDoubleClick);
      if (*button == MouseButton::Right) report_(ViewClick::RightDoubleClick);
      break;
    // Only MouseButtonRelease reaches here, since moves returned above.
    default: ButtonUp(*button, event.button(), event); break;
  }
  event.accept();
  return true;
}

void CanvasInput::ButtonDown(MouseButton button, Qt::MouseButton qtButton, QPoint at) {
  // The canvas takes the focus so that later key presses reach OnKey through this filter.
  canvas_->setFocus(Qt::MouseFocusReason);
  // Recorded even when BeginDrag refuses, so a button pressed during another button's drag still
  // counts as a click on its release inside the canvas.
  pressed_ |= qtButton;
  if (!BeginDrag(model_, drag_, button, at.x(), at.y())) return;
  // The move cursor is not set while the parent's cursor is blank.
  if (ShowsMoveCursor(model_, button) && !PointerHidden()) canvas_->setCursor(Qt::SizeAllCursor);
}

void CanvasInput::ButtonUp(MouseButton button, Qt::MouseButton qtButton, const QMouseEvent& event) {
  // Back to the arrow, or to whatever cursor the window shows.
  if (EndDrag(model_, drag_, button)) canvas_->unsetCursor();
  const bool pressedHere = pressed_.testFlag(qtButton);
  // Cleared whether or not the release counts, so the next release of this button needs a new
  // press on the canvas.
  pressed_ &= ~Qt::MouseButtons(qtButton);
  // A release outside the canvas, or of a button not pressed on it, ends the drag but reports no
  // click.
  if (!pressedHere || !canvas_->rect().contains(event.position().toPoint())) return;
  if (button == MouseButton::Left) report_(ViewClick::LeftClick);
  if (button == MouseButton::Right) report_(ViewClick::RightClick);
}

bool CanvasInput::PointerHidden() const {
  const QWidget* parent = canvas_->parentWidget();
  return parent != nullptr && parent->cursor().shape() == Qt::BlankCursor;
}

bool CanvasInput::OnWheel(QWheelEvent& event) {
  StorePointer(event.position());
  // The shared remainder lets the small deltas of high-resolution wheels add up over several
  // events.
  const int notches = TakeWheelNotches(canvasWheelRemainder, event.angleDelta().y());
  // Nothing is applied until a whole notch has built up.
  if (notches != 0) {
    apply_(ApplyCanvasWheel(model_, notches, event.modifiers().testFlag(Qt::ControlModifier)));
  }
  event.accept();
  return true;
}

// Keys the canvas does not use go on to the container and the window.
bool CanvasInput::OnKey(QKeyEvent& event) {
  const std::optional<std::int32_t> key = VirtualKeyCode(event);
  // A key without a virtual-key code is not the canvas's either.
  if (!key) return false;
  const std::optional<ViewUpdates> updates = ApplyCanvasKey(model_, *key);
  if (!updates) return false;
  apply_(*updates);
  event.accept();
  return true;
}

}  // namespace vexlor
