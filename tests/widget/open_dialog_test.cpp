/*
 * Tests the Open dialog through the AppTest fixture. Each test queues answers in dialogAnswers_ (a
 * path and a filter row), then fires the Open command, double-clicks or drops files. It then
 * checks the requests recorded in dialogRequests_ and the resulting shown image, window title and
 * dialog memory. A test that queues no answer gets a cancelled dialog, as the home-folder test
 * does.
 */
#include <QMessageBox>

#include "app_fixture.h"
#include "commands/command_ids.h"
#include "files/paths.h"

namespace vexlor::testing {
namespace {

using OpenDialog = AppTest;

// The filter rows the Open dialog must offer, in this order. Row 0 is the image row and row 1 is
// "All Files", so a filterIndex of 1 means "All Files".
const std::vector<std::string> kOpenRows = {
    "Images (*.bmp *.jpg *.jpeg *.jp2 *.png *.gif *.ico *.icns *.webp *.tif *.tiff *.heic *.heif "
    "*.avif *.jxl)",
    "All Files (*.*)"};

TEST_F(OpenDialog, OpensTheChosenFile) {
  const std::string path = WritePng("chosen.png", 30, 20);
  state_.settings.last_path = dir_.path() + "/";
  // The answer picks row 1, "All Files"; the second Open below checks that this row is remembered.
  dialogAnswers_.push_back({path, 1});
  app_->Parts().commands.Fire(CMD_Open);

  ASSERT_EQ(dialogRequests_.size(), 1u);
  const FileDialogRequest& asked = dialogRequests_[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.title, "Open");
  EXPECT_EQ(asked.folder, dir_.path() + "/");
  EXPECT_EQ(asked.fileName, "");
  EXPECT_EQ(asked.nameFilters, kOpenRows);
  EXPECT_EQ(asked.filterIndex, 0);

  EXPECT_EQ(state_.shown.Current().Path, path);
  EXPECT_EQ(Window().windowTitle().toStdString(), "chosen.png - Vexlor");
  // The dialog memory keeps the folder of the chosen file, with a trailing slash, not the file
  // itself.
  EXPECT_EQ(app_->Parts().dialogs.Memory().folder, dir_.path() + "/");

  // The next Open dialog starts with the row chosen last.
  app_->Parts().commands.Fire(CMD_Open);
  ASSERT_EQ(dialogRequests_.size(), 2u);
  EXPECT_EQ(dialogRequests_[1].filterIndex, 1);
}

TEST_F(OpenDialog, AFileThatDoesNotOpenIsReported) {
  // Plain text under a .png name, so the name looks like an image but decoding fails and a warning
  // box is expected.
  const std::uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
  const std::string path = dir_.Write("notes.png", text);
  dialogAnswers_.push_back({path, 0});
  app_->Parts().commands.Fire(CMD_Open);
  const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Vexlor");
  EXPECT_EQ(shown[0].text, "Could not load image:\n" + path);
  EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
  EXPECT_FALSE(state_.shown.Current().HasImage());
}

TEST_F(OpenDialog, WithoutALastFolderItStartsAtHome) {
  state_.settings.last_path.clear();
  app_->Parts().commands.Fire(CMD_Open);  // cancelled
  ASSERT_EQ(dialogRequests_.size(), 1u);
  // With last_path empty, Open fills it in before asking, and the dialog starts in that folder.
  EXPECT_FALSE(state_.settings.last_path.empty());
  EXPECT_EQ(dialogRequests_[0].folder, state_.settings.last_path);
  EXPECT_FALSE(state_.shown.Current().HasImage());
}

TEST_F(OpenDialog, ADoubleClickOnTheEmptyWindowShowsIt) {
  // A double-click on a window with no image opens the dialog; no answer is queued, so it is
  // cancelled.
  Parts().clicks.DoubleClick(&Window());
  EXPECT_EQ(dialogRequests_.size(), 1u);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 30, 20)));
  Parts().clicks.DoubleClick(&Window());  // with an image shown: fullscreen, not the dialog
  EXPECT_EQ(dialogRequests_.size(), 1u);
}

TEST_F(OpenDialog, ADroppedFolderShowsItThere) {
  const std::string folder = dir_.File("pictures");
  ASSERT_TRUE(CreateFolderTree(folder));
  const std::string inside = WritePng("pictures/inside.png", 30, 20);
  dialogAnswers_.push_back({inside, 0});
  // A dropped folder opens the dialog in that folder, with a slash appended, and the queued answer
  // is then loaded.
  app_->OnFilesDropped({folder});
  ASSERT_EQ(dialogRequests_.size(), 1u);
  EXPECT_EQ(dialogRequests_[0].folder, folder + "/");
  EXPECT_EQ(state_.shown.Current().Path, inside);
}

}  // namespace
}  // namespace vexlor::testing
