#pragma once
// Speed Up and Slow Down: the slideshow's speed while it runs in fullscreen, the animation's
// otherwise.

#include "windows/animation_player.h"
#include "windows/slideshow.h"

namespace vexlor {

// `delta` is +1 (SpeedUpCB) or -1 (SlowDownCB).
void ChangeSpeed(int delta, bool fullscreenActive, bool currentAnimated, Slideshow& slideshow,
                 AnimationPlayer& animation);

}  // namespace vexlor
