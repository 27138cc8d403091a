#pragma once
// Fullscreen: the current image on the display of the main window, in a borderless window of
// the fullscreen colour above all others, and (with "FillAllDisplays") every other display
// covered by a plain window of that colour. The main window stays open underneath.

#include <QPointer>
#include <QRect>
#include <cstdint>
#include <vector>

#include "app/shown_image.h"
#include "settings/app_settings.h"

namespace vexlor {

class CommandHost;
class FullscreenWindow;
class ImageView;
class MainWindow;
class SlideshowPlayback;
class ViewRefresh;

class Fullscreen {
 public:
  Fullscreen(const AppSettings& settings, const ShownImage& shown, MainWindow& window,
             ViewRefresh& views, CommandHost& commands, SlideshowPlayback& slides);
  ~Fullscreen();
  Fullscreen(const Fullscreen&) = delete;
  Fullscreen& operator=(const Fullscreen&) = delete;

  void Enter();
  void Leave();
  // FullscreenCB: nothing without an image; otherwise leaves when active, else enters.
  void Toggle();
  // A left double click: leaves when active; otherwise, for the main window only, enters with
  // an image and shows the Open dialog without one.
  void ToggleByDoubleClick(bool fromMainWindow);
  // The fullscreen colour changed: the current display's window and the view take it.
  void SetColour(std::uint32_t colour);

  bool Active() const { return active_; }
  // Null while fullscreen is not active.
  ImageView* View() const { return view_; }
  // One slot per display, in display order; null for a display that is not covered.
  const std::vector<QPointer<FullscreenWindow>>& Windows() const { return windows_; }
  int CurrentDisplay() const { return currentDisplay_; }

 private:
  const AppSettings& settings_;
  const ShownImage& shown_;
  MainWindow& window_;
  ViewRefresh& views_;
  CommandHost& commands_;
  SlideshowPlayback& slides_;
  bool active_ = false;
  std::vector<QPointer<FullscreenWindow>> windows_;
  int currentDisplay_ = 0;
  ImageView* view_ = nullptr;
  // The main window as it was on entering; it is put back so on leaving.
  QRect savedGeometry_;
  Qt::WindowStates savedState_;
};

}  // namespace vexlor
