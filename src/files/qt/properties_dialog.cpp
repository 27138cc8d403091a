/*
 * Gathers a file's facts and shows them in a Qt dialog: ReadFileFacts adds size and dates to the
 * given path and pixel size, and ShowPropertiesDialog lays out the rows that FilePropertyRows
 * makes from those facts above a Close button.
 */
#include "files/qt/properties_dialog.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vexlor {

namespace {

std::string DateText(const QDateTime& time) {
  // A time Qt cannot report, such as a birth time the file system does not keep, gives an empty
  // string rather than text.
  if (!time.isValid()) return {};
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

}  // namespace

FileFacts ReadFileFacts(const std::string& path, int width, int height) {
  FileFacts facts;
  facts.path = path;
  facts.width = width;
  facts.height = height;
  const QFileInfo info(QString::fromStdString(path));
  // A missing file keeps its byte count and both dates at their defaults, so only the path and
  // pixel size are filled.
  if (!info.exists()) return facts;
  facts.bytes = std::uint64_t(info.size());
  facts.modified = DateText(info.lastModified());
  facts.created = DateText(info.birthTime());
  return facts;
}

QDialog* ShowPropertiesDialog(const FileFacts& facts, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  // Closing deletes the dialog, so a caller must not use the returned pointer once the dialog has
  // closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromStdString(PropertiesTitle(facts.path)));
  auto* form = new QFormLayout;
  for (const PropertyRow& row : FilePropertyRows(facts)) {
    auto* value = new QLabel(QString::fromStdString(row.value));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QString::fromStdString(row.label + ":"), value);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The Close button has the reject role, so its click arrives as rejected and closes the dialog.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  dialog->show();
  return dialog;
}

}  // namespace vexlor
