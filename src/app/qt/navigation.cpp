/*
 * Routes Previous, Next, Back and Forward to folder or history steps. Each one stops the slideshow
 * and must pass BeginNavigation before it steps. Every step opens its file through
 * ImageOpening::OpenImageFile. The slideshow's own step skips both the stop and BeginNavigation.
 */
#include "app/qt/navigation.h"

#include <string>

#include "app/qt/image_opening.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/slideshow_playback.h"

namespace vexlor {

void Navigation::Previous() {
  slideshow_.Stop();
  StepFolder(NavigationKind::Previous, -1);
}

void Navigation::Next() {
  slideshow_.Stop();
  StepFolder(NavigationKind::Next, +1);
}

void Navigation::Back() {
  slideshow_.Stop();
  StepHistory(NavigationKind::Back, -1);
}

void Navigation::Forward() {
  slideshow_.Stop();
  StepHistory(NavigationKind::Forward, +1);
}

void Navigation::StepFolder(NavigationKind kind, int direction) {
  // A refused step does nothing at all, not even noting a direction; OnIdle lets the next one
  // through.
  if (!BeginNavigation(state_.navigation, kind)) return;
  MoveInFolder(direction);
}

void Navigation::SlideshowStep() { MoveInFolder(+1); }

void Navigation::MoveInFolder(int direction) {
  // Noted before the open, so the next neighbour request lists the files in the direction the user
  // is now moving first.
  neighbours_.NoteStep(direction);
  FolderScanOptions options;
  options.loadWebpViaDwebp = state_.settings.load_webp_via_dwebp != 0;
  const CurrentImageRecord& current = state_.currentImage;
  // The folder step gets the current path and whether an image is shown, and opens each candidate
  // through the callback until one opens.
  vexlor::StepFolder(state_.folderFiles, state_.navigation, current.HasImage(), current.Path,
                     direction, options,
                     [this](std::string path) { return opening_.OpenImageFile(path); });
}

void Navigation::StepHistory(NavigationKind kind, int direction) {
  if (!BeginNavigation(state_.navigation, kind)) return;
  // The history step opens through the same routine, so history and last path stay in step with
  // folder moves.
  GoHistory(state_.history, state_.navigation, state_.currentImage.Path, direction,
            [this](std::string path) { return opening_.OpenImageFile(path); });
}

void Navigation::OnIdle() { OnNavigationIdle(state_.navigation); }

}  // namespace vexlor
