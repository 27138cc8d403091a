/*
 * Asks for one line of text through QInputDialog::getText, modal to `parent`.
 */
#include "windows/qt/input_box.h"

#include <QInputDialog>

namespace vexlor {

std::string AskText(const std::string& title, const std::string& prompt,
                    const std::string& proposal, QWidget* parent) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(parent, QString::fromStdString(title), QString::fromStdString(prompt),
                            QLineEdit::Normal, QString::fromStdString(proposal), &accepted);
  // A cancel returns "", the same as accepting an empty line, so callers cannot tell the two
  // apart.
  return accepted ? text.toStdString() : std::string();
}

}  // namespace vexlor
