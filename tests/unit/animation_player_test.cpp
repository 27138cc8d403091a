/*
 * Tests AnimationPlayer on images whose frames are one-pixel DelayedFrames, driving it with
 * explicit millisecond times instead of a real timer. Playback wraps a player, counts redraw
 * callbacks and feeds Tick a series of times, recording CurrentFrame after each one. The tests
 * cover per-frame delays, zero delays, pausing, speed steps, rounding of scaled delays, catching
 * up after a stall, late frame changes, still images and restarting after Stop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "windows/animation_player.h"

namespace vexlor {
namespace {

// Frames of one pixel whose red channel is the frame index.
class DelayedFrames : public FrameSequence {
 public:
  // One delay in milliseconds per frame; the vector's size is the frame count.
  explicit DelayedFrames(std::vector<int> delays) : delays_(std::move(delays)) {}
  int FrameCount() const override { return int(delays_.size()); }
  int FrameDelayMs(int index) const override { return delays_[std::size_t(index)]; }
  int CanvasWidth() const override { return 1; }
  int CanvasHeight() const override { return 1; }
  bool ComposeFrame(int index, Pixel* canvas, int) override {
    *canvas = MakePixel(unsigned(index), 0, 0);
    return true;
  }
  std::unique_ptr<FrameSequence> Clone() const override {
    return std::make_unique<DelayedFrames>(delays_);
  }

 private:
  std::vector<int> delays_;
};

Image Animation(std::vector<int> delays) {
  // A 1 x 1 black still image that SetFrames then turns into the animation.
  Image image = *Image::Create(1, 1, 24, MakePixel(0, 0, 0));
  image.SetFrames(std::make_unique<DelayedFrames>(std::move(delays)));
  return image;
}

Image Still() { return *Image::Create(1, 1, 24, MakePixel(9, 9, 9)); }

// A player with a redraw counter, ticked by a test clock as the shell's 16 ms timer would.
struct Playback {
  AnimationPlayer player;
  int redraws = 0;
  std::int64_t now = 0;

  void Start(Image& image) {
    // The callback only counts redraws, so tests can check how many frame changes asked for one.
    player.Start(image, now, [this] { ++redraws; });
  }
  // The frame shown at each of `times` (absolute milliseconds).
  std::vector<int> FramesAt(const std::vector<std::int64_t>& times) {
    std::vector<int> frames;
    for (std::int64_t t : times) {
      // `now` is updated before the tick, so a later Start begins at the last time seen.
      now = t;
      player.Tick(now);
      frames.push_back(player.CurrentFrame());
    }
    return frames;
  }
};

TEST(AnimationPlayer, EachFrameLastsItsOwnDelayAndTheImageShowsIt) {
  Image image = Animation({100, 50, 200});
  Playback p;
  p.Start(image);
  // Frame 0 lasts until 100, frame 1 until 150 and frame 2 until 350, then play loops to 0. Those
  // are three changes, hence three redraws.
  EXPECT_EQ(p.FramesAt({99, 100, 149, 150, 349, 350}), (std::vector<int>{0, 1, 1, 2, 2, 0}));
  EXPECT_EQ(p.redraws, 3);
  p.FramesAt({450});
  // At 450 frame 0's 100 ms since 350 are over, so frame 1 is shown; the pixel and SelectedFrame
  // show that the player composed it into the image.
  EXPECT_EQ(PixelRed(image.Pixels()[0]), 1u);
  EXPECT_EQ(image.SelectedFrame(), 1);
}

TEST(AnimationPlayer, ZeroDelays) {
  const struct {
    const char* what;
    std::vector<int> delays;
    std::vector<std::int64_t> times;
    std::vector<int> frames;
  } cases[] = {
      {"all zero play at 100 ms", {0, 0, 0}, {99, 100, 199, 200, 300}, {0, 1, 1, 2, 0}},
      {"a zero among 50s lasts 1 ms", {50, 0, 50}, {49, 50, 51, 100, 101}, {0, 1, 2, 2, 0}},
      {"a tick after that millisecond skips it", {50, 0, 50}, {51}, {2}},
  };
  for (const auto& c : cases) {
    Image image = Animation(c.delays);
    Playback p;
    p.Start(image);
    EXPECT_EQ(p.FramesAt(c.times), c.frames) << c.what;
  }
}

TEST(AnimationPlayer, ALongFirstDelayRecursOnEveryLoop) {
  Image image = Animation({1000, 10});
  Playback p;
  p.Start(image);
  // Frame 0 until 1000, frame 1 until 1010, frame 0 again for a full 1000 ms until 2010, then
  // frame 1.
  EXPECT_EQ(p.FramesAt({999, 1000, 1010, 2009, 2010}), (std::vector<int>{0, 1, 0, 0, 1}));
}

TEST(AnimationPlayer, PauseHalfWayResumesWithTheHalfLeft) {
  Image image = Animation({1000, 1000});
  Playback p;
  p.Start(image);
  // Pausing at 500 leaves 500 ms of frame 0. Resumed at 9000, frame 1 comes at 9500 and lasts
  // until 10500.
  p.player.Pause(PauseMode::Toggle, 500);
  EXPECT_TRUE(p.player.Paused());
  EXPECT_FALSE(p.player.Playing());
  EXPECT_EQ(p.FramesAt({5000}), std::vector<int>{0});
  p.player.Pause(PauseMode::Pause, 6000);  // already paused: keeps the half left
  p.player.Pause(PauseMode::Toggle, 9000);
  EXPECT_TRUE(p.player.Playing());
  EXPECT_EQ(p.FramesAt({9499, 9500}), (std::vector<int>{0, 1}));
  p.player.Pause(PauseMode::Resume, 9600);  // not paused: nothing
  EXPECT_EQ(p.FramesAt({10499, 10500}), (std::vector<int>{1, 0}));
}

TEST(AnimationPlayer, PauseDoesNothingWithoutPlayback) {
  AnimationPlayer player;
  player.Pause(PauseMode::Toggle, 0);
  EXPECT_FALSE(player.Paused());
}

TEST(AnimationPlayer, FourSpeedUpsPlaySixteenTimesAsFastAndAFifthChangesNothing) {
  Image image = Animation({160, 160});
  Playback p;
  for (int press = 1; press <= 5; ++press) {
    // Each +1 raises the exponent by one, stopping at 4; 2 to the 4th is a factor of 16, which
    // turns 160 ms delays into 10 ms.
    p.player.ChangeSpeed(+1, true);
    EXPECT_EQ(p.player.SpeedExponent(), press < 4 ? press : 4) << press;
  }
  EXPECT_EQ(p.player.SpeedFactor(), 16.0);
  p.Start(image);
  EXPECT_EQ(p.FramesAt({9, 10, 19, 20}), (std::vector<int>{0, 1, 1, 0}));
}

TEST(AnimationPlayer, SlowDownStopsAtASixteenth) {
  Image image = Animation({10, 10});
  Playback p;
  // Six presses stop at -4, so each 10 ms delay becomes 160 ms.
  for (int press = 0; press < 6; ++press) p.player.ChangeSpeed(-1, true);
  EXPECT_EQ(p.player.SpeedExponent(), -4);
  p.Start(image);
  EXPECT_EQ(p.FramesAt({159, 160}), (std::vector<int>{0, 1}));
}

TEST(AnimationPlayer, ScaledDelaysRoundHalvesToEven) {
  Image image = Animation({25, 75});
  Playback p;
  p.player.ChangeSpeed(+1, true);  // 12.5 -> 12, 37.5 -> 38
  p.Start(image);
  // Frame 1 starts at 12 and lasts 38 ms, so frame 0 returns at 50.
  EXPECT_EQ(p.FramesAt({11, 12, 49, 50}), (std::vector<int>{0, 1, 1, 0}));
}

TEST(AnimationPlayer, ASpeedChangeOnAStillImageResetsTheSpeedForTheNextAnimation) {
  Image image = Animation({100, 100});
  Playback p;
  p.player.ChangeSpeed(+1, true);
  p.player.ChangeSpeed(+1, true);
  // The call with false resets the exponent to 0 even after two raises, so the next animation
  // plays at normal speed.
  p.player.ChangeSpeed(+1, false);
  EXPECT_EQ(p.player.SpeedExponent(), 0);
  EXPECT_EQ(p.player.SpeedFactor(), 1.0);
  p.Start(image);
  EXPECT_EQ(p.FramesAt({99, 100}), (std::vector<int>{0, 1}));
}

TEST(AnimationPlayer, AStallSkipsFramesAndRedrawsOnce) {
  Image image = Animation({10, 20, 30, 40});  // one loop is 100 ms
  const struct {
    std::int64_t at;
    int frame;
  } stalls[] = {{45, 2}, {99, 3}, {100, 0}, {1000065, 3}, {7000010, 1}};
  for (const auto& stall : stalls) {
    Playback p;
    p.Start(image);
    EXPECT_EQ(p.FramesAt({stall.at}), std::vector<int>{stall.frame}) << stall.at;
    // Landing on frame 0 again is no change, so nothing is redrawn.
    EXPECT_EQ(p.redraws, stall.frame == 0 ? 0 : 1) << stall.at;
  }
}

TEST(AnimationPlayer, AFrameChangeThatOutlastsTheFrameGivesItItsTimeFromWhenItEnded) {
  Image image = Animation({10, 20, 30, 40});
  Playback p;
  p.Start(image);
  EXPECT_EQ(p.FramesAt({10}), std::vector<int>{1});           // frame 1 is due until 30
  p.player.AfterFrameChange(29);                              // changed in time: nothing moves
  EXPECT_EQ(p.FramesAt({29, 30}), (std::vector<int>{1, 2}));  // frame 2 until 60
  p.player.AfterFrameChange(75);                              // the change took until after 60
  // Frame 2 gets its full 30 ms counted from 75, so it ends at 105.
  EXPECT_EQ(p.FramesAt({104, 105}), (std::vector<int>{2, 3}));
  p.player.Pause(PauseMode::Pause, 110);
  p.player.AfterFrameChange(500);  // paused: the time left stays
  p.player.Pause(PauseMode::Resume, 1000);
  // Frame 3 began at 105 and had 35 ms left at the pause at 110; resumed at 1000, it ends at 1035.
  EXPECT_EQ(p.FramesAt({1034, 1035}), (std::vector<int>{3, 0}));
}

TEST(AnimationPlayer, AStillImageIsNotPlayed) {
  Image image = Still();
  Playback p;
  p.Start(image);
  // Active but not Playing: ticks neither move the frame nor cause a redraw.
  EXPECT_TRUE(p.player.Active());
  EXPECT_FALSE(p.player.Playing());
  EXPECT_EQ(p.FramesAt({100000}), std::vector<int>{0});
  EXPECT_EQ(p.redraws, 0);
}

TEST(AnimationPlayer, StopForgetsTheImageAndANewStartBeginsAtFrameZeroUnpaused) {
  Image first = Animation({10, 10, 10});
  Playback p;
  p.Start(first);
  p.FramesAt({25});
  p.player.Pause(PauseMode::Pause, 25);
  p.player.Stop();
  EXPECT_FALSE(p.player.Active());
  EXPECT_EQ(p.player.PlayedImage(), nullptr);
  EXPECT_EQ(p.player.FrameCount(), 0);
  p.player.Tick(1000);
  Image second = Animation({10, 10});
  p.now = 1000;
  p.player.Start(second, p.now);  // no callback given: the earlier one is kept
  EXPECT_FALSE(p.player.Paused());
  EXPECT_EQ(p.player.CurrentFrame(), 0);
  const int before = p.redraws;
  // The second image starts at 1000, so frame 1 is due at 1010, and the kept callback counts that
  // redraw.
  EXPECT_EQ(p.FramesAt({1010}), std::vector<int>{1});
  EXPECT_EQ(p.redraws, before + 1);
}

}  // namespace
}  // namespace vexlor
