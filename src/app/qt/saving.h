#pragma once
// Save and Save As: the shown image written to its own file or to one chosen in the Save
// dialog, then shown as that file.

#include <functional>
#include <string>

#include "app/qt/app_state.h"
#include "windows/qt/message_box.h"

namespace vexlor {

class FileDialogs;
class MainWindow;
class ViewRefresh;

class Saving {
 public:
  // Asks the question of Save for a format it does not write; tests answer it themselves.
  using Question = std::function<QuestionAnswer(const std::string& text)>;

  Saving(AppState& state, MainWindow& window, ViewRefresh& views, FileDialogs& dialogs);

  // SaveCB: to the shown file; a pasted image or a format not written goes to Save As.
  void Save();
  // SaveAsCB: to a file chosen in the Save dialog.
  void SaveAs();
  void ShowSaveError(const std::string& path);

  void SetQuestion(Question question) { question_ = std::move(question); }

 private:
  // Writes the image to `target` with "Saving…" in the status bar; on success the target is
  // the shown file. False when nothing was written.
  bool SaveTo(const std::string& target);

  AppState& state_;
  MainWindow& window_;
  ViewRefresh& views_;
  FileDialogs& dialogs_;
  Question question_;
  // Set by a Yes to the question about a format Save does not write: from then on Save goes
  // straight to Save As for such files.
  bool alwaysSaveAsForUnsupported_ = false;
};

}  // namespace vexlor
