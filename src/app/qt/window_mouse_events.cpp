/*
 * Filters mouse events for the whole application and hands right-button releases and left double
 * clicks to two listeners, each queued to run after the widget has handled the event. Propagation
 * to parents is recognised by matching the type, the timestamp and an ancestor relation against
 * the last event reported. Each event therefore reaches a listener once.
 */
#include "app/qt/window_mouse_events.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "view/qt/image_view.h"

namespace vexlor {

WindowMouseEvents::WindowMouseEvents(Listener onRightButtonReleased, Listener onLeftDoubleClick)
    : onRightButtonReleased_(std::move(onRightButtonReleased)),
      onLeftDoubleClick_(std::move(onLeftDoubleClick)) {
  qApp->installEventFilter(this);
}

WindowMouseEvents::~WindowMouseEvents() {
  // qApp is checked because the application object may no longer exist when this is destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

namespace {

bool IsInsideImageView(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (qobject_cast<const ImageView*>(widget) != nullptr) return true;
  }
  return false;
}

}  // namespace

bool WindowMouseEvents::IsPropagated(QWidget* receiver, const QEvent& event) {
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  // Example: a release first seen by a button is recorded. When its parent frame is offered the
  // same type and timestamp, the frame is an ancestor of the button, so the event counts as
  // propagated.
  const bool propagated = lastReceiver_ && int(event.type()) == lastType_ &&
                          mouse.timestamp() == lastTimestamp_ &&
                          receiver->isAncestorOf(lastReceiver_);
  if (!propagated) {
    lastReceiver_ = receiver;
    lastType_ = int(event.type());
    lastTimestamp_ = mouse.timestamp();
  }
  return propagated;
}

bool WindowMouseEvents::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) ||
      !watched->isWidgetType()) {
    return false;
  }
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  const Listener& listener =
      type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton
          ? onRightButtonReleased_
      : type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton
          ? onLeftDoubleClick_
          : Listener();
  if (!listener) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (IsPropagated(receiver, *event)) return false;
  // An image view reports its own double clicks (and its margin's pairs of single clicks).
  if (type == QEvent::MouseButtonDblClick && IsInsideImageView(receiver)) return false;
  // Reported after the widget has had the event, as a message the loop reads next.
  QWidget* window = receiver->window();
  QMetaObject::invokeMethod(
      this,
      [listener, guard = QPointer<QWidget>(window)] {
        // The window may be destroyed before the queued call runs; the guard then drops the
        // report.
        if (guard) listener(guard);
      },
      Qt::QueuedConnection);
  return false;
}

}  // namespace vexlor
