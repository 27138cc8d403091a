#include "app/qt/view_refresh.h"

#include "view/qt/image_view.h"
#include "view/view_model.h"
#include "windows/qt/main_window.h"

namespace vexlor {

void ViewRefresh::RefreshWindowView() {
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage()) {
    ForgetWindowView();
    return;
  }
  const Image* variant = current.ShownImage();
  if (imageGeneration_ != windowViewGeneration_ || variant != windowViewVariant_) {
    const bool sameImage = imageGeneration_ == windowViewGeneration_;
    window_.View().SetViewImage(variant, sameImage);
    windowViewGeneration_ = imageGeneration_;
    windowViewVariant_ = variant;
  }
  window_.View().FocusCanvas();
}

void ViewRefresh::RefreshFullscreenView(ImageView& fullscreenView) {
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage()) return;
  if (fullscreenViewForgotten_) {
    fullscreenViewGeneration_ = 0;
    fullscreenViewVariant_ = nullptr;
    fullscreenViewForgotten_ = false;
  }
  const Image* variant = current.ShownImage();
  if (imageGeneration_ == fullscreenViewGeneration_) {
    fullscreenView.SetViewImage(variant, true);
  } else {
    fullscreenView.SetViewImage(variant, false);
    if (ShowsSmartFitInFullscreen(current.Path)) {
      fullscreenView.SmartFit();
    } else {
      fullscreenView.ZoomToFit();
    }
  }
  fullscreenViewGeneration_ = imageGeneration_;
  fullscreenViewVariant_ = variant;
  fullscreenView.FocusCanvas();
}

void ViewRefresh::RefreshFullscreenView() {
  if (fullscreenView_ != nullptr) RefreshFullscreenView(*fullscreenView_);
}

void ViewRefresh::RedrawFrame() {
  window_.View().ImageChangedInPlace();
  if (fullscreenView_ != nullptr) fullscreenView_->ImageChangedInPlace();
}

void ViewRefresh::ForgetWindowView() {
  windowViewGeneration_ = 0;
  windowViewVariant_ = nullptr;
}

void ViewRefresh::SuspendWindowRedraw(bool on) { window_.setUpdatesEnabled(!on); }

void ViewRefresh::UpdateTitle() { window_.UpdateTitle(state_.currentImage); }

void ViewRefresh::UpdateStatusBar() { window_.UpdateStatusBar(state_.currentImage); }

void ViewRefresh::ShowTitleMessage(const std::string& text) { window_.ShowTitleMessage(text); }

void ViewRefresh::ToggleStatusbar() {
  state_.settings.show_statusbar = state_.settings.show_statusbar != 0 ? 0 : 1;
  window_.SetStatusBarShown(state_.settings.show_statusbar != 0);
  if (state_.currentImage.HasImage()) window_.View().FocusCanvas();
}

ImageView& ViewRefresh::CurrentView() {
  return fullscreenView_ != nullptr ? *fullscreenView_ : window_.View();
}

}  // namespace vexlor
