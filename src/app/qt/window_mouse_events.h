#pragma once
// Mouse events the event loop acts on wherever they happen in a window: the release of the
// right button (the context menu) and a left double click. The toolkit hands an event that a
// widget leaves alone on to the widget's parents; each event is reported once, for the widget
// that received it first.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace vexlor {

class WindowMouseEvents : public QObject {
  Q_OBJECT

 public:
  // `window` is the top-level window of the widget that received the event.
  using Listener = std::function<void(QWidget* window)>;

  // Installs itself on the application.
  WindowMouseEvents(Listener onRightButtonReleased, Listener onLeftDoubleClick);
  ~WindowMouseEvents() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the event is one already reported, now offered to a parent of its first receiver.
  bool IsPropagated(QWidget* receiver, const QEvent& event);

  Listener onRightButtonReleased_;
  Listener onLeftDoubleClick_;
  QPointer<QWidget> lastReceiver_;
  int lastType_ = 0;
  quint64 lastTimestamp_ = 0;
};

}  // namespace vexlor
