#include <QApplication>
#include <QImage>
#include <cstdint>

#include "app/qt/animation_playback.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

// The animated GIFs of the fixture show a red, a green and a blue frame, 100 ms each.
class WindowAnimation : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Parts().animation.SetClock([this] { return now_; });
  }
  // The frame timer fires at `time`.
  void TickAt(std::int64_t time) {
    now_ = time;
    Parts().animation.Tick();
  }
  // The colour of the image the window view shows, as 0xRRGGBB.
  std::uint32_t ShownColour() {
    const Image* shown = Window().View().ViewImage();
    return shown == nullptr ? 0xFFFFFFFFu : shown->Pixels()[0] & 0xFFFFFFu;
  }

  std::int64_t now_ = 5000;
};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(WindowAnimation, AnAnimatedGifAdvancesItsFramesWithTheClock) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  ASSERT_EQ(Window().View().ViewImage(), state_.shown.Current().Image());
  EXPECT_TRUE(Parts().animation.TimerRunning());
  EXPECT_EQ(ShownColour(), kRed);
  TickAt(5099);
  EXPECT_EQ(ShownColour(), kRed);
  TickAt(5100);
  EXPECT_EQ(ShownColour(), kGreen);
  TickAt(5250);
  EXPECT_EQ(ShownColour(), kBlue);
  TickAt(5300);
  EXPECT_EQ(ShownColour(), kRed);
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().Image());
}

TEST_F(WindowAnimation, AFrameChangeThatOutlastsItsFrameDoesNotMakeTheNextTickSkipFrames) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  // The clock moves on by `changeMs` while a tick changes the frame.
  std::int64_t changeMs = 0;
  bool changing = false;
  Parts().animation.SetClock([&] {
    const std::int64_t time = changing ? now_ + changeMs : now_;
    changing = !changing;
    return time;
  });
  changeMs = 150;  // green (100 ms) is shown only at 5250, after its time
  TickAt(5100);
  EXPECT_EQ(ShownColour(), kGreen);
  changeMs = 0;
  TickAt(5300);  // green keeps its 100 ms from 5250 instead of giving way to blue at once
  EXPECT_EQ(ShownColour(), kGreen);
  TickAt(5350);
  EXPECT_EQ(ShownColour(), kBlue);
}

TEST_F(WindowAnimation, TheCanvasPaintsEachNewFrame) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 40, 30, 3)));
  ShowWindow();
  QWidget* canvas = Window().View().Canvas();
  const auto centre = [canvas] {
    const QImage shot = canvas->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu;
  };
  EXPECT_EQ(centre(), kRed);
  TickAt(5100);
  EXPECT_EQ(centre(), kGreen);
}

TEST_F(WindowAnimation, TheFrameTimerRunsOnlyWhileAnAnimationPlays) {
  EXPECT_FALSE(Parts().animation.TimerRunning());
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("still.png", 12, 8)));
  EXPECT_FALSE(Parts().animation.TimerRunning());
  app_->Parts().commands.Fire(CMD_Pause);  // Start/Stop on a still image does nothing
  EXPECT_FALSE(Parts().animation.TimerRunning());
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  EXPECT_TRUE(Parts().animation.TimerRunning());
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("still2.png", 12, 8)));
  EXPECT_FALSE(Parts().animation.TimerRunning());
}

TEST_F(WindowAnimation, StartStopPausesAndResumesWithTheTimeLeft) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  TickAt(5040);
  app_->Parts().commands.Fire(CMD_Pause);
  EXPECT_FALSE(Parts().animation.TimerRunning());
  TickAt(9000);
  EXPECT_EQ(ShownColour(), kRed);
  app_->Parts().commands.Fire(CMD_Pause);
  EXPECT_TRUE(Parts().animation.TimerRunning());
  TickAt(9059);
  EXPECT_EQ(ShownColour(), kRed);
  TickAt(9060);
  EXPECT_EQ(ShownColour(), kGreen);
}

TEST_F(WindowAnimation, SpeedUpAndSlowDownChangeTheFrameTimes) {
  app_->Parts().commands.Fire(CMD_SpeedUp);  // on no animation: the speed stays normal
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  EXPECT_EQ(Parts().animation.Player().SpeedExponent(), 0);
  app_->Parts().commands.Fire(CMD_SpeedUp);
  app_->Parts().commands.Fire(CMD_SpeedUp);
  EXPECT_EQ(Parts().animation.Player().SpeedFactor(), 4.0);
  TickAt(5100);  // the first frame keeps the time it started with
  EXPECT_EQ(ShownColour(), kGreen);
  TickAt(5125);  // 100 ms / 4
  EXPECT_EQ(ShownColour(), kBlue);
  app_->Parts().commands.Fire(CMD_SlowDown);
  TickAt(5150);  // blue was timed at 25 ms; red now lasts 50 ms
  EXPECT_EQ(ShownColour(), kRed);
  TickAt(5199);
  EXPECT_EQ(ShownColour(), kRed);
  TickAt(5200);
  EXPECT_EQ(ShownColour(), kGreen);
}

}  // namespace
}  // namespace vexlor::testing
