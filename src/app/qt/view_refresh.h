#pragma once
// What the views, the status bar and the title show of the current image. The views only
// borrow the image; a view is given the image again only when the image or its rotated
// variant changed since it last showed it.

#include <cstdint>
#include <string>

#include "app/qt/app_state.h"

namespace vexlor {

class Image;
class ImageView;
class MainWindow;

class ViewRefresh {
 public:
  ViewRefresh(AppState& state, MainWindow& window) : state_(state), window_(window) {}

  // A new current image: every view shows it as a new image, not as a new rotation.
  void NoteNewImage() { ++imageGeneration_; }
  // The window view shows the current image; keeps the zoom for a new rotation of the same
  // image.
  void RefreshWindowView();
  // Shows the current image in the fullscreen view (while fullscreen is active): a new image
  // at 100 % for drawings and icons, fitted to the display for everything else; a new
  // rotation of the same image keeps the zoom.
  void RefreshFullscreenView(ImageView& fullscreenView);
  // The same for the fullscreen view set below; nothing while there is none.
  void RefreshFullscreenView();
  // The fullscreen view while fullscreen is active; null otherwise.
  void SetFullscreenView(ImageView* view) { fullscreenView_ = view; }
  // Entering fullscreen: the fullscreen view has shown nothing yet.
  void ForgetFullscreenView() { fullscreenViewForgotten_ = true; }
  // The current image's pixels changed in place (an animation's next frame): the window view
  // and, while fullscreen is active, the fullscreen view draw them again.
  void RedrawFrame();
  // The window view lets go of the image (exit).
  void ForgetWindowView();

  // While on, the window and its children do not repaint; turning it off repaints them once.
  void SuspendWindowRedraw(bool on);
  void UpdateTitle();
  void UpdateStatusBar();
  void ShowTitleMessage(const std::string& text);
  void ToggleStatusbar();
  // The fullscreen view while fullscreen is active, else the window view.
  ImageView& CurrentView();

 private:
  AppState& state_;
  MainWindow& window_;
  // Which image each view shows: the image (counted per NoteNewImage, since a new image may
  // reuse an old one's address) and the rotated variant.
  std::uint64_t imageGeneration_ = 0;
  std::uint64_t windowViewGeneration_ = 0;
  const Image* windowViewVariant_ = nullptr;
  std::uint64_t fullscreenViewGeneration_ = 0;
  const Image* fullscreenViewVariant_ = nullptr;
  bool fullscreenViewForgotten_ = true;
  ImageView* fullscreenView_ = nullptr;
};

}  // namespace vexlor
