/*
 * Keeps each field's text and appearance in this record and builds the Qt widgets from them on
 * demand. Create counts the fields and shows the bar, and Show makes one label per field and fills
 * it through ApplyField. Hide deletes the widget tree but keeps the texts. SetField always updates
 * the record and touches a label only while the bar is shown, so calls made while hidden still
 * take effect on the next Show.
 */
#include "windows/qt/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vexlor {

std::unique_ptr<StatusBar> StatusBar::Create(QWidget* window, std::span<const int> widths) {
  int count = 0;
  // Counting stops at the first zero width, at the end of the span or at kMaxFields: widths {100,
  // kIgnore, 0, 50} give 2 fields.
  while (count < int(widths.size()) && count < kMaxFields && widths[std::size_t(count)] != 0) {
    ++count;
  }
  if (count == 0) return nullptr;
  std::unique_ptr<StatusBar> bar(new StatusBar(window, count, widths));
  bar->Show();
  return bar;
}

StatusBar::StatusBar(QWidget* window, int fieldCount, std::span<const int> widths)
    : window_(window), fieldCount_(fieldCount) {
  for (int i = 0; i < fieldCount; ++i) widths_[std::size_t(i)] = widths[std::size_t(i)];
}

StatusBar::~StatusBar() { Hide(); }

void StatusBar::Show() {
  // A second Show keeps the bar already built, and with the parent window gone (the QPointer is
  // null) nothing is built.
  if (Shown() || window_ == nullptr) return;
  bar_ = new QWidget(window_);
  bar_->setObjectName("StatusBar");
  auto* layout = new QHBoxLayout(bar_);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  for (int i = 0; i < fieldCount_; ++i) {
    auto* label = new QLabel(bar_);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(0);
    // The Ignored horizontal policy keeps a long text from widening its label, so only the layout
    // sets the widths.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels_[std::size_t(i)] = label;
    const int width = widths_[std::size_t(i)];
    // kIgnore fields share what is left with stretch 1; every other width is fixed, and a negative
    // one becomes 0.
    if (width == kIgnore) {
      layout->addWidget(label, 1);
    } else {
      label->setFixedWidth(std::max(width, 0));
      layout->addWidget(label, 0);
    }
    ApplyField(i);
  }
  // The height comes from the layout's size hint, and Height reports it only while the bar is
  // shown.
  height_ = bar_->sizeHint().height();
  bar_->show();
}

void StatusBar::Hide() {
  if (!Shown()) return;
  // Deleting the parent widget deletes the labels with it, so the raw label pointers are cleared
  // just after.
  delete bar_.data();
  bar_ = nullptr;
  labels_.fill(nullptr);
}

QLabel* StatusBar::FieldLabel(int index) const {
  if (!Shown() || index < 0 || index >= fieldCount_) return nullptr;
  return labels_[std::size_t(index)];
}

void StatusBar::SetField(int index, const std::string& text, int appearance) {
  if (index < 0 || index >= fieldCount_) return;
  texts_[std::size_t(index)] = text;
  if (appearance != kIgnore) appearance_[std::size_t(index)] = appearance;
  if (Shown()) ApplyField(index);
}

void StatusBar::ClearAll(int appearance) {
  for (int i = 0; i < fieldCount_; ++i) SetField(i, std::string(), appearance);
}

void StatusBar::ApplyField(int index) {
  QLabel* label = labels_[std::size_t(index)];
  const int appearance = appearance_[std::size_t(index)];
  label->setText(QString::fromStdString(texts_[std::size_t(index)]));
  Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
  if (appearance & kCentred) alignment = Qt::AlignCenter;
  // Right alignment is checked last, so a field with both kCentred and kRightAligned is
  // right-aligned.
  if (appearance & kRightAligned) alignment = Qt::AlignVCenter | Qt::AlignRight;
  label->setAlignment(alignment);
  if (appearance & kBorderless) {
    label->setFrameStyle(QFrame::NoFrame);
  } else {
    label->setFrameStyle(QFrame::Panel |
                         ((appearance & kRaised) ? QFrame::Raised : QFrame::Sunken));
  }
}

}  // namespace vexlor
