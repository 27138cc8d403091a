/*
 * Drives the frame changes of an animated image from millisecond times the caller passes in. Start
 * reads each frame's delay and schedules the first change. Tick then moves currentFrame_ past
 * every frame that is due and selects the new frame on the image. Pause turns nextChangeTime_ into
 * the time left and back again. FrameTime scales each stored delay by the factor ChangeSpeed sets
 * and keeps it at least 1 ms, so Tick's catch-up loop always moves forward.
 */
#include "windows/animation_player.h"

#include <utility>

#include "windows/playback_speed.h"

namespace vexlor {

namespace {
constexpr int kDelayWhenAllZeroMs = 100;
}

void AnimationPlayer::Start(Image& image, std::int64_t now, RedrawCallback redraw) {
  active_ = false;
  paused_ = false;
  image_ = &image;
  if (redraw) redraw_ = std::move(redraw);
  frameCount_ = image.FrameCount();
  frameDelays_.assign(std::size_t(frameCount_), 0);
  if (frameCount_ > 1) {
    std::int64_t total = 0;
    for (int i = 0; i < frameCount_; ++i) {
      frameDelays_[std::size_t(i)] = image.FrameDelayMs(i);
      total += frameDelays_[std::size_t(i)];
    }
    // Only a total below 1, as when all delays are zero, replaces every delay. Mixed delays that
    // include zeros are kept, and FrameTime raises those zeros to 1 ms.
    if (total < 1) frameDelays_.assign(std::size_t(frameCount_), kDelayWhenAllZeroMs);
  }
  currentFrame_ = 0;
  image.SelectFrame(0);
  // A still image never had its delay read, so its first change time is simply now; Tick ignores
  // it anyway.
  const int firstDelay = frameDelays_.empty() ? 0 : frameDelays_[0];
  nextChangeTime_ = now + ScaledMilliseconds(firstDelay, speedFactor_);
  active_ = true;
}

void AnimationPlayer::Stop() {
  active_ = false;
  image_ = nullptr;
  frameCount_ = 0;
  frameDelays_.clear();
}

void AnimationPlayer::Pause(PauseMode mode, std::int64_t now) {
  if (!active_) return;
  const bool pause = mode == PauseMode::Pause || (mode == PauseMode::Toggle && !paused_);
  if (pause && !paused_) {
    // Pausing turns the end time into the time left: an end of 1500 paused at 1200 keeps 300, and
    // resuming at 5000 makes the end 5300.
    nextChangeTime_ -= now;
    paused_ = true;
  } else if (!pause && paused_) {
    nextChangeTime_ += now;
    paused_ = false;
  }
}

std::int64_t AnimationPlayer::FrameTime(int frame) const {
  const std::int64_t d = ScaledMilliseconds(frameDelays_[std::size_t(frame)], speedFactor_);
  // A delay that scales down to 0 would keep Tick's while loop from ever passing now, so 1 ms is
  // the floor.
  return d == 0 ? 1 : d;
}

std::int64_t AnimationPlayer::LoopTime() const {
  std::int64_t total = 0;
  for (int i = 0; i < frameCount_; ++i) total += FrameTime(i);
  return total;
}

void AnimationPlayer::Tick(std::int64_t now) {
  if (!active_ || frameCount_ <= 1 || paused_ || now < nextChangeTime_) return;
  const int old = currentFrame_;
  // After a long stall whole loops are passed over at once; they end on the same frame.
  const std::int64_t loop = LoopTime();
  // With a 300 ms loop and now 1000 ms past the due time, 900 ms (three loops) are skipped here,
  // leaving 100 ms for the frame-by-frame loop.
  if (loop > 0 && now - nextChangeTime_ >= loop) {
    nextChangeTime_ += (now - nextChangeTime_) / loop * loop;
  }
  while (now >= nextChangeTime_) {
    currentFrame_ = (currentFrame_ + 1) % frameCount_;
    nextChangeTime_ += FrameTime(currentFrame_);
  }
  // A skip that lands back on the same frame selects nothing and causes no redraw.
  if (currentFrame_ != old && image_) {
    image_->SelectFrame(currentFrame_);
    if (redraw_) redraw_();
  }
}

void AnimationPlayer::AfterFrameChange(std::int64_t now) {
  if (!Playing() || now < nextChangeTime_) return;
  nextChangeTime_ = now + FrameTime(currentFrame_);
}

void AnimationPlayer::ChangeSpeed(int delta, bool currentAnimated) {
  // The new factor only affects times computed afterwards; the end already scheduled for the
  // current frame keeps its old length.
  speedExponent_ = currentAnimated ? ClampSpeedExponent(speedExponent_ + delta) : 0;
  speedFactor_ = vexlor::SpeedFactor(speedExponent_);
}

}  // namespace vexlor
