/*
 * Shows a modal dialog built from link markup. The text is parsed, measured on widgets that are
 * never shown, and laid out by LayOutLinkBox; then labels, link labels and an OK button are placed
 * at the computed rectangles. The dialog lives on the stack, so exec blocks until it closes, and
 * the child widgets created with new are deleted along with it.
 */
#include "about/qt/link_message_box.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "about/link_box_layout.h"
#include "about/link_markup.h"
#include "about/qt/link_label.h"

namespace vexlor {

namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Natural sizes in the application's default font, measured on widgets that are never shown.
LinkBoxMeasures Measure(const std::vector<MarkupLine>& lines) {
  LinkBoxMeasures measures;
  // The label starts with non-empty text so its height gives the line height even if the first
  // line is empty.
  QLabel label("Vexlor");
  measures.lineHeight = label.sizeHint().height();
  for (const MarkupLine& line : lines) {
    // Empty lines measure 0 wide so they add no width, but they still take a line height in the
    // layout.
    if (line.label.empty()) {
      measures.labelWidths.push_back(0);
      continue;
    }
    label.setText(ToQString(line.label));
    measures.labelWidths.push_back(label.sizeHint().width());
  }
  const QPushButton ok("OK");
  measures.okWidth = ok.sizeHint().width();
  measures.okHeight = ok.sizeHint().height();
  return measures;
}

QRect RectOf(const BoxRect& rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

}  // namespace

void LinkMessageBox(const std::string& title, const std::string& text, QWidget* parent) {
  const std::vector<MarkupLine> lines = ParseLinkMarkup(text);
  const LinkBoxLayout layout = LayOutLinkBox(lines, Measure(lines));

  QDialog box(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box.setObjectName("linkMessageBox");
  box.setWindowTitle(ToQString(title));
  box.setFixedSize(layout.width, layout.height);
  // layout.lines holds one rectangle per parsed line, so index i matches in both vectors.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MarkupLine& line = lines[i];
    if (line.isLink) {
      auto* link = new LinkLabel(ToQString(line.label), ToQString(line.address), &box);
      link->setGeometry(RectOf(layout.lines[i]));
    } else if (!line.label.empty()) {
      auto* label = new QLabel(ToQString(line.label), &box);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      label->setGeometry(RectOf(layout.lines[i]));
    }
  }
  auto* ok = new QPushButton("OK", &box);
  ok->setDefault(true);
  ok->setGeometry(RectOf(layout.button));
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  ok->setFocus();
  // Modal: the parent takes no input until the box is closed.
  box.exec();
  // Activation returns to the parent once the modal loop has ended.
  if (parent != nullptr) parent->activateWindow();
}

}  // namespace vexlor
