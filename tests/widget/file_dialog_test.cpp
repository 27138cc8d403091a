/*
 * Widget tests for RunToolkitFileDialog, which shows the toolkit's QFileDialog for a
 * FileDialogRequest and returns the chosen path and filter row. The dialog runs its own modal
 * loop, so each test first queues a callback with WhenTheDialogOpens. That callback inspects or
 * drives the dialog, then accepts or rejects it so the call returns. TakeDismissedDialogs is
 * called before a test to drop earlier records, and afterwards to check or clear what was closed.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "modal_guard.h"
#include "support/temp_dir.h"
#include "windows/qt/file_dialog.h"

namespace vexlor::testing {
namespace {

// Runs `act` on the toolkit's file dialog as soon as it is open.
void WhenTheDialogOpens(std::function<void(QFileDialog&)> act) {
  // A zero-delay single shot runs once control reaches an event loop, here the dialog's own modal
  // loop, so the dialog is already the active modal widget. Anything else active is left
  // untouched.
  QTimer::singleShot(0, qApp, [act = std::move(act)] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      act(*dialog);
    }
  });
}

// Builds an open request with two filter rows and filterIndex 1, so "All Files" is preselected.
FileDialogRequest OpenRequest(const std::string& folder) {
  FileDialogRequest request;
  request.title = "Open";
  request.folder = folder;
  request.nameFilters = {"Images (*.png *.jpg)", "All Files (*.*)"};
  request.filterIndex = 1;
  return request;
}

TEST(ToolkitFileDialog, ShowsTheRowsAndGivesBackTheFileAndTheRowChosen) {
  TakeDismissedDialogs();
  const TempDir dir;
  const std::uint8_t bytes[] = {1, 2, 3};
  const std::string file = dir.Write("a.png", bytes);
  QString title, selectedAtFirst, folder;
  QStringList rows;
  bool openMode = false;
  WhenTheDialogOpens([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    rows = dialog.nameFilters();
    selectedAtFirst = dialog.selectedNameFilter();
    folder = dialog.directory().absolutePath();
    openMode = dialog.acceptMode() == QFileDialog::AcceptOpen;
    // Row 0 and the file are picked before accepting, so the answer must report row 0 and the
    // file's path.
    dialog.selectNameFilter(rows.value(0));
    dialog.selectFile(QString::fromStdString(file));
    static_cast<QDialog&>(dialog).accept();  // as the OK button does
  });
  // The folder is passed with a trailing slash, while the dialog reports its absolute path without
  // one.
  const FileDialogAnswer answer = RunToolkitFileDialog(OpenRequest(dir.path() + "/"), nullptr);

  EXPECT_EQ(title.toStdString(), "Open");
  EXPECT_EQ(rows, (QStringList{"Images (*.png *.jpg)", "All Files (*.*)"}));
  EXPECT_EQ(selectedAtFirst.toStdString(), "All Files (*.*)");
  EXPECT_EQ(folder.toStdString(), dir.path());
  EXPECT_TRUE(openMode);
  EXPECT_EQ(answer.path, file);
  EXPECT_EQ(answer.row, 0);
  EXPECT_TRUE(TakeDismissedDialogs().empty());
}

TEST(ToolkitFileDialog, TheSaveDialogReplacesAFileWithoutAsking) {
  TakeDismissedDialogs();
  const TempDir dir;
  const std::uint8_t bytes[] = {1, 2, 3};
  const std::string existing = dir.Write("old.png", bytes);
  FileDialogRequest request = OpenRequest(dir.path() + "/");
  request.save = true;
  request.title = "Save As";
  // fileName prefills the name box. The test accepts at once, so the answer's row is the
  // preselected row 1.
  request.fileName = "old.png";
  QString nameShown;
  WhenTheDialogOpens([&](QFileDialog& dialog) {
    nameShown = dialog.selectedFiles().value(0);
    // The file exists: replacing it is not asked about.
    static_cast<QDialog&>(dialog).accept();
  });
  const FileDialogAnswer answer = RunToolkitFileDialog(request, nullptr);
  EXPECT_EQ(nameShown.toStdString(), existing);
  EXPECT_EQ(answer.path, existing);
  EXPECT_EQ(answer.row, 1);
  EXPECT_TRUE(TakeDismissedDialogs().empty());
}

TEST(ToolkitFileDialog, ACancelledDialogGivesNoPath) {
  TakeDismissedDialogs();
  const TempDir dir;
  // A rejected dialog must give back an empty path.
  WhenTheDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
  const FileDialogAnswer answer = RunToolkitFileDialog(OpenRequest(dir.path() + "/"), nullptr);
  EXPECT_EQ(answer.path, "");
}

// The files each row of the Open dialog lists, in row order: the row that names all files also
// lists a file without an extension, which "*.*" alone would not on Linux.
TEST(ToolkitFileDialog, TheAllFilesRowListsFilesWithoutAnExtension) {
  const TempDir dir;
  const std::uint8_t bytes[] = {1, 2, 3};
  dir.Write("a.png", bytes);
  dir.Write("README", bytes);
  dir.Write("notes.txt", bytes);
  std::vector<std::string> listed;
  QString rowShown;
  WhenTheDialogOpens([&](QFileDialog& dialog) {
    // The dialog's own file model and type combo are found by type and object name. If either is
    // missing the dialog is rejected, listed stays short and the size check fails.
    const auto* files = dialog.findChild<QFileSystemModel*>();
    if (files == nullptr) return dialog.reject();
    const QModelIndex folder = files->index(QString::fromStdString(dir.path()));
    const std::pair<QString, int> rows[] = {{"Images (*.png *.jpg)", 1}, {"All Files (*.*)", 3}};
    for (const auto& [row, expected] : rows) {
      // As the user picks the row in the list of types.
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      if (types == nullptr) return dialog.reject();
      types->setCurrentIndex(types->findText(row));
      // Setting the index alone does not apply the filter, so the activation signals are emitted
      // as a user pick would emit them.
      emit types->activated(types->currentIndex());
      emit types->textActivated(row);
      QElapsedTimer clock;
      clock.start();
      // The model fills asynchronously, so events are pumped until the expected count appears or 3
      // seconds pass.
      while (files->rowCount(folder) < expected && clock.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QStringList names;
      for (int i = 0; i < files->rowCount(folder); ++i) {
        names << files->index(i, 0, folder).data().toString();
      }
      // Names are sorted and joined with spaces so each row's listing compares as one string.
      names.sort();
      listed.push_back(names.join(' ').toStdString());
    }
    rowShown = dialog.selectedNameFilter();
    dialog.reject();
  });
  RunToolkitFileDialog(OpenRequest(dir.path() + "/"), nullptr);
  EXPECT_EQ(rowShown.toStdString(), "All Files (*.*)");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "a.png");
  EXPECT_EQ(listed[1], "README a.png notes.txt");
  TakeDismissedDialogs();
}

// The program chooser of Open With lists folders and the files the user may run, nothing else.
TEST(ToolkitFileDialog, TheProgramDialogListsFoldersAndProgramsOnly) {
  namespace fs = std::filesystem;
  const TempDir dir;
  const std::uint8_t bytes[] = {'#', '!'};
  // Only tool is owner-executable. With the folder, the model holds 3 entries, of which only the
  // folder and the program should pass the filter.
  fs::permissions(dir.Write("tool", bytes), fs::perms::owner_all);
  fs::permissions(dir.Write("picture.png", bytes), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dir.File("folder"));
  QStringList listed;
  int allFiles = 0;
  WhenTheDialogOpens([&](QFileDialog& dialog) {
    const auto* files = dialog.findChild<QFileSystemModel*>();
    // The programs-only filter lives in the dialog's proxy model. The source model still counts
    // all three entries, while the proxy's rows are what the user sees.
    const QAbstractProxyModel* proxy = dialog.proxyModel();
    if (files == nullptr || proxy == nullptr) return dialog.reject();
    const QModelIndex folder = files->index(QString::fromStdString(dir.path()));
    QElapsedTimer clock;
    clock.start();
    while (files->rowCount(folder) < 3 && clock.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    allFiles = files->rowCount(folder);
    // The folder index has to be mapped into the proxy before its rows can be read.
    const QModelIndex shown = proxy->mapFromSource(folder);
    for (int row = 0; row < proxy->rowCount(shown); ++row) {
      listed << proxy->index(row, 0, shown).data().toString();
    }
    dialog.reject();
  });
  FileDialogRequest request = OpenRequest(dir.path() + "/");
  request.title = "Open With";
  request.nameFilters = {"Programs (*)"};
  request.filterIndex = 0;
  request.programsOnly = true;
  const FileDialogAnswer answer = RunToolkitFileDialog(request, nullptr);

  EXPECT_EQ(allFiles, 3);
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"folder", "tool"}));
  EXPECT_EQ(answer.path, "");
  // The wait for the folder's files may outlast the modal guard, which then closes the dialog.
  TakeDismissedDialogs();
}

}  // namespace
}  // namespace vexlor::testing
