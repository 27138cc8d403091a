#include "app/qt/rotation.h"

#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"
#include "imaging/current_rotation.h"

namespace vexlor {

void Rotation::TurnBy(int quarterTurns) {
  slideshow_.Stop();
  CurrentImageRecord& current = state_.currentImage;
  if (!RotateCurrent(current, current.Rotation + quarterTurns, false)) return;
  views_.SuspendWindowRedraw(true);
  views_.RefreshWindowView();
  views_.UpdateStatusBar();
  views_.SuspendWindowRedraw(false);
  views_.RefreshFullscreenView();
}

}  // namespace vexlor
