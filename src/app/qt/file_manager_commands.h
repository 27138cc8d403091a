#pragma once
// Show in Folder and File Properties: the desktop's file manager shows the shown file in its
// folder or its properties. When no file manager answers, the folder is opened with the
// desktop's default handler, and the viewer shows a properties dialog of its own.

#include <QDBusConnection>
#include <functional>
#include <string>

#include "app/shown_image.h"
#include "files/file_properties.h"
#include "platform/qt/file_manager.h"

namespace vexlor {

class MainWindow;

class FileManagerCommands {
 public:
  // The bus the file manager is asked on (the session bus).
  using Bus = std::function<QDBusConnection()>;
  // Opens a folder with the desktop's default handler.
  using OpenFolder = std::function<void(const std::string& folder)>;
  // Shows the viewer's own properties dialog.
  using ShowOwnProperties = std::function<void(const FileFacts& facts)>;

  FileManagerCommands(const ShownImage& shown, MainWindow& window);

  void ExplorerCB() { ShowInFolder(shown_.Current().Path); }
  void PropertiesCB() { ShowFileProperties(shown_.Current().Path); }
  // False for an empty path; true when the file manager or the fallback took it.
  bool ShowInFolder(const std::string& path);
  bool ShowFileProperties(const std::string& path);

  void SetBus(Bus bus) { bus_ = std::move(bus); }
  void SetOpenFolder(OpenFolder open) { openFolder_ = std::move(open); }
  void SetShowOwnProperties(ShowOwnProperties show) { showOwnProperties_ = std::move(show); }

 private:
  bool Ask(FileManagerRequest request, const std::string& path);

  const ShownImage& shown_;
  MainWindow& window_;
  Bus bus_;
  OpenFolder openFolder_;
  ShowOwnProperties showOwnProperties_;
};

}  // namespace vexlor
