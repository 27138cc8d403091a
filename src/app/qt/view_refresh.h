#pragma once
// What the views, the status bar and the title show of the image shown. Apply is the one
// place a change to the shown image reaches them. The views only borrow the image; a view is
// given the image again only when the image or its rotated variant changed since it last
// showed it.

#include <cstdint>
#include <string>

#include "app/qt/app_state.h"

namespace vexlor {

class AnimationPlayback;
class Image;
class ImageView;
class MainWindow;

class ViewRefresh {
 public:
  ViewRefresh(AppState& state, MainWindow& window, AnimationPlayback& animation)
      : state_(state), window_(window), animation_(animation) {}

  // Refreshes what `changes` touched, in this order: the window view, the fit of a new image,
  // the status bar, the title, the fullscreen view, and the playback of a new image.
  void Apply(const ShownChanges& changes);

  // The fullscreen view while fullscreen is active (it shows the image shown at once, as a new
  // image: 100 % for drawings and icons, fitted to the display for everything else); null
  // when it ends.
  void SetFullscreenView(ImageView* view);
  // The window view lets go of the image (exit).
  void ForgetWindowView();

  // The title and the status bar show the image's facts again after a message of their own.
  void UpdateTitle();
  void UpdateStatusBar();
  void ShowTitleMessage(const std::string& text);
  void ToggleStatusbar();
  // The fullscreen view while fullscreen is active, else the window view.
  ImageView& CurrentView();

 private:
  // While on, the window and its children do not repaint; turning it off repaints them once.
  void SuspendWindowRedraw(bool on);
  // The window view shows the image; keeps the zoom for a new rotation of the same image.
  void RefreshWindowView();
  // The window view shows a new image drawn from its first view's rendering for now.
  void ShowFirstView(const CurrentImageRecord& current);
  // The image the window view asks for once its first view's rendering has too few pixels;
  // when there is one, the view draws it from now on and the rendering is freed.
  const Image* SwitchWindowViewToImage();
  // The fullscreen view shows the image; a new rotation of the same image keeps the zoom.
  void RefreshFullscreenView();
  // The pixels of the image shown changed in place.
  void RepaintViews();

  AppState& state_;
  MainWindow& window_;
  AnimationPlayback& animation_;
  // Which image each view shows: the image (counted per new image, since a new image may
  // reuse an old one's address) and the rotated variant.
  std::uint64_t imageGeneration_ = 0;
  std::uint64_t windowViewGeneration_ = 0;
  const Image* windowViewVariant_ = nullptr;
  std::uint64_t fullscreenViewGeneration_ = 0;
  ImageView* fullscreenView_ = nullptr;
};

}  // namespace vexlor
