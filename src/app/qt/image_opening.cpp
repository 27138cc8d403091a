#include "app/qt/image_opening.h"

#include <optional>

#include "app/qt/animation_playback.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/view_refresh.h"
#include "app/start_file_prefetch.h"
#include "files/paths.h"
#include "imaging/current_rotation.h"
#include "imaging/exif_orientation.h"
#include "imaging/loading.h"
#include "platform/file_io.h"
#include "view/qt/image_view.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"
#include "windows/qt/window_raise.h"

namespace vexlor {

ImageOpening::ImageOpening(AppState& state, MainWindow& window, ViewRefresh& views,
                           AnimationPlayback& animation, ImageLoader& loader,
                           StartFilePrefetch* prefetch, NeighbourPrefetching* neighbours)
    : state_(state),
      window_(window),
      views_(views),
      animation_(animation),
      loader_(loader),
      prefetch_(prefetch),
      neighbours_(neighbours) {}

Image* ImageOpening::LoadImageFile(const std::string& path) {
  if (prefetch_ != nullptr) {
    StartFilePrefetch* prefetch = prefetch_;
    prefetch_ = nullptr;
    StartFileLoad early = prefetch->Take(path, state_.tempFiles);
    // A start file the worker could not load is not loaded a second time.
    if (early.loaded && !early.record) return nullptr;
    if (early.loaded) {
      loader_.LoadedImage() = std::move(*early.record);
      return loader_.LoadedImage().Image.get();
    }
  }
  if (neighbours_ != nullptr) {
    if (std::optional<LoadedImageRecord> ready = neighbours_->Take(path)) {
      loader_.LoadedImage() = std::move(*ready);
      return loader_.LoadedImage().Image.get();
    }
  }
  return loader_.LoadImageFile(path);
}

bool ImageOpening::OpenImageFile(const std::string& path) {
  bool result = false;
  if (!path.empty() && IsExistingFile(path)) {
    Image* image = LoadImageFile(path);
    RestoreFromMinimized(window_, state_.mainWindowShown, window_.Placement().maximized);
    if (image != nullptr) {
      MakeImageCurrent();
      // The file's own orientation: turned before the one refresh below.
      if (const int turns = ReadExifRotation(path); turns > 0) {
        RotateCurrent(state_.currentImage, turns, true);
      }
      state_.settings.last_path = FolderPart(state_.currentImage.Path);
      if (state_.mainWindowShown) views_.SuspendWindowRedraw(true);
      views_.RefreshWindowView();
      window_.View().SmartFit();
      views_.UpdateStatusBar();
      views_.UpdateTitle();
      if (state_.mainWindowShown) views_.SuspendWindowRedraw(false);
      RaiseAfterOpen(window_, state_.mainWindowShown, state_.fullscreenActive);
      views_.RefreshFullscreenView();
      result = true;
    }
  }
  state_.navigation.openedByNavigation = false;
  return result;
}

void ImageOpening::MakeImageCurrent() {
  CurrentImageRecord& current = state_.currentImage;
  if (current.HasImage()) {
    animation_.Stop();
    ReleaseCurrentImage(current);
  }
  LoadedImageRecord& loaded = loader_.LoadedImage();
  current.Path = loaded.Path;
  current.Width = loaded.Width;
  current.Height = loaded.Height;
  current.FullWidth = loaded.FullWidth;
  current.FullHeight = loaded.FullHeight;
  current.Shrunk = loaded.Shrunk;
  current.FullImage = std::move(loaded.FullImage);
  current.FileDate = loaded.FileDate;
  current.SourceBytes = std::move(loaded.SourceBytes);
  current.RotatedImages[0] = std::move(loaded.Image);
  current.FrameCount = current.HasImage() ? current.Image()->FrameCount() : 0;
  current.Animated = current.FrameCount >= 2;
  current.Rotation = 0;
  current.SavedRotation = 0;
  animation_.StartCurrent();
  views_.NoteNewImage();
  NoteShownFile(state_.history, state_.navigation, current.Path);
}

void ImageOpening::ShowOpenError(const std::string& path) {
  ShowMessage(MessageKind::Warning, "Vexlor", "Could not load image:\n" + path,
              state_.mainWindowShown ? &window_ : nullptr);
}

void ImageOpening::OpenDropped(const std::vector<std::string>& paths,
                               const std::function<void()>& openDialog) {
  if (paths.empty()) return;
  const std::string path = MakeAbsolutePath(paths.front(), "");
  if (IsExistingFolder(path)) {
    state_.settings.last_path = FolderWithSeparator(path);
    openDialog();
    return;
  }
  if (!OpenImageFile(path)) ShowOpenError(path);
}

}  // namespace vexlor
