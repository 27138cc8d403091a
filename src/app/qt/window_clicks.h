#pragma once
// The mouse events the event loop acts on in the viewer's windows: the release of the right
// button shows the right-click menu, and a left double click toggles fullscreen (with no image
// shown, a double click on the window opens the Open dialog instead).

#include <memory>

#include "app/shown_image.h"
#include "settings/app_settings.h"

class QWidget;

namespace vexlor {

class CommandHost;
class Fullscreen;
class MainWindow;
class WindowMouseEvents;

class WindowClicks {
 public:
  WindowClicks(const AppSettings& settings, const ShownImage& shown, MainWindow& window,
               CommandHost& commands, Fullscreen& fullscreen);
  ~WindowClicks();
  WindowClicks(const WindowClicks&) = delete;
  WindowClicks& operator=(const WindowClicks&) = delete;

  // Sets the right-click menu's entries for the moment and tells which popup fits.
  int PrepareContextMenu();
  void ShowContextMenu();
  // A left double click in `window`, or on the container of an image view.
  void DoubleClick(QWidget* window);

 private:
  const AppSettings& settings_;
  const ShownImage& shown_;
  MainWindow& window_;
  CommandHost& commands_;
  Fullscreen& fullscreen_;
  std::unique_ptr<WindowMouseEvents> mouseEvents_;
};

}  // namespace vexlor
