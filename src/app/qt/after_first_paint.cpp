#include "app/qt/after_first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace vexlor {

namespace {

// Watches the application's events for the window's first paint; deletes itself after.
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QWidget& window, std::function<void()> work)
      : QObject(&window), window_(&window), work_(std::move(work)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || fired_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    fired_ = true;
    qApp->removeEventFilter(this);
    // Queued, so that it runs after the whole window is painted and on the screen.
    QTimer::singleShot(0, this, [this] {
      const std::function<void()> work = std::move(work_);
      deleteLater();
      work();
    });
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> work_;
  bool fired_ = false;
};

}  // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> work) {
  new FirstPaintWatch(window, std::move(work));
}

}  // namespace vexlor
