#include "app/qt/first_paint_warm_up.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/start_trace.h"

namespace vexlor {

void WarmUpFirstPaint(QWidget& window) {
  TraceStartPoint("warm-up begins");
  window.winId();
  QImage scratch(256, 32, QImage::Format_RGB32);
  QPainter painter(&scratch);
  painter.setFont(window.font());
  painter.drawText(0, 24, QStringLiteral("0123456789 x .,-KBMGbytes Vexlor"));
  TraceStartPoint("warm-up ends");
}

}  // namespace vexlor
