#pragma once
// Opening a file into the viewer: the one routine that shows a file, making the loaded image
// the one shown, and the message when a file does not open.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/app_state.h"
#include "imaging/display_size.h"
#include "imaging/image_records.h"

namespace vexlor {

class Fullscreen;
class ImageLoader;
class MainWindow;
class NeighbourPrefetching;
class StartFilePrefetch;
class ViewRefresh;

class ImageOpening {
 public:
  // The start file may already be decoding in `prefetch` (may be null); its result is used
  // by the first open when it is still valid. Later opens take the image from `neighbours`
  // (may be null) when it has decoded that file already. In fullscreen an open does not raise
  // the main window.
  ImageOpening(AppState& state, MainWindow& window, ViewRefresh& views, ImageLoader& loader,
               StartFilePrefetch* prefetch, NeighbourPrefetching* neighbours,
               const Fullscreen& fullscreen);

  // The single way to show a file; shows no message itself.
  bool OpenImageFile(const std::string& path);
  // The loaded image becomes the one shown, in every view.
  void Show(LoadedImage loaded);
  void ShowOpenError(const std::string& path);
  // Only the start file can use the early decode.
  void DropPrefetch() { prefetch_ = nullptr; }
  // A drop on the window: the first path counts. A folder becomes the folder the Open dialog
  // starts in and `openDialog` runs; a file is opened, with a message when it does not open.
  void OpenDropped(const std::vector<std::string>& paths, const std::function<void()>& openDialog);

 private:
  // The start file's early decode or a neighbour's when one is ready, else the loader's.
  std::optional<LoadedImage> Load(const std::string& path);
  // The area a file opened now is first fitted into: the window's view (device pixels) while
  // the window is shown and not fullscreen, where new images are shown fitted; none otherwise.
  std::optional<DisplaySize> WindowViewArea() const;

  AppState& state_;
  MainWindow& window_;
  ViewRefresh& views_;
  ImageLoader& loader_;
  StartFilePrefetch* prefetch_;
  NeighbourPrefetching* neighbours_;
  const Fullscreen& fullscreen_;
};

}  // namespace vexlor
