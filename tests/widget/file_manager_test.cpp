/*
 * Widget tests for Show in Folder and File Properties. The FileManager fixture points these
 * commands at a private session bus and replaces folder opening with a recorder. Once
 * StartFileManager runs, each call received on the bus is read back from the record file with
 * ReadRecordedCalls. Without it, tests see the fallback: opened folders, or the viewer's own
 * properties dialog.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <filesystem>

#include "app/qt/file_manager_commands.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "private_session_bus.h"

namespace vexlor::testing {
namespace {

namespace fs = std::filesystem;

// Show in Folder and File Properties ask the file manager on a bus of the test's own.
class FileManager : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Stops at once if the private bus is down, since every later step depends on it.
    ASSERT_TRUE(bus_.Connected()) << "dbus-daemon did not start";
    Parts().fileManager.SetBus([this] { return bus_.Connection(); });
    Parts().fileManager.SetOpenFolder(
        [this](const std::string& folder) { openedFolders_.push_back(folder); });
    record_ = dir_.File("calls.txt");
  }
  // A recorded call has three fields: the method, the file URI and a startup id that must begin
  // with the prefix checked here.
  void ExpectCall(const std::vector<std::string>& call, const std::string& method,
                  const std::string& uri) {
    ASSERT_EQ(call.size(), 3U);
    EXPECT_EQ(call[0], method);
    EXPECT_EQ(call[1], uri);
    EXPECT_EQ(call[2].rfind("vexlor-", 0), 0U) << "startup id " << call[2];
  }

  PrivateSessionBus bus_;
  std::string record_;
  std::vector<std::string> openedFolders_;
};

TEST_F(FileManager, ShowInFolderAndPropertiesSendTheFilesUri) {
  ASSERT_TRUE(bus_.StartFileManager(record_));
  // In the expected URI, spaces and '#' are percent-encoded while the apostrophe is kept as is.
  const std::string path = WritePng("a b's #1.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  app_->Parts().commands.Fire(CMD_Explorer);
  app_->Parts().commands.Fire(CMD_Properties);

  const std::vector<std::vector<std::string>> calls = ReadRecordedCalls(record_);
  ASSERT_EQ(calls.size(), 2U);
  const std::string uri = "file://" + dir_.path() + "/a%20b's%20%231.png";
  ExpectCall(calls[0], "ShowItems", uri);
  ExpectCall(calls[1], "ShowItemProperties", uri);
  // Each call gets its own startup id.
  EXPECT_NE(calls[0][2], calls[1][2]);
  EXPECT_TRUE(openedFolders_.empty());
}

TEST_F(FileManager, WithoutAFileManagerShowInFolderOpensTheFolder) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  // Nothing answers on the bus, so the folder, with its trailing slash, is opened instead and no
  // record file appears.
  app_->Parts().commands.Fire(CMD_Explorer);
  EXPECT_EQ(openedFolders_, std::vector<std::string>{dir_.path() + "/"});
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(FileManager, WithoutAFileManagerPropertiesShowsTheViewersOwnDialog) {
  const std::string path = WritePng("a.png", 64, 48);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  app_->Parts().commands.Fire(CMD_Properties);

  QDialog* dialog = nullptr;
  // The properties dialog is found among the visible top-level widgets by its title.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == "a.png Properties") {
      dialog = qobject_cast<QDialog*>(widget);
    }
  }
  ASSERT_NE(dialog, nullptr);
  QStringList texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  const QString all = texts.join('\n');
  for (const QString& expected :
       {QString("Name:"), QString("a.png"), QString("Folder:"),
        QString::fromStdString(dir_.path() + "/"), QString("Size:"),
        QString::fromStdString(FileSizeText(fs::file_size(path))), QString("Pixel size:"),
        QString::fromUtf8("64 \u00d7 48 pixels"), QString("Modified:")}) {
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in\n"
                                          << all.toStdString();
  }
  // The dialog is not modal; it is closed so it does not outlive the test.
  EXPECT_FALSE(dialog->isModal());
  dialog->close();
}

TEST_F(FileManager, APastedImageOrNoImageAsksNothing) {
  ASSERT_TRUE(bus_.StartFileManager(record_));
  app_->Parts().commands.Fire(CMD_Explorer);
  app_->Parts().commands.Fire(CMD_Properties);
  // An empty path makes both calls return false without sending anything on the bus.
  EXPECT_FALSE(Parts().fileManager.ShowInFolder(""));
  EXPECT_FALSE(Parts().fileManager.ShowFileProperties(""));
  EXPECT_TRUE(ReadRecordedCalls(record_).empty());
  EXPECT_TRUE(openedFolders_.empty());
}

}  // namespace
}  // namespace vexlor::testing
