#pragma once
// Plays the frames of an animated image with the delays stored in the file, scaled by a speed
// that Speed Up and Slow Down change. Times are milliseconds of a monotonic clock the caller
// passes in; the shell calls Tick every 16 ms while Playing() is true.

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/image.h"

namespace vexlor {

enum class PauseMode { Pause, Resume, Toggle };

class AnimationPlayer {
 public:
  using RedrawCallback = std::function<void()>;

  // Sets up playback of `image` from frame 0, unpaused, at the speed kept from earlier images.
  // An empty `redraw` keeps the callback given before. A still image is taken but not played.
  // All-zero delays become 100 ms each.
  void Start(Image& image, std::int64_t now, RedrawCallback redraw = {});
  // Forgets the image; called before the image is freed.
  void Stop();
  // Only while active: the frame shown keeps the time it has left while paused.
  void Pause(PauseMode mode, std::int64_t now);
  // Moves to the frame due at `now`, skipping frames whose time has passed, and selects it on
  // the image and calls the redraw callback when it changed. Every frame lasts its delay
  // divided by the speed factor, and at least 1 ms.
  void Tick(std::int64_t now);
  // Right after Tick, with the clock read again: when changing the frame took so long that the
  // new frame's time has passed already, the frame gets its whole time from `now`. An animation
  // too costly for the machine then plays slower, instead of each tick composing ever more
  // frames that the next one skips.
  void AfterFrameChange(std::int64_t now);
  // Speed Up (+1) and Slow Down (-1) while an animated image is current; with a still image
  // current the speed goes back to normal.
  void ChangeSpeed(int delta, bool currentAnimated);

  bool Active() const { return active_; }
  bool Paused() const { return paused_; }
  // Frames are due to change: the 16 ms tick is needed only then.
  bool Playing() const { return active_ && !paused_ && frameCount_ > 1; }
  int CurrentFrame() const { return currentFrame_; }
  int FrameCount() const { return frameCount_; }
  int SpeedExponent() const { return speedExponent_; }
  double SpeedFactor() const { return speedFactor_; }
  const Image* PlayedImage() const { return image_; }

 private:
  std::int64_t FrameTime(int frame) const;
  std::int64_t LoopTime() const;

  Image* image_ = nullptr;
  RedrawCallback redraw_;
  // When the current frame ends; while paused, the time it has left.
  std::int64_t nextChangeTime_ = 0;
  bool active_ = false;
  bool paused_ = false;
  int currentFrame_ = 0;
  int frameCount_ = 0;
  int speedExponent_ = 0;
  double speedFactor_ = 1.0;
  std::vector<int> frameDelays_;
};

}  // namespace vexlor
