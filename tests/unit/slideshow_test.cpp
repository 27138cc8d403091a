/*
 * Tests Slideshow timing and speed. The interval is a base in milliseconds divided by the speed
 * factor, with halves rounded to even. The speed exponent is clamped to ±4, and the show runs only
 * in fullscreen. It advances only once strictly more than the interval has passed since the last
 * call to Advanced. ChangeSpeed sends a speed step to the slideshow or to the animation player.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "windows/animation_player.h"
#include "windows/change_speed.h"
#include "windows/playback_speed.h"
#include "windows/slideshow.h"

namespace vexlor {
namespace {

TEST(Slideshow, IntervalsOfTheDefaultSpeedStepsRoundHalvesToEven) {
  const struct {
    int exponent;
    std::int64_t ms;
  } steps[] = {{-4, 48000}, {-3, 24000}, {-2, 12000}, {-1, 6000}, {0, 3000},
               {1, 1500},   {2, 750},    {3, 375},    {4, 188}};
  for (const auto& step : steps) {
    EXPECT_EQ(SlideshowIntervalMs(3000, SpeedFactor(step.exponent)), step.ms) << step.exponent;
  }
  // 1001 / 2 = 500.5 goes down to the even 500; 1003 / 2 = 501.5 up to 502.
  EXPECT_EQ(SlideshowIntervalMs(1001, 2.0), 500);
  EXPECT_EQ(SlideshowIntervalMs(1003, 2.0), 502);
  EXPECT_EQ(SlideshowIntervalMs(1003, 4.0), 251);  // 250.75
  EXPECT_EQ(SlideshowIntervalMs(0, 16.0), 0);
}

TEST(Slideshow, SpeedStaysWithinFourStepsEachWay) {
  Slideshow show;
  for (int i = 0; i < 5; ++i) show.ChangeSpeed(+1);
  // Five steps up stop at 4, and further steps do nothing.
  EXPECT_EQ(show.SpeedExponent(), 4);
  EXPECT_EQ(show.SpeedFactor(), 16.0);
  for (int i = 0; i < 9; ++i) show.ChangeSpeed(-1);
  EXPECT_EQ(show.SpeedExponent(), -4);
  EXPECT_EQ(show.SpeedFactor(), 1.0 / 16.0);
  show.ChangeSpeed(+1);
  EXPECT_EQ(show.SpeedExponent(), -3);
}

TEST(Slideshow, RunsOnlyInFullscreen) {
  Slideshow show;
  EXPECT_FALSE(show.Toggle(false, 0));
  EXPECT_FALSE(show.Running());
  EXPECT_TRUE(show.Toggle(true, 0));
  EXPECT_TRUE(show.Running());
  // Even while running, IdleCheck gives false when not in fullscreen.
  EXPECT_FALSE(show.IdleCheck(false, 3000, 10000));
  // Calling Toggle while running stops the show and returns false.
  EXPECT_FALSE(show.Toggle(true, 10));
  EXPECT_FALSE(show.Running());
}

TEST(Slideshow, AdvancesOnceStrictlyMoreThanTheIntervalHasPassed) {
  Slideshow show;
  ASSERT_TRUE(show.Toggle(true, 1000));
  show.Advanced(1000);
  // The last advance was at 1000, so 4000 is exactly the 3000 ms interval and is not enough; 4001
  // is.
  EXPECT_FALSE(show.IdleCheck(true, 3000, 4000));
  EXPECT_TRUE(show.IdleCheck(true, 3000, 4001));
  // Advanced restarts the count from 4005, not from the time it was due.
  show.Advanced(4005);
  EXPECT_FALSE(show.IdleCheck(true, 3000, 7005));
  EXPECT_TRUE(show.IdleCheck(true, 3000, 7006));
  show.Stop();
  EXPECT_FALSE(show.IdleCheck(true, 3000, 100000));
}

TEST(Slideshow, ASpeedChangeAppliesToTheNextIdleCheck) {
  Slideshow show;
  ASSERT_TRUE(show.Toggle(true, 0));
  show.Advanced(0);
  EXPECT_FALSE(show.IdleCheck(true, 3000, 1600));
  show.ChangeSpeed(+1);
  // After one step up the interval is 1500, so the same 1600 ms now passes it without a new call
  // to Advanced.
  EXPECT_TRUE(show.IdleCheck(true, 3000, 1600));
}

TEST(Slideshow, ZeroMillisecondsAdvancesAtEveryLaterIdleCheck) {
  Slideshow show;
  ASSERT_TRUE(show.Toggle(true, 50));
  show.Advanced(50);
  EXPECT_FALSE(show.IdleCheck(true, 0, 50));
  EXPECT_TRUE(show.IdleCheck(true, 0, 51));
}

TEST(Slideshow, LongIntervalsAreComparedWithoutOverflow) {
  Slideshow show;
  for (int i = 0; i < 4; ++i) show.ChangeSpeed(-1);
  ASSERT_TRUE(show.Toggle(true, 0));
  show.Advanced(0);
  // At exponent −4 the interval is 2e9 × 16 = 3.2e10 ms, which is far beyond a 32-bit int, so the
  // comparison must be done in 64 bits.
  const std::int64_t interval = std::int64_t(2000000000) * 16;
  EXPECT_FALSE(show.IdleCheck(true, 2000000000, interval));
  EXPECT_TRUE(show.IdleCheck(true, 2000000000, interval + 1));
}

TEST(ChangeSpeed, GoesToTheSlideshowOnlyWhileItRunsInFullscreen) {
  const struct {
    const char* what;
    bool fullscreen, running;
    int slideshowExponent, animationExponent;
  } cases[] = {
      {"slideshow running in fullscreen", true, true, 1, 0},
      {"fullscreen, slideshow stopped", true, false, 0, 1},
      {"window", false, false, 0, 1},
  };
  for (const auto& c : cases) {
    Slideshow show;
    AnimationPlayer animation;
    if (c.running) {
      ASSERT_TRUE(show.Toggle(c.fullscreen, 0));
    }
    // This is the same +1 step in every case; only the fullscreen and running state decide which
    // exponent moves.
    ChangeSpeed(+1, c.fullscreen, true, show, animation);
    EXPECT_EQ(show.SpeedExponent(), c.slideshowExponent) << c.what;
    EXPECT_EQ(animation.SpeedExponent(), c.animationExponent) << c.what;
  }
}

}  // namespace
}  // namespace vexlor
