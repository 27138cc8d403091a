#pragma once
// The slideshow in fullscreen: Start/Stop toggles it and steps to the next file at once; while
// it runs, a 10 ms timer wakes the idle step, whose clock check steps on once the interval has
// passed. Navigation by the user, a user rotation, entering and leaving fullscreen stop it.

#include <QTimer>
#include <cstdint>
#include <functional>

#include "settings/app_settings.h"
#include "windows/slideshow.h"

namespace vexlor {

class SlideshowPlayback {
 public:
  using Clock = std::function<std::int64_t()>;

  // `stepToNext` shows the next file of the folder; `idleStep` is the event loop's idle step,
  // run by the timer while the slideshow runs.
  SlideshowPlayback(const AppSettings& settings, std::function<void()> stepToNext,
                    std::function<void()> idleStep);

  // The time source; MonotonicMilliseconds unless replaced (tests pass their own clock).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // StartStopCB: starts or stops the slideshow; outside fullscreen nothing happens.
  void Toggle(bool fullscreenActive);
  // StopSlideshow.
  void Stop();
  // SlideshowIdleCheck: steps on when the interval has passed.
  void IdleCheck(bool fullscreenActive);

  bool Running() const { return show_.Running(); }
  // Its speed, which Speed Up and Slow Down change while it runs.
  Slideshow& Show() { return show_; }
  bool TimerRunning() const { return timer_.isActive(); }

 private:
  void UpdateTimer();

  const AppSettings& settings_;
  std::function<void()> stepToNext_;
  Clock clock_;
  Slideshow show_;
  QTimer timer_;
};

}  // namespace vexlor
