#pragma once
// Playback of the frames of the image shown: started when an animated image becomes current,
// stopped when it goes, paused and sped up by the commands. The window's 16 ms frame timer runs
// only while frames are due to change.

#include <cstdint>
#include <functional>
#include <utility>

#include "app/qt/app_state.h"
#include "windows/animation_player.h"

namespace vexlor {

class MainWindow;

class AnimationPlayback {
 public:
  using Clock = std::function<std::int64_t()>;

  AnimationPlayback(AppState& state, MainWindow& window);
  ~AnimationPlayback();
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
  // SpeedUpCB (+1) and SlowDownCB (-1).
  void ChangeSpeed(int delta);
  // The frame timer fired.
  void Tick();

  const AnimationPlayer& Player() const { return player_; }

 private:
  void UpdateFrameTimer();

  AppState& state_;
  MainWindow& window_;
  Clock clock_;
  AnimationPlayer player_;
};

}  // namespace vexlor
