/*
 * A QLabel that shows plain text in blue under a pointing cursor, underlines itself while hovered,
 * and opens its stored address when the left button is released over it.
 */
#include "about/qt/link_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace vexlor {

LinkLabel::LinkLabel(const QString& label, const QString& address, QWidget* parent)
    : QLabel(label, parent), address_(address) {
  // Plain text keeps a label that contains markup from being shown as rich text.
  setTextFormat(Qt::PlainText);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(colours);
  setCursor(Qt::PointingHandCursor);
  setToolTip(address);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the label opens the address, so dragging off before release cancels; the
  // base handler runs either way.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    QDesktopServices::openUrl(QUrl(address_, QUrl::TolerantMode));
  }
  QLabel::mouseReleaseEvent(event);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  SetUnderlined(true);
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  SetUnderlined(false);
  QLabel::leaveEvent(event);
}

void LinkLabel::SetUnderlined(bool underlined) {
  QFont shape = font();
  shape.setUnderline(underlined);
  setFont(shape);
}

}  // namespace vexlor
