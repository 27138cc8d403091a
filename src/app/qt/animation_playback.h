#pragma once
// Playback of the frames of the image shown: started when an animated image becomes current,
// stopped when it goes, paused and sped up by the commands. Its 16 ms frame timer runs only
// while frames are due to change, so an idle viewer does not wake up.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <utility>

#include "app/shown_image.h"
#include "windows/animation_player.h"
#include "windows/slideshow.h"

namespace vexlor {

class AnimationPlayback {
 public:
  using Clock = std::function<std::int64_t()>;
  static constexpr int kFrameIntervalMs = 16;

  explicit AnimationPlayback(const ShownImage& shown);
  AnimationPlayback(const AnimationPlayback&) = delete;
  AnimationPlayback& operator=(const AnimationPlayback&) = delete;

  // The time source; MonotonicMilliseconds unless replaced (tests pass their own clock).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // The image shown has just become current: plays it when it is animated, calling
  // `frameChanged` after each new frame.
  void StartCurrent(std::function<void()> frameChanged);
  // The image played is no longer shown.
  void Stop();
  // StartStopCB outside fullscreen: pauses or resumes an animated current image.
  void StartStop();
  // SpeedUpCB (+1) and SlowDownCB (-1): the slideshow's speed while it runs in fullscreen,
  // else the animation's.
  void ChangeSpeed(int delta, bool fullscreenActive, Slideshow& slideshow);
  // The frame timer fired.
  void Tick();

  const AnimationPlayer& Player() const { return player_; }
  bool TimerRunning() const { return frameTimer_.isActive(); }

 private:
  void UpdateFrameTimer();

  const ShownImage& shown_;
  Clock clock_;
  AnimationPlayer player_;
  QTimer frameTimer_;
};

}  // namespace vexlor
