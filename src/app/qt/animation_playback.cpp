/*
 * Links the shown image to an AnimationPlayer through a QTimer. Each command, and each tick, ends
 * in UpdateFrameTimer. That starts the timer only while the player is playing and stops it
 * otherwise, so a paused or non-animated image takes no timer wake-ups.
 */
#include "app/qt/animation_playback.h"

#include <utility>

#include "platform/monotonic_clock.h"
#include "windows/change_speed.h"

namespace vexlor {

// The interval is set once; start and stop happen only in UpdateFrameTimer.
AnimationPlayback::AnimationPlayback(const ShownImage& shown)
    : shown_(shown), clock_(MonotonicMilliseconds) {
  frameTimer_.setInterval(kFrameIntervalMs);
  QObject::connect(&frameTimer_, &QTimer::timeout, [this] { Tick(); });
}

// For an image that is not animated nothing starts, yet the timer is still brought in line with
// the player.
void AnimationPlayback::StartCurrent(std::function<void()> frameChanged) {
  const CurrentImageRecord& current = shown_.Current();
  if (current.HasImage() && current.Animated) {
    player_.Start(*current.Image(), clock_(), std::move(frameChanged));
  }
  UpdateFrameTimer();
}

void AnimationPlayback::Stop() {
  player_.Stop();
  UpdateFrameTimer();
}

void AnimationPlayback::StartStop() {
  const CurrentImageRecord& current = shown_.Current();
  if (!current.HasImage() || !current.Animated) return;
  // Toggle pauses a playing animation and resumes a paused one, both at the current clock time.
  player_.Pause(PauseMode::Toggle, clock_());
  UpdateFrameTimer();
}

void AnimationPlayback::ChangeSpeed(int delta, bool fullscreenActive, Slideshow& slideshow) {
  vexlor::ChangeSpeed(delta, fullscreenActive, shown_.Current().Animated, slideshow, player_);
}

void AnimationPlayback::Tick() {
  // The clock is read separately for Tick and AfterFrameChange, so the second call sees any time
  // the frame change took.
  player_.Tick(clock_());
  player_.AfterFrameChange(clock_());
  UpdateFrameTimer();
}

void AnimationPlayback::UpdateFrameTimer() {
  // The timer is only started or stopped when its state differs from the player's, so a running
  // timer is not restarted and its interval is not reset.
  if (player_.Playing() == frameTimer_.isActive()) return;
  if (player_.Playing()) {
    frameTimer_.start();
  } else {
    frameTimer_.stop();
  }
}

}  // namespace vexlor
