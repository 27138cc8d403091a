/*
 * Runs the Open and Save dialogs. Show asks PrepareFileDialog, using the shared memory, for the
 * folder, the name, the filter rows and the first row. It hands these to the runner as a
 * FileDialogRequest, then passes the answer's path and row to FinishSaveDialog or
 * FinishOpenDialog, which give the path returned. RunToolkitFileDialog is the default runner. It
 * builds a QFileDialog from the request, can narrow the list to runnable files, and reads back the
 * chosen path and row.
 */
#include "windows/qt/file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <algorithm>

#include "windows/file_patterns.h"

namespace vexlor {

namespace {

// Folders and the files the user may run. (The file model's own Executable filter would also
// hide every file that is readable or writable.)
class ProgramsOnly : public QSortFilterProxyModel {
 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Without a file system model underneath, nothing can be judged, so every row is shown.
    if (files == nullptr) return true;
    // Rows are judged by the entry in column 0 under the same parent, which is the file itself.
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }
};

// "*.*" matches only names with a dot on Linux; the row that stands for all files lists every
// file, so the dialog's file list takes "*" behind it (the row keeps its text).
void ListEveryFileUnderAllFiles(QFileDialog& dialog) {
  // When the dialog has no such model, or the row is not exactly "*.*", the patterns are left
  // alone, so every other row keeps its own patterns.
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (files != nullptr && files->nameFilters() == QStringList{QStringLiteral("*.*")}) {
    files->setNameFilters({QStringLiteral("*")});
  }
}

}  // namespace

// Filters are added in the request's order, so the index of a row in `filters` is the row number
// that goes in and comes back out.
FileDialogAnswer RunToolkitFileDialog(const FileDialogRequest& request, QWidget* parent) {
  QFileDialog dialog(parent, QString::fromStdString(request.title),
                     QString::fromStdString(request.folder));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters;
  for (const std::string& filter : request.nameFilters) filters << QString::fromStdString(filter);
  dialog.setNameFilters(filters);
  // The dialog takes the filter as a child of its own.
  if (request.programsOnly) dialog.setProxyModel(new ProgramsOnly);
  // An index outside the rows leaves the row the dialog chose itself.
  if (request.filterIndex >= 0 && request.filterIndex < filters.size()) {
    dialog.selectNameFilter(filters[request.filterIndex]);
  }
  ListEveryFileUnderAllFiles(dialog);
  // Picking a row sets the list's patterns anew, so the "*" replacement has to be made again after
  // each pick, not only once at the start.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog] { ListEveryFileUnderAllFiles(dialog); });
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  // Cancelling, or accepting with nothing selected, gives the default answer: path "" and row 0.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  FileDialogAnswer answer;
  answer.path = dialog.selectedFiles().front().toStdString();
  // indexOf gives -1 when the selected filter text is among none of the rows; std::max turns that
  // into row 0.
  answer.row = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
  return answer;
}

FileDialogAnswer FileDialogs::OpenFileDialog(const std::string& title, std::string_view path,
                                             std::string_view pattern, int filterIndex,
                                             QWidget* parent) {
  return Show(false, title, path, pattern, filterIndex, parent);
}

FileDialogAnswer FileDialogs::OpenProgramDialog(const std::string& title, std::string_view folder,
                                                QWidget* parent) {
  // The folder goes in as the path, and -1 lets PrepareFileDialog pick the row from the default
  // file's extension.
  return Show(false, title, folder, kProgramPattern, -1, parent, true);
}

FileDialogAnswer FileDialogs::SaveFileDialog(const std::string& title, std::string_view path,
                                             std::string_view pattern, int filterIndex,
                                             QWidget* parent) {
  return Show(true, title, path, pattern, filterIndex, parent);
}

FileDialogAnswer FileDialogs::Show(bool save, const std::string& title, std::string_view path,
                                   std::string_view pattern, int filterIndex, QWidget* parent,
                                   bool programsOnly) {
  // The memory is shared by Open and Save, so one dialog's setup can depend on an earlier one in
  // the same run.
  const FileDialogSetup setup = PrepareFileDialog(memory_, path, pattern, filterIndex);
  FileDialogRequest request;
  request.save = save;
  request.title = title;
  request.folder = setup.folder;
  request.fileName = setup.fileName;
  request.nameFilters = ToolkitNameFilters(setup.filter);
  request.filterIndex = setup.filterIndex;
  request.programsOnly = programsOnly;
  // This is RunToolkitFileDialog unless SetRunner replaced it.
  FileDialogAnswer answer = runner_(request, parent);
  // A cancelled answer still goes through the Finish step, with an empty path.
  answer.path = save ? FinishSaveDialog(memory_, answer.path, pattern, answer.row)
                     : FinishOpenDialog(memory_, answer.path, answer.row);
  return answer;
}

}  // namespace vexlor
