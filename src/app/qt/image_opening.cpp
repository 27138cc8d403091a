/*
 * Turns a path into the shown image. Load tries the start file's early decode once, then an image
 * a neighbour worker already decoded, then the loader. OpenImageFile brings the window back, shows
 * the result and records its folder as the last path. Show passes the image to the shown state,
 * notes it in the history and applies the resulting changes to every view. The loader calls
 * WindowViewArea at each load to learn the area a new image is first fitted into.
 */
#include "app/qt/image_opening.h"

#include <optional>

#include "app/qt/fullscreen.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/view_refresh.h"
#include "app/start_file_prefetch.h"
#include "files/paths.h"
#include "imaging/loading.h"
#include "platform/file_io.h"
#include "view/qt/image_view.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"
#include "windows/qt/window_raise.h"

namespace vexlor {

ImageOpening::ImageOpening(AppState& state, MainWindow& window, ViewRefresh& views,
                           ImageLoader& loader, StartFilePrefetch* prefetch,
                           NeighbourPrefetching* neighbours, const Fullscreen& fullscreen)
    : state_(state),
      window_(window),
      views_(views),
      loader_(loader),
      prefetch_(prefetch),
      neighbours_(neighbours),
      fullscreen_(fullscreen) {
  // The loader keeps this callback, which captures this object, so the object must outlive every
  // load the loader runs; the area is read when a load asks, not now.
  loader_.Environment().firstView = [this] { return WindowViewArea(); };
}

std::optional<DisplaySize> ImageOpening::WindowViewArea() const {
  // A hidden main window or fullscreen gives no area.
  if (!state_.mainWindowShown || fullscreen_.Active()) return std::nullopt;
  const ImageViewModel& model = window_.View().Model();
  return DisplaySize{model.ContainerWidth(), model.ContainerHeight()};
}

std::optional<LoadedImage> ImageOpening::Load(const std::string& path) {
  if (prefetch_ != nullptr) {
    // The pointer is cleared before Take, so only the first open, whatever path it names, can use
    // the early decode; every later open goes straight to the neighbours and the loader.
    StartFilePrefetch* prefetch = prefetch_;
    prefetch_ = nullptr;
    StartFileLoad early = prefetch->Take(path, state_.tempFiles);
    // A start file the worker could not load is not loaded a second time.
    if (early.loaded) return std::move(early.record);
  }
  if (neighbours_ != nullptr) {
    // A neighbour decoded earlier for this same path is used instead of decoding it again.
    if (std::optional<LoadedImage> ready = neighbours_->Take(path)) return ready;
  }
  return loader_.Load(path);
}

bool ImageOpening::OpenImageFile(const std::string& path) {
  std::optional<LoadedImage> loaded = path.empty() ? std::nullopt : Load(path);
  // Asked only when nothing loaded: a file that is there but does not open still brings the
  // window back for the message that follows.
  const bool exists = loaded || IsExistingFile(path);
  // The window is restored only for a file that loaded or at least exists.
  if (exists) RestoreFromMinimized(window_, state_.mainWindowShown, window_.Placement().maximized);
  if (loaded) {
    Show(std::move(*loaded));
    // The folder of the file now shown becomes the last path, where the Open dialog starts next
    // time.
    state_.settings.last_path = FolderPart(state_.shown.Current().Path);
    RaiseAfterOpen(window_, state_.mainWindowShown, fullscreen_.Active());
  }
  // Cleared after every open, whether it loaded or not.
  state_.navigation.openedByNavigation = false;
  return loaded.has_value();
}

void ImageOpening::Show(LoadedImage loaded) {
  // Order matters: the shown state changes first, so the history notes the new current path and
  // the views apply the changes that Show returned.
  const ShownChanges changes = state_.shown.Show(std::move(loaded));
  NoteShownFile(state_.history, state_.navigation, state_.shown.Current().Path);
  views_.Apply(changes);
}

void ImageOpening::ShowOpenError(const std::string& path) {
  // The message is parented to the main window only while that window is shown.
  ShowMessage(MessageKind::Warning, "Vexlor", "Could not load image:\n" + path,
              state_.mainWindowShown ? &window_ : nullptr);
}

void ImageOpening::OpenDropped(const std::vector<std::string>& paths,
                               const std::function<void()>& openDialog) {
  if (paths.empty()) return;
  // Only the first dropped path is used; it is made absolute before the folder test.
  const std::string path = MakeAbsolutePath(paths.front(), "");
  if (IsExistingFolder(path)) {
    // The separator makes the Open dialog start inside the dropped folder rather than in its
    // parent.
    state_.settings.last_path = FolderWithSeparator(path);
    openDialog();
    return;
  }
  if (!OpenImageFile(path)) ShowOpenError(path);
}

}  // namespace vexlor
