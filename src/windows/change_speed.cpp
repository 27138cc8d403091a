/*
 * Routes a speed change to the slideshow while it runs in fullscreen, and otherwise to the
 * animation player.
 */
#include "windows/change_speed.h"

namespace vexlor {

void ChangeSpeed(int delta, bool fullscreenActive, bool currentAnimated, Slideshow& slideshow,
                 AnimationPlayer& animation) {
  if (fullscreenActive && slideshow.Running()) {
    slideshow.ChangeSpeed(delta);
  } else {
    animation.ChangeSpeed(delta, currentAnimated);
  }
}

}  // namespace vexlor
