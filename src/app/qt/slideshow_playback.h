#pragma once
// The slideshow in fullscreen: Start/Stop toggles it and steps to the next file at once; while
// it runs, a 10 ms timer wakes the idle step, whose clock check steps on once the interval has
// passed. Navigation by the user, a user rotation and leaving fullscreen stop it.

#include <QTimer>
#include <cstdint>
#include <functional>

#include "app/qt/app_state.h"

namespace vexlor {

class SlideshowPlayback {
 public:
  using Clock = std::function<std::int64_t()>;

  // `stepToNext` shows the next file of the folder; `idleStep` is the event loop's idle step,
  // run by the timer while the slideshow runs.
  SlideshowPlayback(AppState& state, std::function<void()> stepToNext,
                    std::function<void()> idleStep);

  // The time source; MonotonicMilliseconds unless replaced (tests pass their own clock).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // StartStopCB in fullscreen.
  void Toggle();
  // StopSlideshow: off when fullscreen is active and it runs.
  void Stop();
  // SlideshowIdleCheck: steps on when the interval has passed.
  void IdleCheck();
  // AdvanceSlideshow: the next file of the folder, while fullscreen is active and it runs.
  void Advance();

  bool TimerRunning() const { return timer_.isActive(); }

 private:
  void UpdateTimer();

  AppState& state_;
  std::function<void()> stepToNext_;
  Clock clock_;
  QTimer timer_;
};

}  // namespace vexlor
