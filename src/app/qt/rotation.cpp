/*
 * Stops any slideshow, then applies the image's quarter turn to the views.
 */
#include "app/qt/rotation.h"

#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"

namespace vexlor {

void Rotation::TurnBy(int quarterTurns) {
  slideshow_.Stop();
  views_.Apply(shown_.Turn(quarterTurns));
}

}  // namespace vexlor
