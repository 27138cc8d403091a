/*
 * Renames the shown file to a name chosen in the Save dialog. A target of the same format is moved
 * to the new name. Another format is written there as a new file and the old one is deleted.
 * Either way Follow points the current record, title, status bar and folder list at the target. A
 * pasted image has no file to rename and goes to Save As instead.
 */
#include "app/qt/renaming.h"

#include "app/qt/saving.h"
#include "app/qt/view_refresh.h"
#include "files/folder_files.h"
#include "imaging/save_image.h"
#include "platform/file_moves.h"
#include "text/file_extension.h"
#include "text/image_extensions.h"
#include "windows/file_patterns.h"
#include "windows/qt/file_dialog.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"

namespace vexlor {

void Renaming::RenameCB() {
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage()) return;
  if (current.Path.empty()) {
    saving_.SaveAs();
    return;
  }
  const std::string target =
      dialogs_.SaveFileDialog("Rename", current.Path, SavePatterns(), -1, &window_).path;
  if (target.empty()) return;
  // The full target path is stored, not only its folder.
  state_.settings.last_path = target;
  if (SameFormatExtensions(PathExtension(current.Path), PathExtension(target))) {
    Rename(target);
  } else {
    Convert(target);
  }
}

void Renaming::Rename(const std::string& target) {
  CurrentImageRecord& current = state_.currentImage;
  // An existing file at the target is not replaced: the move fails and a warning is shown.
  if (!MoveFileNoReplace(current.Path, target)) {
    ShowMessage(MessageKind::Warning, "Vexlor",
                "Could not rename:\n" + current.Path + "\nto:\n" + target, &window_);
    return;
  }
  Follow(target);
  // A move does not write the image, so a rotation made in the viewer is not yet in the file.
  if (current.Rotation != 0) {
    ShowMessage(MessageKind::Information, "Vexlor",
                "File renamed.\n\nNote: Custom rotation not yet saved.", &window_);
  }
}

void Renaming::Convert(const std::string& target) {
  CurrentImageRecord& current = state_.currentImage;
  const SaveOutcome outcome = SaveCurrentImageTo(current, target);
  if (!IsSaved(outcome)) {
    saving_.ShowSaveError(target);
    return;
  }
  // The old file is removed only after the new one was written.
  DeleteFilePermanently(current.Path);
  NoteSavedTo(current, target, outcome);
  Follow(target);
}

void Renaming::Follow(const std::string& target) {
  state_.currentImage.Path = target;
  views_.UpdateTitle();
  views_.UpdateStatusBar();
  FolderScanOptions options;
  options.loadWebpViaDwebp = state_.settings.load_webp_via_dwebp != 0;
  // The folder list is rescanned around the new name, taking the dwebp setting.
  RefreshFolderFiles(state_.folderFiles, target, true, options);
}

}  // namespace vexlor
