/*
 * Shows the Open dialog in the last folder, or in the home folder when none is set, and opens the
 * chosen file, keeping its folder and the filter row for the next Open.
 */
#include "app/qt/open_command.h"

#include <QDir>

#include "app/qt/image_opening.h"
#include "files/paths.h"
#include "windows/file_patterns.h"
#include "windows/qt/file_dialog.h"
#include "windows/qt/main_window.h"

namespace vexlor {

void OpenCommand::Run() {
  std::string& lastPath = state_.settings.last_path;
  if (lastPath.empty()) lastPath = FolderWithSeparator(QDir::homePath().toStdString());
  const FileDialogAnswer chosen =
      dialogs_.OpenFileDialog("Open", lastPath, OpenImagePattern(), filterRow_,
                              state_.mainWindowShown ? &window_ : nullptr);
  // An empty answer leaves both the last path and the filter row as they were.
  if (chosen.path.empty()) return;
  lastPath = FolderPart(chosen.path);
  filterRow_ = chosen.row;
  if (!opening_.OpenImageFile(chosen.path)) opening_.ShowOpenError(chosen.path);
}

}  // namespace vexlor
