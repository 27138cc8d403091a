/*
 * Wraps QMessageBox for the two kinds of box: a message with an icon chosen by kind and an OK
 * button, and a question with Yes, No and Cancel. Each box runs modally and waits.
 */
#include "windows/qt/message_box.h"

#include <QMessageBox>

namespace vexlor {

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
  }
  // Reached only for a value outside the three kinds; the box then has no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessage(MessageKind kind, const std::string& title, const std::string& text,
                 QWidget* parent) {
  QMessageBox box(IconOf(kind), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

QuestionAnswer AskQuestion(const std::string& title, const std::string& text, QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // Escape counts as Cancel.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return QuestionAnswer::Yes;
    case QMessageBox::No: return QuestionAnswer::No;
    // Cancel, and any other result such as closing the box, counts as Cancel.
    default: return QuestionAnswer::Cancel;
  }
}

}  // namespace vexlor
