#pragma once
// The Open and Save dialogs: the toolkit's file dialog with the program's filter rows, the
// memory both share for the run, and the row the user had selected read back. Whatever shows
// the dialog is a FileDialogRunner, so that tests answer without a dialog on screen.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/file_dialogs.h"

class QWidget;

namespace vexlor {

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string folder;    // an existing folder ending in a separator, or "" for the current one
  std::string fileName;  // the name shown in the name box, possibly ""
  std::vector<std::string> nameFilters;  // one text per row, "PNG (*.png)"
  int filterIndex = 0;                   // the row selected at first
  bool programsOnly = false;             // list only files the user may run (and folders)
};

struct FileDialogAnswer {
  std::string path;  // "" when cancelled
  int row = 0;       // the row selected when the dialog closed
};

using FileDialogRunner =
    std::function<FileDialogAnswer(const FileDialogRequest& request, QWidget* parent)>;

// Shows the toolkit's dialog, modal to `parent` (may be null). The Save dialog does not ask
// before replacing a file; the Open dialog takes only an existing file.
FileDialogAnswer RunToolkitFileDialog(const FileDialogRequest& request, QWidget* parent);

class FileDialogs {
 public:
  FileDialogs() : runner_(RunToolkitFileDialog) {}

  // `filterIndex` below 0 picks the row from the default file's extension. The answer's path
  // is "" when cancelled; a Save path gets the selected row's extension when it has none.
  FileDialogAnswer OpenFileDialog(const std::string& title, std::string_view path,
                                  std::string_view pattern, int filterIndex, QWidget* parent);
  // The Open dialog for a program (kProgramPattern), listing only files the user may run.
  FileDialogAnswer OpenProgramDialog(const std::string& title, std::string_view folder,
                                     QWidget* parent);
  FileDialogAnswer SaveFileDialog(const std::string& title, std::string_view path,
                                  std::string_view pattern, int filterIndex, QWidget* parent);

  const FileDialogMemory& Memory() const { return memory_; }
  void SetRunner(FileDialogRunner runner) { runner_ = std::move(runner); }

 private:
  FileDialogAnswer Show(bool save, const std::string& title, std::string_view path,
                        std::string_view pattern, int filterIndex, QWidget* parent,
                        bool programsOnly = false);

  FileDialogMemory memory_;
  FileDialogRunner runner_;
};

}  // namespace vexlor
