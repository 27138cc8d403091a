/*
 * Writes the shown image to a file. Save uses the image's own path when its extension can be
 * written. A pasted image goes to Save As, and so does an unwritable format once the user agrees.
 * Save As asks for a target in the Save dialog and may preset a format row. Both end in SaveTo,
 * which shows a status text, writes the image and on success makes the target the shown file and
 * rescans its folder. The question function can be replaced.
 */
#include "app/qt/saving.h"

#include <QDir>

#include "app/qt/view_refresh.h"
#include "files/folder_files.h"
#include "files/paths.h"
#include "imaging/looks_like_graphic.h"
#include "imaging/save_image.h"
#include "text/file_extension.h"
#include "text/image_extensions.h"
#include "windows/file_patterns.h"
#include "windows/qt/file_dialog.h"
#include "windows/qt/main_window.h"

namespace vexlor {

Saving::Saving(AppState& state, MainWindow& window, ViewRefresh& views, FileDialogs& dialogs)
    : state_(state),
      window_(window),
      views_(views),
      dialogs_(dialogs),
      question_([this](const std::string& text) { return AskQuestion("Vexlor", text, &window_); }) {
}

void Saving::Save() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) return;
  if (current.Path.empty()) {
    SaveAs();
    return;
  }
  const std::string_view extension = PathExtension(current.Path);
  if (IsSavableExtension(extension)) {
    const std::string path = current.Path;
    if (!SaveTo(path)) ShowSaveError(path);
    return;
  }
  // Once answered Yes, the question is never asked again by this object. After a No nothing is
  // saved, and the next Save asks again.
  if (!alwaysSaveAsForUnsupported_) {
    const std::string text =
        "File type not supported: " + std::string(extension) + "\n\nSave as another file?";
    if (question_(text) == QuestionAnswer::Yes) alwaysSaveAsForUnsupported_ = true;
  }
  if (alwaysSaveAsForUnsupported_) SaveAs();
}

void Saving::SaveAs() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) return;
  std::string defaultPath = current.Path;
  if (defaultPath.empty()) defaultPath = state_.settings.last_path;
  // The default path is the shown path, else the last path saved to, else the home folder.
  if (defaultPath.empty()) defaultPath = FolderWithSeparator(QDir::homePath().toStdString());
  int row = -1;
  if (current.Path.empty() || !IsSavableExtension(PathExtension(current.Path))) {
    // A row is preset only for a pasted image or an unwritable format: PNG when the image looks
    // like a graphic, otherwise JPEG; -1 leaves the dialog's own choice.
    row = LooksLikeGraphic(*current.Image()) ? kSaveRowPng : kSaveRowJpeg;
  }
  const std::string target =
      dialogs_.SaveFileDialog("Save As", defaultPath, SavePatterns(), row, &window_).path;
  if (target.empty()) return;
  // Only the folder is kept for the next Save As.
  state_.settings.last_path = FolderPart(target);
  if (!SaveTo(target)) ShowSaveError(target);
}

bool Saving::SaveTo(const std::string& target) {
  StatusBar& bar = window_.Bar();
  bar.SetField(0, kSavingStatusText, StatusBar::kIgnore);
  // Seen before the work starts: the full-size copy of a shrunk image may still be decoding.
  if (QWidget* shown = bar.Bar()) shown->repaint();
  const SaveOutcome outcome = SaveCurrentImageTo(state_.shown.Current(), target);
  if (!IsSaved(outcome)) {
    // Rewriting the status bar removes the saving text, which would otherwise stay after a
    // failure.
    views_.UpdateStatusBar();
    return false;
  }
  // Only a successful save makes the target the shown file.
  views_.Apply(state_.shown.SavedAs(target, outcome));
  const FolderScanOptions options{};
  RefreshFolderFiles(state_.folderFiles, target, true, options);
  return true;
}

void Saving::ShowSaveError(const std::string& path) {
  ShowMessage(MessageKind::Warning, "Vexlor", SaveErrorText(path), &window_);
}

}  // namespace vexlor
