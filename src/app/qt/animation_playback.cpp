#include "app/qt/animation_playback.h"

#include <utility>

#include "platform/monotonic_clock.h"
#include "view/qt/image_view.h"
#include "windows/change_speed.h"
#include "windows/qt/main_window.h"

namespace vexlor {

AnimationPlayback::AnimationPlayback(AppState& state, MainWindow& window)
    : state_(state), window_(window), clock_(MonotonicMilliseconds) {}

AnimationPlayback::~AnimationPlayback() { window_.RunAnimationTimer(false); }

void AnimationPlayback::StartCurrent() {
  const CurrentImageRecord& current = state_.currentImage;
  if (current.HasImage() && current.Animated) {
    player_.Start(*current.Image(), clock_(), [this] { window_.View().ImageChangedInPlace(); });
  }
  UpdateFrameTimer();
}

void AnimationPlayback::Stop() {
  player_.Stop();
  UpdateFrameTimer();
}

void AnimationPlayback::StartStop() {
  if (state_.fullscreenActive) return;
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage() || !current.Animated) return;
  player_.Pause(PauseMode::Toggle, clock_());
  UpdateFrameTimer();
}

void AnimationPlayback::ChangeSpeed(int delta) {
  vexlor::ChangeSpeed(delta, state_.fullscreenActive, state_.currentImage.Animated,
                      state_.slideshow, player_);
}

void AnimationPlayback::Tick() {
  player_.Tick(clock_());
  player_.AfterFrameChange(clock_());
  UpdateFrameTimer();
}

void AnimationPlayback::UpdateFrameTimer() { window_.RunAnimationTimer(player_.Playing()); }

}  // namespace vexlor
