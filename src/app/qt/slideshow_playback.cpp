#include "app/qt/slideshow_playback.h"

#include "platform/monotonic_clock.h"

namespace vexlor {

namespace {

constexpr int kIdleWakeMs = 10;

}  // namespace

SlideshowPlayback::SlideshowPlayback(AppState& state, std::function<void()> stepToNext,
                                     std::function<void()> idleStep)
    : state_(state), stepToNext_(std::move(stepToNext)), clock_(MonotonicMilliseconds) {
  timer_.setInterval(kIdleWakeMs);
  QObject::connect(&timer_, &QTimer::timeout, [this, idleStep = std::move(idleStep)] {
    if (idleStep) idleStep();
    UpdateTimer();
  });
}

void SlideshowPlayback::Toggle() {
  if (state_.slideshow.Toggle(state_.fullscreenActive, clock_())) {
    stepToNext_();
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
  stepToNext_();
  state_.slideshow.Advanced(clock_());
}

void SlideshowPlayback::UpdateTimer() {
  const bool running = state_.fullscreenActive && state_.slideshow.Running();
  if (running && !timer_.isActive()) timer_.start();
  if (!running && timer_.isActive()) timer_.stop();
}

}  // namespace vexlor
