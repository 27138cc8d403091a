/*
 * Turns each ShownChanges into work on the views. Apply bumps a generation counter for each new
 * image and holds window repaints while the window view, status bar and title are updated. It then
 * refreshes the fullscreen view and restarts animation playback. Each view remembers the
 * generation and variant it last received, so it is handed the image again only when one of them
 * differs; a change within the same generation keeps the zoom. A new image with a first-view
 * rendering is drawn from that rendering until the view asks for the real image through
 * SwitchWindowViewToImage.
 */
#include "app/qt/view_refresh.h"

#include <QCoreApplication>

#include "app/qt/after_first_paint.h"
#include "app/qt/animation_playback.h"
#include "view/qt/image_view.h"
#include "view/view_model.h"
#include "windows/qt/main_window.h"

namespace vexlor {

void ViewRefresh::Apply(const ShownChanges& changes) {
  if (changes.newImage) {
    ++imageGeneration_;
    // The player lets go of the old image before anything paints again.
    animation_.Stop();
  }
  const bool image = changes.newImage || changes.turned;
  const bool facts = changes.newImage || changes.fileFacts;
  // Repaints are held only once the window has been shown, and only for image or file-fact
  // changes; a frame change alone repaints without suspending.
  const bool suspend = state_.mainWindowShown && (image || facts);
  if (suspend) SuspendWindowRedraw(true);
  if (image) RefreshWindowView();
  if (changes.newImage && state_.shown.Current().HasImage()) window_.View().SmartFit();
  if (image || facts) UpdateStatusBar();
  if (facts) UpdateTitle();
  if (suspend) SuspendWindowRedraw(false);
  // The fullscreen view is refreshed after the window's repaints are turned back on.
  if (image) RefreshFullscreenView();
  if (changes.frame) RepaintViews();
  // Each later frame comes back through Apply with only frame set, which reaches RepaintViews
  // alone.
  if (changes.newImage) animation_.StartCurrent([this] { Apply({.frame = true}); });
}

void ViewRefresh::RefreshWindowView() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) {
    window_.View().Reset();
    ForgetWindowView();
    return;
  }
  // Only a new generation uses the first view; the same image turned goes to the branch below and
  // is handed its rotated variant.
  if (imageGeneration_ != windowViewGeneration_ && current.FirstViewImage) {
    ShowFirstView(current);
    return;
  }
  const Image* variant = current.ShownImage();
  // Example: a turn keeps the generation but changes the variant, so sameImage is true and the
  // view keeps its zoom. A new image differs in generation, so sameImage is false.
  if (imageGeneration_ != windowViewGeneration_ || variant != windowViewVariant_) {
    const bool sameImage = imageGeneration_ == windowViewGeneration_;
    window_.View().SetViewImage(variant, sameImage);
    windowViewGeneration_ = imageGeneration_;
    windowViewVariant_ = variant;
    // A turn while the first view's rendering was drawn: the window view lets go of it here.
    if (current.FirstViewImage) state_.shown.ForgetFirstView();
  }
  window_.View().FocusCanvas();
}

void ViewRefresh::ShowFirstView(const CurrentImageRecord& current) {
  // Odd rotations (1 or 3 quarter turns) swap width and height, so a 4000x3000 image turned once
  // is laid out as 3000x4000.
  const bool turned = current.Rotation % 2 != 0;
  ShownImage& shown = state_.shown;
  window_.View().SetViewImage(
      turned ? current.Height : current.Width, turned ? current.Width : current.Height,
      current.FirstViewImage.get(), [this] { return SwitchWindowViewToImage(); }, false);
  windowViewGeneration_ = imageGeneration_;
  windowViewVariant_ = current.FirstViewImage.get();
  window_.View().FocusCanvas();
  // The image itself is made once the rendering is on the screen; when it is, the event loop
  // wakes for an idle pass, where work that waited for it (the neighbours' decodes) begins.
  if (current.PendingImage) {
    RunAfterFirstPaint(window_, [&shown] {
      shown.StartPendingImage([] {
        // Queues an empty call on the event loop from the worker thread; its only effect is to
        // wake the loop for an idle pass.
        if (QCoreApplication* loop = QCoreApplication::instance())
          QMetaObject::invokeMethod(
              loop, [] {}, Qt::QueuedConnection);
      });
    });
  }
}

const Image* ViewRefresh::SwitchWindowViewToImage() {
  const Image* image = state_.shown.Current().ShownImage();
  // Without an image the view goes on drawing the rendering.
  if (image == nullptr || image->IsEmpty()) return image;
  windowViewVariant_ = image;
  state_.shown.ForgetFirstView();
  return image;
}

void ViewRefresh::RefreshFullscreenView() {
  if (fullscreenView_ == nullptr) return;
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) {
    fullscreenView_->Reset();
    return;
  }
  const Image* variant = current.ShownImage();
  if (imageGeneration_ == fullscreenViewGeneration_) {
    fullscreenView_->SetViewImage(variant, true);
  } else {
    fullscreenView_->SetViewImage(variant, false);
    if (ShowsSmartFitInFullscreen(current.Path)) {
      fullscreenView_->SmartFit();
    } else {
      fullscreenView_->ZoomToFit();
    }
  }
  fullscreenViewGeneration_ = imageGeneration_;
  fullscreenView_->FocusCanvas();
}

void ViewRefresh::RepaintViews() {
  window_.View().ImageChangedInPlace();
  if (fullscreenView_ != nullptr) fullscreenView_->ImageChangedInPlace();
}

void ViewRefresh::SetFullscreenView(ImageView* view) {
  fullscreenView_ = view;
  // A new fullscreen view has shown nothing yet.
  fullscreenViewGeneration_ = 0;
  RefreshFullscreenView();
}

void ViewRefresh::ForgetWindowView() {
  windowViewGeneration_ = 0;
  windowViewVariant_ = nullptr;
}

void ViewRefresh::SuspendWindowRedraw(bool on) { window_.setUpdatesEnabled(!on); }

void ViewRefresh::UpdateTitle() { window_.UpdateTitle(state_.shown.Current()); }

void ViewRefresh::UpdateStatusBar() { window_.UpdateStatusBar(state_.shown.Current()); }

void ViewRefresh::ShowTitleMessage(const std::string& text) { window_.ShowTitleMessage(text); }

void ViewRefresh::ToggleStatusbar() {
  // Flips between 0 and 1; any non-zero value counts as shown.
  state_.settings.show_statusbar = state_.settings.show_statusbar != 0 ? 0 : 1;
  window_.SetStatusBarShown(state_.settings.show_statusbar != 0);
  if (state_.shown.Current().HasImage()) window_.View().FocusCanvas();
}

ImageView& ViewRefresh::CurrentView() {
  return fullscreenView_ != nullptr ? *fullscreenView_ : window_.View();
}

}  // namespace vexlor
