/*
 * Holds the running flag, the last advance time and the speed; the interval is recomputed from the
 * current factor on every idle check.
 */
#include "windows/slideshow.h"

#include "windows/playback_speed.h"

namespace vexlor {

std::int64_t SlideshowIntervalMs(int slideshowMs, double speedFactor) {
  return ScaledMilliseconds(slideshowMs, speedFactor);
}

bool Slideshow::Toggle(bool fullscreenActive, std::int64_t now) {
  if (!fullscreenActive) return false;
  running_ = !running_;
  if (running_) lastAdvanceTime_ = now;
  return running_;
}

bool Slideshow::IdleCheck(bool fullscreenActive, int slideshowMs, std::int64_t now) const {
  if (!fullscreenActive || !running_) return false;
  // Only strictly more than the interval counts: at 3000 ms and factor 1, an advance at 10 000
  // first fires at 13 001.
  return now - lastAdvanceTime_ > SlideshowIntervalMs(slideshowMs, speedFactor_);
}

void Slideshow::ChangeSpeed(int delta) {
  speedExponent_ = ClampSpeedExponent(speedExponent_ + delta);
  speedFactor_ = vexlor::SpeedFactor(speedExponent_);
}

}  // namespace vexlor
