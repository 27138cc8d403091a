#pragma once
// The slideshow's clock and speed. It runs only in fullscreen; the caller steps through the
// folder when Toggle or IdleCheck says so and then reports the time with Advanced. Times are
// milliseconds of a monotonic clock the caller passes in.

#include <cstdint>

namespace vexlor {

// "SlideshowMS" divided by the speed factor, rounded halves to even: 3000 ms gives 48 000 ms at
// exponent -4 and 188 ms at exponent 4.
std::int64_t SlideshowIntervalMs(int slideshowMs, double speedFactor);

class Slideshow {
 public:
  bool Running() const { return running_; }
  int SpeedExponent() const { return speedExponent_; }
  double SpeedFactor() const { return speedFactor_; }

  // Start/Stop in fullscreen. Outside fullscreen nothing happens. True when the slideshow has
  // just started: the caller advances to the next file at once and then calls Advanced.
  bool Toggle(bool fullscreenActive, std::int64_t now);

  // Off, as entering or leaving fullscreen, navigation and a user rotation want.
  void Stop() { running_ = false; }

  // On an idle wake-up: true when fullscreen is active, the slideshow runs and more than the
  // interval has passed since the last advance. The caller then advances and calls Advanced.
  bool IdleCheck(bool fullscreenActive, int slideshowMs, std::int64_t now) const;

  // The slideshow advanced (or started) at `now`.
  void Advanced(std::int64_t now) { lastAdvanceTime_ = now; }

  // Speed Up (+1) and Slow Down (-1), kept within the exponent's limits.
  void ChangeSpeed(int delta);

 private:
  bool running_ = false;
  std::int64_t lastAdvanceTime_ = 0;
  int speedExponent_ = 0;
  double speedFactor_ = 1.0;
};

}  // namespace vexlor
