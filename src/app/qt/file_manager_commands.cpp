/*
 * Each command first asks the file manager over the bus, giving it the absolute path and a new
 * startup id. It falls back only when that request returns false. The bus, the folder opener and
 * the viewer's own dialog are injectable hooks. They default to the session bus, QDesktopServices
 * and the properties dialog.
 */
#include "app/qt/file_manager_commands.h"

#include <QDesktopServices>
#include <QUrl>

#include "files/paths.h"
#include "files/qt/properties_dialog.h"
#include "windows/qt/main_window.h"

namespace vexlor {

FileManagerCommands::FileManagerCommands(const ShownImage& shown, MainWindow& window)
    : shown_(shown),
      window_(window),
      bus_([] { return QDBusConnection::sessionBus(); }),
      openFolder_([](const std::string& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
      }),
      showOwnProperties_(
          [this](const FileFacts& facts) { ShowPropertiesDialog(facts, &window_); }) {}

bool FileManagerCommands::ShowInFolder(const std::string& path) {
  if (path.empty()) return false;
  if (Ask(FileManagerRequest::ShowItems, path)) return true;
  // The fallback opens the folder that contains the file, not the file itself, and it is always
  // reported as taken.
  openFolder_(FolderPart(MakeAbsolutePath(path, "")));
  return true;
}

bool FileManagerCommands::ShowFileProperties(const std::string& path) {
  if (path.empty()) return false;
  if (Ask(FileManagerRequest::ShowItemProperties, path)) return true;
  const CurrentImageRecord& current = shown_.Current();
  // Pixel sizes are passed only when the path is the shown image's file; otherwise both are 0.
  const bool shown = current.HasImage() && current.Path == path;
  showOwnProperties_(ReadFileFacts(MakeAbsolutePath(path, ""), shown ? current.FullWidth : 0,
                                   shown ? current.FullHeight : 0));
  return true;
}

bool FileManagerCommands::Ask(FileManagerRequest request, const std::string& path) {
  return AskFileManager(bus_(), request, MakeAbsolutePath(path, ""), NewStartupId());
}

}  // namespace vexlor
