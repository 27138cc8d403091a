#include "app/qt/image_opening.h"

#include <optional>

#include "app/qt/animation_playback.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/view_refresh.h"
#include "app/start_file_prefetch.h"
#include "files/paths.h"
#include "imaging/current_rotation.h"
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

std::optional<LoadedImage> ImageOpening::Load(const std::string& path) {
  if (prefetch_ != nullptr) {
    StartFilePrefetch* prefetch = prefetch_;
    prefetch_ = nullptr;
    StartFileLoad early = prefetch->Take(path, state_.tempFiles);
    // A start file the worker could not load is not loaded a second time.
    if (early.loaded) return std::move(early.record);
  }
  if (neighbours_ != nullptr) {
    if (std::optional<LoadedImage> ready = neighbours_->Take(path)) return ready;
  }
  return loader_.Load(path);
}

bool ImageOpening::OpenImageFile(const std::string& path) {
  std::optional<LoadedImage> loaded = path.empty() ? std::nullopt : Load(path);
  // Asked only when nothing loaded: a file that is there but does not open still brings the
  // window back for the message that follows.
  const bool exists = loaded || IsExistingFile(path);
  if (exists) RestoreFromMinimized(window_, state_.mainWindowShown, window_.Placement().maximized);
  if (loaded) {
    const int turns = loaded->OrientationTurns;
    MakeImageCurrent(std::move(*loaded));
    // The file's own orientation: turned before the one refresh below.
    if (turns > 0) RotateCurrent(state_.currentImage, turns, true);
    state_.settings.last_path = FolderPart(state_.currentImage.Path);
    if (state_.mainWindowShown) views_.SuspendWindowRedraw(true);
    views_.RefreshWindowView();
    window_.View().SmartFit();
    views_.UpdateStatusBar();
    views_.UpdateTitle();
    if (state_.mainWindowShown) views_.SuspendWindowRedraw(false);
    RaiseAfterOpen(window_, state_.mainWindowShown, state_.fullscreenActive);
    views_.RefreshFullscreenView();
  }
  state_.navigation.openedByNavigation = false;
  return loaded.has_value();
}

void ImageOpening::MakeImageCurrent(LoadedImage loaded) {
  CurrentImageRecord& current = state_.currentImage;
  if (current.HasImage()) {
    animation_.Stop();
    ReleaseCurrentImage(current);
  }
  TakeLoadedImage(current, loaded);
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
