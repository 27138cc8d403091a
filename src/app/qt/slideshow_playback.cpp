/*
 * Advances a slideshow. Toggle and IdleCheck ask show_ whether to step; when it says so,
 * stepToNext_ runs and the time of the step is recorded. A 10 ms timer runs only while the
 * slideshow runs, calling the idle step on each tick.
 */
#include "app/qt/slideshow_playback.h"

#include "platform/monotonic_clock.h"

namespace vexlor {

namespace {

constexpr int kIdleWakeMs = 10;

}  // namespace

SlideshowPlayback::SlideshowPlayback(const AppSettings& settings, std::function<void()> stepToNext,
                                     std::function<void()> idleStep)
    : settings_(settings), stepToNext_(std::move(stepToNext)), clock_(MonotonicMilliseconds) {
  timer_.setInterval(kIdleWakeMs);
  QObject::connect(&timer_, &QTimer::timeout, [this, idleStep = std::move(idleStep)] {
    if (idleStep) idleStep();
    // Each tick re-checks whether it should keep running, so the timer stops itself once the
    // slideshow ends.
    UpdateTimer();
  });
}

void SlideshowPlayback::Toggle(bool fullscreenActive) {
  // A true result starts the show with an immediate step.
  if (show_.Toggle(fullscreenActive, clock_())) {
    stepToNext_();
    show_.Advanced(clock_());
  }
  UpdateTimer();
}

void SlideshowPlayback::Stop() {
  show_.Stop();
  UpdateTimer();
}

void SlideshowPlayback::IdleCheck(bool fullscreenActive) {
  // The interval is read from the settings on every check, so a changed setting applies at once.
  if (show_.IdleCheck(fullscreenActive, settings_.slideshow_ms, clock_())) {
    stepToNext_();
    show_.Advanced(clock_());
  }
}

void SlideshowPlayback::UpdateTimer() {
  // Entering and leaving fullscreen stop the slideshow, so it runs only in fullscreen.
  const bool running = show_.Running();
  if (running && !timer_.isActive()) timer_.start();
  if (!running && timer_.isActive()) timer_.stop();
}

}  // namespace vexlor
