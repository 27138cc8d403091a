/*
 * Tests Reload, both the Reload command and the watch that checks the shown file's modification
 * date. ReloadTest replaces the reload pause with a lambda that records its length and can run
 * duringPause_, so a test can rewrite the file while the watch waits. TouchLater moves the
 * modification time ahead so the change is detected. The watch tests call WatchTick directly
 * rather than waiting for the timer.
 */
#include <chrono>
#include <filesystem>

#include "app/qt/reload.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/encoders/encoders.h"
#include "imaging/loading.h"
#include "platform/qt/system_clipboard.h"
#include "support/fixtures.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

namespace fs = std::filesystem;

class ReloadTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Parts().reload.SetPause([this](std::chrono::milliseconds time) {
      pauses_.push_back(time);
      if (duringPause_) duringPause_();
    });
  }
  // Moves the file's modification time `seconds` into the future, as a later save would.
  static void TouchLater(const std::string& path, int seconds) {
    // A date in the future is certain to differ from the loaded one, even when the rewrite happens
    // within the same timestamp step.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }
  // Dereferences the current image, so call it only while an image is shown.
  int ShownWidth() const { return state_.shown.Current().Image()->Width(); }

  std::vector<std::chrono::milliseconds> pauses_;
  std::function<void()> duringPause_;
};

TEST_F(ReloadTest, ReloadShowsTheFileAsItIsNowOnDisk) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  // Rewrites the same path at 30 x 12; Reload must show the new width.
  WritePng("a.png", 30, 12);
  app_->Parts().commands.Fire(CMD_Reload);
  EXPECT_EQ(state_.shown.Current().Path, path);
  EXPECT_EQ(ShownWidth(), 30);
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().Image());
}

TEST_F(ReloadTest, ReloadOfAMissingFileWarnsAndKeepsTheImage) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  fs::remove(path);
  app_->Parts().commands.Fire(CMD_Reload);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "File could not be reloaded:\n" + path);
  ASSERT_TRUE(state_.shown.Current().HasImage());
  EXPECT_EQ(ShownWidth(), 20);
}

TEST_F(ReloadTest, ReloadOfAPastedImageWhoseClipboardIsEmptyWarns) {
  const Image pasted = MakeGradientImage(16, 8, 24);
  ASSERT_TRUE(PutClipboardBytes("image/png", EncodePng(pasted, pasted.Depth()).value()));
  app_->Parts().commands.Fire(CMD_PasteImage);
  ASSERT_TRUE(state_.shown.Current().HasImage());
  // The clipboard now holds empty text and no image, so reloading the pasted image fails and the
  // 16-pixel image stays.
  ASSERT_TRUE(PutClipboardText(""));
  app_->Parts().commands.Fire(CMD_Reload);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].text, "Image could not be reloaded from clipboard.");
  ASSERT_TRUE(state_.shown.Current().HasImage());
  EXPECT_EQ(ShownWidth(), 16);
}

TEST_F(ReloadTest, ReloadOfAPastedImageTakesTheClipboardAgain) {
  const Image first = MakeGradientImage(16, 8, 24);
  ASSERT_TRUE(PutClipboardBytes("image/png", EncodePng(first, first.Depth()).value()));
  app_->Parts().commands.Fire(CMD_PasteImage);
  const Image second = MakeGradientImage(24, 8, 24);
  ASSERT_TRUE(PutClipboardBytes("image/png", EncodePng(second, second.Depth()).value()));
  app_->Parts().commands.Fire(CMD_Reload);
  ASSERT_TRUE(state_.shown.Current().HasImage());
  EXPECT_EQ(ShownWidth(), 24);
}

TEST_F(ReloadTest, WatchReloadsAModifiedFileAfterThePause) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  // An unchanged date causes no pause and no reload.
  Parts().reload.WatchTick();
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(ShownWidth(), 20);

  WritePng("a.png", 30, 12);
  TouchLater(path, 5);
  Parts().reload.WatchTick();
  ASSERT_EQ(pauses_.size(), 1U);
  // A changed date makes the watch pause 100 ms before loading. FileDate then takes the new date,
  // so the next tick does nothing.
  EXPECT_EQ(pauses_[0], std::chrono::milliseconds(100));
  EXPECT_EQ(ShownWidth(), 30);
  EXPECT_EQ(state_.shown.Current().FileDate, FileDateLocal(path));
  Parts().reload.WatchTick();
  EXPECT_EQ(pauses_.size(), 1U);
}

TEST_F(ReloadTest, WatchWaitsForAWriterThatIsStillWriting) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  const std::int64_t loadedDate = state_.shown.Current().FileDate;
  WritePng("a.png", 30, 12);
  TouchLater(path, 5);
  // Rewrites the file during the pause and moves its date to +6 s. The watch sees the date move
  // and skips this reload; the next tick loads the 40-pixel version.
  duringPause_ = [&] {
    WritePng("a.png", 40, 12);
    TouchLater(path, 6);
  };
  Parts().reload.WatchTick();
  EXPECT_EQ(ShownWidth(), 20);
  EXPECT_EQ(state_.shown.Current().FileDate, loadedDate);

  duringPause_ = nullptr;
  Parts().reload.WatchTick();
  EXPECT_EQ(ShownWidth(), 40);
}

TEST_F(ReloadTest, WatchRetriesAHalfWrittenFileOnceItChangesAgain) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  const Image complete = MakeGradientImage(30, 12, 24);
  const std::vector<std::uint8_t> png = EncodePng(complete, complete.Depth()).value();
  // Only the first 40 bytes of the PNG are written, which stands for a file still being written.
  dir_.Write("a.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 40));
  TouchLater(path, 5);
  Parts().reload.WatchTick();
  EXPECT_EQ(ShownWidth(), 20);
  EXPECT_EQ(pauses_.size(), 1U);

  // The failed load is not retried while the date stays the same: no new pause.
  Parts().reload.WatchTick();
  EXPECT_EQ(pauses_.size(), 1U);

  dir_.Write("a.png", png);
  TouchLater(path, 5);
  Parts().reload.WatchTick();
  EXPECT_EQ(ShownWidth(), 30);
}

TEST_F(ReloadTest, WatchLeavesADeletedFileAlone) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  fs::remove(path);
  // A deleted file causes no pause, and both the image and its path are kept.
  Parts().reload.WatchTick();
  EXPECT_TRUE(pauses_.empty());
  ASSERT_TRUE(state_.shown.Current().HasImage());
  EXPECT_EQ(state_.shown.Current().Path, path);
}

TEST_F(ReloadTest, TheWatchTimerRunsOnlyWhenTheSettingIsOn) {
  EXPECT_FALSE(Parts().reload.WatchTimerRunning());
  // A Reload constructed with the watch setting on starts its timer; the fixture's own Reload has
  // it off.
  Reload watching(state_.shown, true, Window(), Parts().views, Parts().opening, Parts().clipboard);
  EXPECT_TRUE(watching.WatchTimerRunning());
}

}  // namespace
}  // namespace vexlor::testing
