/*
 * Deletes the shown file and moves through its folder's file list, which is kept in the shared
 * state. The list is refreshed for the path before anything is removed, and the cursor steps on
 * from there. After the next file opens, the list is refreshed again for that file. By default the
 * confirm hook asks a Yes/No question and the Shift hook reads the live keyboard modifiers.
 */
#include "app/qt/deleting.h"

#include <QGuiApplication>

#include "app/qt/image_opening.h"
#include "app/qt/view_refresh.h"
#include "files/folder_files.h"
#include "files/paths.h"
#include "platform/file_moves.h"
#include "platform/qt/file_trash.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"
#include "windows/qt/window_raise.h"

namespace vexlor {

Deleting::Deleting(AppState& state, MainWindow& window, ViewRefresh& views, ImageOpening& opening)
    : state_(state),
      window_(window),
      views_(views),
      opening_(opening),
      confirm_([this](const std::string& path) {
        const std::string text =
            "Are you sure you want to permanently delete \"" + FilePart(path) + "\"?";
        return AskQuestion("Delete File", text, &window_) == QuestionAnswer::Yes;
      }),
      shiftHeld_(
          [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; }) {}

void Deleting::DeleteCurrentFile(bool permanent) {
  // No image, or a pasted image with an empty path, leaves nothing to delete.
  if (!state_.shown.Current().HasImage() || state_.shown.Current().Path.empty()) return;
  const std::string path = state_.shown.Current().Path;
  const FolderScanOptions options{};
  RefreshFolderFiles(state_.folderFiles, path, false, options);
  // Shift turns even a plain Delete into a permanent one, which then asks first.
  if (shiftHeld_()) permanent = true;
  // A No leaves both the file and the view as they were.
  if (permanent && !confirm_(path)) return;
  if (!(permanent ? DeleteFilePermanently(path) : RecycleFile(path))) {
    // The desktop's trash has no error dialog of its own: without this the key would seem to
    // do nothing.
    const std::string what = permanent ? "Could not delete:\n" : "Could not move to the trash:\n";
    ShowMessage(MessageKind::Warning, "Vexlor", what + path, &window_);
    return;
  }

  FolderFiles& files = state_.folderFiles;
  // The list was read before the removal and still counts the deleted file, so fewer than two
  // names means no other file is left.
  if (files.names.size() < 2) {
    ShowNothing();
  } else {
    // Steps past the deleted file and wraps at the end: with 5 names and the cursor at 4, it goes
    // to (4 + 1) % 5 = 0.
    files.cursor = (files.cursor + 1) % int(files.names.size());
    const std::string next = files.PathAt(std::size_t(files.cursor));
    if (opening_.OpenImageFile(next)) {
      RefreshFolderFiles(files, state_.shown.Current().Path, true, options);
    } else {
      // A next file that fails to open gives an empty window rather than the deleted image.
      ShowNothing();
    }
  }
  BringToFront(window_, false);
}

// Forget drops the shown image, and the views are updated from what it returns.
void Deleting::ShowNothing() { views_.Apply(state_.shown.Forget()); }

}  // namespace vexlor
