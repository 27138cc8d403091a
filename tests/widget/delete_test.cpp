/*
 * Widget tests for Delete and Delete Permanent. The Delete fixture points XDG_DATA_HOME at a
 * folder inside the test directory, so trashed files land in a Trash folder the test can inspect.
 * It also replaces the Shift-key check and the confirmation prompt with fields each test sets.
 * Pictures are written into their own subfolder, so the folder listing holds only the test's
 * images. Each test then checks the file system, the prompts asked and which image is shown
 * afterwards.
 */
#include <QDir>
#include <filesystem>

#include "app/qt/deleting.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "support/fixtures.h"
#include "support/scoped_env.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

namespace fs = std::filesystem;

class Delete : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dataHome_ = dir_.File("data");
    fs::create_directories(dataHome_);
    // Held in an optional so TearDown can end the setting before the base fixture's teardown, the
    // reverse of the order SetUp used.
    dataHomeSetting_.emplace("XDG_DATA_HOME", dataHome_);
    Parts().deleting.SetShiftHeld([this] { return shift_; });
    // Every confirmation is recorded with its path and answered with confirm_, which defaults to
    // yes.
    Parts().deleting.SetConfirm([this](const std::string& path) {
      asked_.push_back(path);
      return confirm_;
    });
    pictures_ = dir_.File("pictures");
    fs::create_directories(pictures_);
  }
  void TearDown() override {
    dataHomeSetting_.reset();
    AppTest::TearDown();
  }
  // Each picture is a width × 10 PNG; distinct widths tell images apart.
  std::string Picture(const std::string& name, int width) {
    return WritePng("pictures/" + name, width, 10);
  }
  std::string Title() const { return app_->Parts().window->window.windowTitle().toStdString(); }

  std::string dataHome_;
  std::string pictures_;
  std::optional<ScopedEnv> dataHomeSetting_;
  bool shift_ = false;
  bool confirm_ = true;
  std::vector<std::string> asked_;
};

TEST_F(Delete, SendsTheFileToTheTrashAndShowsTheNextFile) {
  const std::string a = Picture("a.png", 20);
  const std::string b = Picture("b.png", 30);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  app_->Parts().commands.Fire(CMD_Delete);

  EXPECT_FALSE(fs::exists(a));
  // The trash follows the freedesktop.org layout: the file goes under Trash/files, and a
  // .trashinfo under Trash/info holds the original path and a deletion date.
  EXPECT_TRUE(fs::exists(dataHome_ + "/Trash/files/a.png"));
  const std::vector<std::uint8_t> info = ReadBytes(dataHome_ + "/Trash/info/a.png.trashinfo");
  const std::string text(info.begin(), info.end());
  EXPECT_NE(text.find("[Trash Info]"), std::string::npos);
  EXPECT_NE(text.find("Path=" + a), std::string::npos) << text;
  EXPECT_NE(text.find("DeletionDate="), std::string::npos);
  // A plain Delete to the trash asks nothing.
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(state_.shown.Current().Path, b);
  EXPECT_EQ(Title(), "b.png - Vexlor");
  // The deleted name is dropped from the folder list as well as from disk.
  EXPECT_EQ(state_.folderFiles.names, std::vector<std::string>{"b.png"});
}

TEST_F(Delete, OfTheLastFileInOrderShowsTheFirst) {
  const std::string a = Picture("a.png", 20);
  const std::string b = Picture("b.png", 30);
  ASSERT_TRUE(Parts().opening.OpenImageFile(b));
  // Deleting b, the last in order, wraps round to a.
  app_->Parts().commands.Fire(CMD_Delete);
  EXPECT_EQ(state_.shown.Current().Path, a);
}

TEST_F(Delete, OfTheOnlyFileLeavesAnEmptyWindow) {
  const std::string a = Picture("a.png", 20);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  // With no file left, the record, the view and the title all return to their empty state.
  app_->Parts().commands.Fire(CMD_Delete);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(state_.shown.Current().HasImage());
  EXPECT_EQ(state_.shown.Current().Path, "");
  EXPECT_EQ(Window().View().ViewImage(), nullptr);
  EXPECT_EQ(Title(), "Vexlor 1.8");
}

TEST_F(Delete, WithShiftAsksAndYesRemovesTheFile) {
  const std::string a = Picture("a.png", 20);
  Picture("b.png", 30);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  // With Shift held, Delete becomes permanent: it asks once, and the file is gone without reaching
  // the trash.
  shift_ = true;
  app_->Parts().commands.Fire(CMD_Delete);
  EXPECT_EQ(asked_, std::vector<std::string>{a});
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(dataHome_ + "/Trash/files/a.png"));
}

TEST_F(Delete, PermanentAnsweredNoKeepsTheFileShown) {
  const std::string a = Picture("a.png", 20);
  Picture("b.png", 30);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  // Answering no to the permanent delete keeps both the file and the shown image.
  confirm_ = false;
  app_->Parts().commands.Fire(CMD_DeletePermanent);
  EXPECT_EQ(asked_, std::vector<std::string>{a});
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(state_.shown.Current().Path, a);
}

TEST_F(Delete, AFailedMoveToTheTrashSaysSoAndKeepsTheImageShown) {
  const std::string a = Picture("a.png", 20);
  Picture("b.png", 30);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  fs::remove(a);  // by another program, while the image is shown
  // Clears the dialogs recorded so far, so only the failure's message is counted.
  TakeDismissedDialogs();
  app_->Parts().commands.Fire(CMD_Delete);

  // The failed move leaves the path and image shown and reports one message that names the path.
  EXPECT_EQ(state_.shown.Current().Path, a);
  EXPECT_NE(Window().View().ViewImage(), nullptr);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "Could not move to the trash:\n" + a);
}

}  // namespace
}  // namespace vexlor::testing
