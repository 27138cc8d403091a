#pragma once
// Rename: the shown file gets a name chosen in the Save dialog. A name of the same format moves
// the file; another format converts it, writing the image as the new file and removing the old.

#include <string>

#include "app/qt/app_state.h"

namespace vexlor {

class FileDialogs;
class MainWindow;
class Saving;
class ViewRefresh;

class Renaming {
 public:
  Renaming(AppState& state, MainWindow& window, ViewRefresh& views, FileDialogs& dialogs,
           Saving& saving)
      : state_(state), window_(window), views_(views), dialogs_(dialogs), saving_(saving) {}

  // RenameCB; a pasted image goes to Save As.
  void RenameCB();

 private:
  void Rename(const std::string& target);
  void Convert(const std::string& target);
  // The folder list takes the file's new name.
  void RefreshFolderList(const std::string& target);

  AppState& state_;
  MainWindow& window_;
  ViewRefresh& views_;
  FileDialogs& dialogs_;
  Saving& saving_;
};

}  // namespace vexlor
