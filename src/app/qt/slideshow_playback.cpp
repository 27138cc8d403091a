#include "app/qt/slideshow_playback.h"

#include "app/qt/navigation.h"
#include "platform/monotonic_clock.h"

namespace vexlor {

namespace {

constexpr int kIdleWakeMs = 10;

}  // namespace

SlideshowPlayback::SlideshowPlayback(AppState& state, Navigation& navigation,
                                     std::function<void()> idleStep)
    : state_(state), navigation_(navigation), clock_(MonotonicMilliseconds) {
  timer_.setInterval(kIdleWakeMs);
  QObject::connect(&timer_, &QTimer::timeout, [this, idleStep = std::move(idleStep)] {
    if (idleStep) idleStep();
    UpdateTimer();
  });
}

void SlideshowPlayback::Toggle() {
  if (state_.slideshow.Toggle(state_.fullscreenActive, clock_())) {
    StepToNext();
    state_.slideshow.Advanced(clock_());
  }
  UpdateTimer();
}

void SlideshowPlayback::Stop() {
  if (state_.fullscreenActive && state_.slideshow.Running()) state_.slideshow.Stop();
  UpdateTimer();
}

void SlideshowPlayback::IdleCheck() {
  if (state_.slideshow.IdleCheck(state_.fullscreenActive, state_.settings.slideshow_ms,
                                 clock_())) {
    Advance();
  }
}

void SlideshowPlayback::Advance() {
  if (!state_.fullscreenActive || !state_.slideshow.Running()) return;
  StepToNext();
  state_.slideshow.Advanced(clock_());
}

void SlideshowPlayback::StepToNext() { navigation_.StepFolder(NavigationKind::Next, +1); }

void SlideshowPlayback::UpdateTimer() {
  const bool running = state_.fullscreenActive && state_.slideshow.Running();
  if (running && !timer_.isActive()) timer_.start();
  if (!running && timer_.isActive()) timer_.stop();
}

}  // namespace vexlor
