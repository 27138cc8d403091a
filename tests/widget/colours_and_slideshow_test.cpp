/*
 * Widget tests for the custom colour commands and the fullscreen slideshow. ColourCommands
 * replaces the colour chooser with a stub: it records the initial colour and the custom-colour
 * slots it was handed and returns a fixed answer, where -1 acts as a cancel. The slideshow tests
 * swap the slideshow's clock for a local counter. Each IdleStep can then only advance the show
 * when the test moves time on, which makes the interval boundaries exact.
 */
#include "app/qt/colours.h"
#include "app/qt/fullscreen.h"
#include "app/qt/slideshow_playback.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "view/qt/image_view.h"
#include "windows/qt/fullscreen_window.h"

namespace vexlor::testing {
namespace {

class ColourCommands : public AppTest {
 protected:
  // Every later chooser call appends one entry to asked_ and returns colour, so a test can check
  // both what was offered and what was stored.
  void Answer(int colour) {
    Parts().colours.SetChooser(
        [this, colour](std::uint32_t initial, const CustomColourSlots& customColours, QWidget*) {
          asked_.push_back({initial, customColours});
          return colour;
        });
  }
  struct Asked {
    std::uint32_t initial;
    CustomColourSlots customColours;
  };
  std::vector<Asked> asked_;
};

TEST_F(ColourCommands, ChoosingStoresTheColourAndCancellingReturnsTheDefault) {
  Colours& colours = Parts().colours;
  // The default is read before anything is chosen; the cancel case later compares against it.
  const std::uint32_t fallback = colours.DefaultBackgroundColour();
  EXPECT_EQ(colours.BackgroundColour(), fallback);
  Answer(255);
  app_->Parts().commands.Fire(CMD_CustomBackground);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].initial, fallback);
  EXPECT_EQ(state_.settings.window_custom_color, 255);
  EXPECT_EQ(colours.BackgroundColour(), 255u);

  // Answering -1 stores -1 and restores the default background. On the second call, the slots
  // already hold the chosen 255 in slot 0 and the default in slot 15.
  Answer(-1);
  app_->Parts().commands.Fire(CMD_CustomBackground);
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1].initial, 255u);
  EXPECT_EQ(asked_[1].customColours[0], 255u);
  EXPECT_EQ(asked_[1].customColours[15], fallback);
  EXPECT_EQ(state_.settings.window_custom_color, -1);
  EXPECT_EQ(colours.BackgroundColour(), fallback);
}

TEST_F(ColourCommands, TheFullscreenColourReachesTheFullscreenWindowAtOnce) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  // The fullscreen colour has its own setting. Its chooser starts from 0, and slot 1 still holds 0
  // before the answer is stored.
  Answer(0x00FF00);
  app_->Parts().commands.Fire(CMD_CustomFullscreen);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].initial, 0u);
  EXPECT_EQ(asked_[0].customColours[1], 0u);
  EXPECT_EQ(state_.settings.fullscreen_custom_color, 0x00FF00);
  // The window is picked by the current display's index; its background must change without
  // leaving fullscreen.
  FullscreenWindow* window =
      Parts().fullscreen.Windows()[std::size_t(Parts().fullscreen.CurrentDisplay())];
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->BackgroundColour(), 0x00FF00u);
}

using SlideshowCommands = AppTest;

TEST_F(SlideshowCommands, StartStopInFullscreenStepsAndNextStopsIt) {
  const std::string first = WritePng("a.png", 10, 10);
  WritePng("b.png", 12, 12);
  WritePng("c.png", 14, 14);
  ASSERT_TRUE(Parts().opening.OpenImageFile(first));
  // Pause outside fullscreen does not start a slideshow.
  app_->Parts().commands.Fire(CMD_Pause);
  EXPECT_FALSE(Parts().slides.Running());

  std::int64_t now = 1000;
  // The lambda captures now by reference, so each later increment is seen as elapsed time.
  Parts().slides.SetClock([&now] { return now; });
  app_->Parts().commands.Fire(CMD_Fullscreen);
  app_->Parts().commands.Fire(CMD_Pause);
  // Starting the show steps at once, from a.png (10 px) to b.png (12 px).
  EXPECT_TRUE(Parts().slides.Running());
  EXPECT_TRUE(Parts().slides.TimerRunning());
  EXPECT_EQ(state_.shown.Current().Image()->Width(), 12);

  state_.settings.slideshow_ms = 3000;
  app_->IdleStep();  // clears the navigation throttle
  // At exactly 3000 ms after the step nothing changes. One more millisecond passes the interval
  // and c.png (14 px) appears, so the interval must be strictly exceeded.
  now += 3000;
  app_->IdleStep();
  EXPECT_EQ(state_.shown.Current().Image()->Width(), 12);
  now += 1;
  app_->IdleStep();
  EXPECT_EQ(state_.shown.Current().Image()->Width(), 14);
  // The fullscreen view draws the record's shown image, not a separate copy.
  EXPECT_EQ(Parts().fullscreen.View()->ViewImage(), state_.shown.Current().ShownImage());

  app_->IdleStep();
  // A user Next stops both the slideshow and its timer.
  app_->Parts().commands.Fire(CMD_Next);
  EXPECT_FALSE(Parts().slides.Running());
  EXPECT_FALSE(Parts().slides.TimerRunning());
}

// The slideshow's own steps leave the navigation throttle alone: at an interval of 0 it steps at
// every idle pass, and the user's Next right after a slide change still steps.
TEST_F(SlideshowCommands, AtIntervalZeroEveryIdlePassStepsAndNextAfterAStepSteps) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 10, 10)));
  WritePng("b.png", 12, 12);
  WritePng("c.png", 14, 14);
  std::int64_t now = 1000;
  Parts().slides.SetClock([&now] { return now; });
  state_.settings.slideshow_ms = 0;
  app_->Parts().commands.Fire(CMD_Fullscreen);
  app_->Parts().commands.Fire(CMD_Pause);
  EXPECT_EQ(state_.shown.Current().Image()->Width(), 12);
  std::vector<int> widths;
  // At interval 0, each pass that moves time on by 1 steps once. The widths go 14, 10, 12, 14,
  // wrapping from c back to a.
  for (int pass = 0; pass < 4; ++pass) {
    now += 1;
    app_->IdleStep();
    widths.push_back(state_.shown.Current().Image()->Width());
  }
  EXPECT_EQ(widths, (std::vector<int>{14, 10, 12, 14}));

  // Next straight after a slideshow step still moves on (14 to 10) and stops the show.
  app_->Parts().commands.Fire(CMD_Next);
  EXPECT_FALSE(Parts().slides.Running());
  EXPECT_EQ(state_.shown.Current().Image()->Width(), 10);
}

TEST_F(SlideshowCommands, LeavingFullscreenStopsIt) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 10, 10)));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  app_->Parts().commands.Fire(CMD_Pause);
  ASSERT_TRUE(Parts().slides.Running());
  // Firing Fullscreen a second time leaves fullscreen, and that stops the show.
  app_->Parts().commands.Fire(CMD_Fullscreen);
  EXPECT_FALSE(Parts().slides.Running());
}

}  // namespace
}  // namespace vexlor::testing
