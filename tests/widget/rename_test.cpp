/*
 * Tests the Rename command. A queued dialog answer gives the target, and each test checks the
 * files on disk, the shown path, last_path, the title and any message box. A target of the same
 * format gets the old bytes moved unchanged. A target of another format gets the shown image
 * re-encoded, rotation included, and the old file removed. An existing target is refused.
 */
#include <filesystem>

#include "app/qt/renaming.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/general_loader.h"
#include "support/fixtures.h"

namespace vexlor::testing {
namespace {

namespace fs = std::filesystem;

class Rename : public AppTest {
 protected:
  std::string Title() const { return app_->Parts().window->window.windowTitle().toStdString(); }
};

TEST_F(Rename, ToTheSameFormatMovesTheFile) {
  const std::string old = WriteJpeg("holiday.jpg", MakePhotoLikeImage(40, 30));
  const std::vector<std::uint8_t> bytes = ReadBytes(old);
  ASSERT_TRUE(Parts().opening.OpenImageFile(old));
  const std::string target = dir_.File("holiday.jpeg");
  // .jpg to .jpeg counts as the same format, so the bytes must arrive unchanged.
  dialogAnswers_.push_back({target, 1});
  app_->Parts().commands.Fire(CMD_Rename);

  ASSERT_EQ(dialogRequests_.size(), 1U);
  EXPECT_EQ(dialogRequests_[0].title, "Rename");
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(ReadBytes(target), bytes);
  EXPECT_EQ(state_.shown.Current().Path, target);
  // After a rename, last_path holds the full target path, not only its folder.
  EXPECT_EQ(state_.settings.last_path, target);
  EXPECT_EQ(Title(), "holiday.jpeg - Vexlor");
}

TEST_F(Rename, ToAnotherFormatConvertsAndRemovesTheOldFile) {
  const std::string old = WriteJpeg("holiday.jpg", MakePhotoLikeImage(40, 30));
  ASSERT_TRUE(Parts().opening.OpenImageFile(old));
  // The turn is written into the converted file: 40 x 30 becomes 30 x 40.
  app_->Parts().commands.Fire(CMD_RotRight);
  const std::string target = dir_.File("holiday.png");
  dialogAnswers_.push_back({target, 0});
  app_->Parts().commands.Fire(CMD_Rename);

  EXPECT_FALSE(fs::exists(old));
  const std::vector<std::uint8_t> bytes = ReadBytes(target);
  const std::optional<Image> written = DecodeImageMemory(ByteSpan(bytes.data(), bytes.size()));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Width(), 30);
  EXPECT_EQ(written->Height(), 40);
  EXPECT_EQ(state_.shown.Current().Path, target);
  // The turn was saved with the conversion, so the saved rotation now matches the shown one.
  EXPECT_EQ(state_.shown.Current().SavedRotation, state_.shown.Current().Rotation);
  EXPECT_EQ(Title(), "holiday.png - Vexlor");
  // The folder list holds only the new name, with the cursor on it.
  ASSERT_EQ(state_.folderFiles.names, std::vector<std::string>{"holiday.png"});
  EXPECT_EQ(state_.folderFiles.cursor, 0);
}

TEST_F(Rename, AfterATurnTheSameFormatRenameTellsTheTurnIsNotSaved) {
  const std::string old = WriteJpeg("holiday.jpg", MakePhotoLikeImage(40, 30));
  ASSERT_TRUE(Parts().opening.OpenImageFile(old));
  app_->Parts().commands.Fire(CMD_RotRight);
  // A same-format move cannot carry the turn, so a note says it is not saved.
  dialogAnswers_.push_back({dir_.File("trip.jpg"), 1});
  app_->Parts().commands.Fire(CMD_Rename);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "File renamed.\n\nNote: Custom rotation not yet saved.");
}

TEST_F(Rename, OntoAnExistingFileWarnsAndChangesNothing) {
  const std::string old = WritePng("a.png", 20, 10);
  const std::string other = WritePng("b.png", 30, 10);
  const std::vector<std::uint8_t> otherBytes = ReadBytes(other);
  ASSERT_TRUE(Parts().opening.OpenImageFile(old));
  dialogAnswers_.push_back({other, 0});
  app_->Parts().commands.Fire(CMD_Rename);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].text, "Could not rename:\n" + old + "\nto:\n" + other);
  EXPECT_TRUE(fs::exists(old));
  EXPECT_EQ(ReadBytes(other), otherBytes);
  EXPECT_EQ(state_.shown.Current().Path, old);
  // last_path takes the target even when the rename is refused.
  EXPECT_EQ(state_.settings.last_path, other);
}

TEST_F(Rename, CancelledLeavesTheFile) {
  const std::string old = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(old));
  // No answer is queued, so the dialog is cancelled and the file stays where it was.
  app_->Parts().commands.Fire(CMD_Rename);
  ASSERT_EQ(dialogRequests_.size(), 1U);
  EXPECT_TRUE(fs::exists(old));
  EXPECT_EQ(state_.shown.Current().Path, old);
}

}  // namespace
}  // namespace vexlor::testing
