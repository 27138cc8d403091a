/*
 * Every 100 ms a timer closes the active modal widget unless its kDrivenByTest property is true,
 * first recording its title and, for message boxes, text and icon; TakeDismissedDialogs hands the
 * records over and empties the store.
 */
#include "modal_guard.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace vexlor::testing {

namespace {

std::vector<DismissedDialog>& Dismissed() {
  static std::vector<DismissedDialog> dialogs;
  return dialogs;
}

void DismissModalDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal->property(kDrivenByTest).toBool()) return;
  DismissedDialog dialog{modal->windowTitle().toStdString(), {}, 0};
  if (const auto* box = qobject_cast<QMessageBox*>(modal)) {
    dialog.text = box->text().toStdString();
    dialog.icon = int(box->icon());
  }
  Dismissed().push_back(std::move(dialog));
  if (auto* asDialog = qobject_cast<QDialog*>(modal)) {
    asDialog->reject();
  } else {
    modal->close();
  }
}

}  // namespace

void StartModalGuard() {
  static QTimer* timer = nullptr;
  // Later calls return here, so only one timer polls.
  if (timer != nullptr) return;
  timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, &DismissModalDialog);
  timer->start(100);
}

std::vector<DismissedDialog> TakeDismissedDialogs() {
  std::vector<DismissedDialog> dialogs;
  // Swapping empties the store, so each record is returned once.
  dialogs.swap(Dismissed());
  return dialogs;
}

}  // namespace vexlor::testing
