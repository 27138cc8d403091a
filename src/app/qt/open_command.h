#pragma once
// The Open command: the Open dialog in the folder of the last file, and the chosen file shown.

#include "app/qt/app_state.h"

namespace vexlor {

class FileDialogs;
class ImageOpening;
class MainWindow;

class OpenCommand {
 public:
  OpenCommand(AppState& state, MainWindow& window, ImageOpening& opening, FileDialogs& dialogs)
      : state_(state), window_(window), opening_(opening), dialogs_(dialogs) {}

  // OpenCB: a file that does not open gives the message "Could not load image:".
  void Run();

 private:
  AppState& state_;
  MainWindow& window_;
  ImageOpening& opening_;
  FileDialogs& dialogs_;
  // The row last chosen in the dialog.
  int filterRow_ = 0;
};

}  // namespace vexlor
