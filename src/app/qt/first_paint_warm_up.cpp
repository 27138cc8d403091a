#include "app/qt/first_paint_warm_up.h"

#include <QAccessible>
#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "platform/start_trace.h"

namespace vexlor {

namespace {

// The window's backing store at the window's size, painted once and handed to the (still
// unmapped) window: the shared memory, and the X server's copy of it, exist and are mapped in
// before the first real paint. Showing the window repaints all of it.
void PrepareBackingStore(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (store == nullptr) return;
  const QRect all(QPoint(), window.size());
  store->resize(all.size());
  store->beginPaint(all);
  if (QPaintDevice* device = store->paintDevice()) {
    QPainter fill(device);
    fill.fillRect(all, window.palette().window());
  }
  store->endPaint();
  store->flush(all);
}

}  // namespace

void WarmUpFirstPaint(QWidget& window) {
  TraceStartPoint("warm-up begins");
  window.winId();
  TraceStartPoint("native window made");
  // Showing sets the window's cursor; the first time, that loads it from the cursor theme.
  if (QWindow* handle = window.windowHandle()) handle->setCursor(window.cursor());
  TraceStartPoint("cursor set");
  QImage scratch(256, 32, QImage::Format_RGB32);
  QPainter painter(&scratch);
  painter.setFont(window.font());
  painter.drawText(0, 24, QStringLiteral("0123456789 x .,-KBMGbytes Vexlor"));
  painter.end();
  TraceStartPoint("glyphs drawn");
  PrepareBackingStore(window);
  TraceStartPoint("warm-up ends");
}

void StartAccessibility() {
  QAccessible::isActive();
  TraceStartPoint("accessibility asked");
}

}  // namespace vexlor
