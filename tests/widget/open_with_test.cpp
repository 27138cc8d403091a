/*
 * Tests OpenWith, which hands the shown image to an external program listed in settings.programs
 * or chosen by browsing. OpenWithTest replaces OpenWith's outside effects with lambdas that record
 * into the fixture's fields. These effects are starting a program, checking Shift, pausing and
 * asking for a name. Each test sets startSucceeds_, shiftHeldFor_ or nameAnswer_, fires commands
 * and compares what was recorded. OpenWithPasted adds a private runtime folder through
 * XDG_RUNTIME_DIR, so a pasted image with no path can be written there as a PNG and handed over.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <filesystem>

#include "app/qt/open_with.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "menu/context_menu.h"
#include "menu/qt/menu_manager.h"
#include "platform/qt/system_clipboard.h"
#include "support/fixtures.h"
#include "support/scoped_env.h"

namespace vexlor::testing {
namespace {

namespace fs = std::filesystem;

// One recorded program start. windowVisible is the main window's visibility at the moment of the
// start, which the Shift tests use to see that the window was hidden first.
struct Started {
  std::string program;
  std::vector<std::string> args;
  std::string folder;
  bool windowVisible = false;
  // The defaulted comparison lets a whole vector of starts be checked in one expectation.
  bool operator==(const Started&) const = default;
};

class OpenWithTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    OpenWith& openWith = Parts().openWith;
    openWith.SetStartProgram([this](const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& folder) {
      // Visibility is read here, inside the start, and not after the command has finished.
      started_.push_back({program, args, folder, Window().isVisible()});
      return startSucceeds_;
    });
    openWith.SetShiftHeld([this] {
      ++shiftChecks_;
      // The post-decrement answers "held" for the first shiftHeldFor_ checks, then "released". For
      // example, 4 gives held, held, held, held, released over five checks.
      return shiftHeldFor_-- > 0;
    });
    // Pauses are recorded instead of slept, so the polling loops finish at once and their waits
    // can be counted.
    openWith.SetPause([this](std::chrono::milliseconds time) { pauses_.push_back(time); });
    openWith.SetAskName([this](const std::string& proposal) {
      proposals_.push_back(proposal);
      return nameAnswer_;
    });
    // Two actions: Paint is the first, reached by CMD_OpenWith1, and Editor the second, reached by
    // CMD_OpenWith2.
    state_.settings.programs = {{"Paint", "paint-program"}, {"Editor", "/opt/editor/bin/edit"}};
  }
  // The texts of the "Open With..." popup, "-" for a separator.
  std::vector<std::string> OpenWithPopup() {
    std::vector<std::string> texts;
    const QMenu* menu = app_->Parts().commands.Menus().Menu(kPopupOpenWith);
    // The popup exists only after BuildPopupMenus; before that the list is empty.
    if (menu == nullptr) return texts;
    for (const QAction* action : menu->actions()) {
      texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return texts;
  }

  std::vector<Started> started_;
  bool startSucceeds_ = true;
  int shiftHeldFor_ = 0;  // checks that find Shift held down
  // Counts every Shift check, whatever it answered.
  int shiftChecks_ = 0;
  std::vector<std::chrono::milliseconds> pauses_;
  std::vector<std::string> proposals_;
  std::string nameAnswer_;
};

TEST_F(OpenWithTest, EachNumberStartsItsActionWithThePathAsOneArgument) {
  // Quotes, spaces and "$(...)" in the name show that the path arrives unchanged as a single
  // argument.
  const std::string path = WritePng("my \"holiday\" $(touch x).png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  app_->Parts().commands.Fire(CMD_OpenWith2);
  app_->Parts().commands.Fire(CMD_OpenWith1);
  app_->Parts().commands.Fire(CMD_OpenWith3);  // no third action

  const std::string folder = dir_.path() + "/";
  // Starts follow the order in which the commands fired. The working folder is the image's folder
  // with a slash, and the window was never shown, so windowVisible is false.
  EXPECT_EQ(started_, (std::vector<Started>{{"/opt/editor/bin/edit", {path}, folder, false},
                                            {"paint-program", {path}, folder, false}}));
  EXPECT_FALSE(state_.quitRequested);
}

TEST_F(OpenWithTest, WithoutAnImageNothingStarts) {
  app_->Parts().commands.Fire(CMD_OpenWith1);
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);
  EXPECT_TRUE(started_.empty());
  // Without an image, neither a numbered action nor Browse starts a program or opens a dialog.
  EXPECT_TRUE(dialogRequests_.empty());
}

TEST_F(OpenWithTest, WithShiftTheWindowHidesUntilShiftIsReleasedThenTheViewerQuits) {
  ShowWindow();
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  // Four checks report Shift held and the fifth reports release. The expectations pin this to five
  // checks and three kShiftPoll pauses, with the window hidden at the start and a quit requested
  // afterwards.
  shiftHeldFor_ = 4;
  app_->Parts().commands.Fire(CMD_OpenWith1);

  ASSERT_EQ(started_.size(), 1U);
  EXPECT_FALSE(started_[0].windowVisible);
  EXPECT_EQ(shiftChecks_, 5);
  EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(3, OpenWith::kShiftPoll));
  EXPECT_TRUE(state_.quitRequested);
}

TEST_F(OpenWithTest, WithShiftAProgramThatDoesNotStartBringsTheWindowBack) {
  ShowWindow();
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  shiftHeldFor_ = 1;
  // A start that fails while Shift is held brings the window back, requests no quit and shows no
  // message box.
  startSucceeds_ = false;
  app_->Parts().commands.Fire(CMD_OpenWith1);
  ASSERT_EQ(started_.size(), 1U);
  EXPECT_FALSE(started_[0].windowVisible);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(state_.quitRequested);
  EXPECT_TRUE(TakeDismissedDialogs().empty());
}

class OpenWithPasted : public OpenWithTest {
 protected:
  void SetUp() override {
    OpenWithTest::SetUp();
    runtimeDir_ = dir_.File("run");
    fs::create_directories(runtimeDir_);
    // Owner-only access, as the XDG base directory spec requires of a runtime folder.
    fs::permissions(runtimeDir_, fs::perms::owner_all);
    runtimeDirSetting_.emplace("XDG_RUNTIME_DIR", runtimeDir_);
  }
  void TearDown() override {
    // Restores the previous XDG_RUNTIME_DIR before the base fixture tears down.
    runtimeDirSetting_.reset();
    OpenWithTest::TearDown();
  }

  std::string runtimeDir_;
  std::optional<ScopedEnv> runtimeDirSetting_;
};

TEST_F(OpenWithPasted, APastedImageIsHandedOverAsTempPngThenTemp2Png) {
  const Image source = MakeGradientImage(24, 16, 24);
  ASSERT_TRUE(PutClipboardBytes("image/png", EncodePng(source, 24).value()));
  app_->Parts().commands.Fire(CMD_PasteImage);
  ASSERT_TRUE(state_.shown.Current().HasImage());
  ASSERT_EQ(state_.shown.Current().Path, "");
  // The turn must reach the written file: the 24 x 16 source is expected as 16 x 24 below.
  app_->Parts().commands.Fire(CMD_RotRight);
  app_->Parts().commands.Fire(CMD_OpenWith1);
  // A second handover must not overwrite the first file, so it gets the next name, temp-2.png.
  app_->Parts().commands.Fire(CMD_OpenWith1);

  const std::string first = runtimeDir_ + "/temp.png";
  const std::string second = runtimeDir_ + "/temp-2.png";
  ASSERT_EQ(started_.size(), 2U);
  EXPECT_EQ(started_[0].args, std::vector<std::string>{first});
  EXPECT_EQ(started_[0].folder, runtimeDir_ + "/");
  EXPECT_EQ(started_[1].args, std::vector<std::string>{second});
  const std::vector<std::uint8_t> bytes = ReadBytes(first);
  const std::optional<Image> written = DecodeImageMemory(ByteSpan(bytes.data(), bytes.size()));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Width(), 16);  // as shown: turned a quarter
  EXPECT_EQ(written->Height(), 24);
  EXPECT_TRUE(fs::exists(second));
}

TEST_F(OpenWithTest, TheOpenWithMenusListTheActionsWithTheirShortcutsBeforeBrowse) {
  app_->Parts().commands.Menus().BuildPopupMenus();
  // Each action shows its Ctrl+number shortcut after a tab, then a separator, then Browse with
  // Ctrl+Shift+O.
  EXPECT_EQ(OpenWithPopup(), (std::vector<std::string>{"Paint\tCtrl+1", "Editor\tCtrl+2", "-",
                                                       "Browse\u2026\tCtrl+Shift+O"}));
  const QAction* entry = app_->Parts().commands.Menus().Entry(kPopupFull, CMD_OpenWith2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text().toStdString(), "Editor\tCtrl+2");
}

TEST_F(OpenWithTest, TheMenusOfferNineActionsAndAnEmptyListOnlyBrowse) {
  state_.settings.programs.clear();
  app_->Parts().commands.Menus().BuildPopupMenus();
  EXPECT_EQ(OpenWithPopup(), std::vector<std::string>{"Browse\u2026\tCtrl+Shift+O"});

  // Ten actions, but only nine get entries: nine actions, one separator and Browse make the 11
  // texts checked below.
  for (int i = 1; i <= 10; ++i) {
    state_.settings.programs.push_back({"P_" + std::to_string(i), "p" + std::to_string(i)});
  }
  app_->Parts().commands.Menus().BuildPopupMenus();
  const std::vector<std::string> texts = OpenWithPopup();
  ASSERT_EQ(texts.size(), 11U);
  EXPECT_EQ(texts[0], "P_1\tCtrl+1");
  EXPECT_EQ(texts[8], "P_9\tCtrl+9");
  EXPECT_EQ(texts[9], "-");
}

TEST_F(OpenWithTest, BrowseRunsTheProgramAndKeepsItUnderTheNameGiven) {
  const std::string path = WritePng("a.png", 20, 10);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  fs::create_directories(dir_.File("tools"));
  const std::string tool = dir_.File("tools/Retoucher.sh");
  dialogAnswers_.push_back({tool, 0});
  // The padded answer is stored trimmed, as "Retouch". The proposal offered is the file name
  // without its extension, "Retoucher".
  nameAnswer_ = "  Retouch ";
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);

  ASSERT_EQ(dialogRequests_.size(), 1U);
  EXPECT_EQ(dialogRequests_[0].title, "Open With");
  EXPECT_TRUE(dialogRequests_[0].programsOnly);
  // The first Browse starts in the application's own folder.
  EXPECT_EQ(dialogRequests_[0].folder, QCoreApplication::applicationDirPath().toStdString() + "/");
  EXPECT_EQ(started_, (std::vector<Started>{{tool, {path}, dir_.path() + "/", false}}));
  // A single pause of kBeforeNameBox comes before the name is asked.
  EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>{OpenWith::kBeforeNameBox});
  EXPECT_EQ(proposals_, std::vector<std::string>{"Retoucher"});
  ASSERT_EQ(state_.settings.programs.size(), 3U);
  // The new action is appended as the third, so it becomes reachable with Ctrl+3.
  EXPECT_EQ(state_.settings.programs[2], (OpenWithAction{"Retouch", tool}));
  EXPECT_EQ(OpenWithPopup()[2], "Retouch\tCtrl+3");

  // The next Browse starts in the folder of the program chosen last.
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);
  ASSERT_EQ(dialogRequests_.size(), 2U);
  // The remembered folder is the chosen program's folder with a trailing slash.
  EXPECT_EQ(dialogRequests_[1].folder, dir_.File("tools/"));
}

TEST_F(OpenWithTest, BrowseAddsNothingForAKnownProgramACancelledOrABlankName) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  // One answer is consumed per Browse, in queue order.
  dialogAnswers_.push_back({"/OPT/Editor/bin/EDIT", 0});
  dialogAnswers_.push_back({dir_.File("other"), 0});
  dialogAnswers_.push_back({dir_.File("third"), 0});
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);  // known, in other letter case: no name asked
  nameAnswer_ = "";
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);  // cancelled
  nameAnswer_ = "   ";
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);  // spaces only

  // All three programs still start, even though none is added.
  EXPECT_EQ(started_.size(), 3U);
  // Only the two unknown programs get a name proposal. The known Editor path, given in other
  // letter case, is matched and skips the prompt.
  EXPECT_EQ(proposals_, (std::vector<std::string>{"other", "third"}));
  EXPECT_EQ(state_.settings.programs.size(), 2U);
}

TEST_F(OpenWithTest, BrowseToAProgramThatDoesNotStartSaysSo) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 20, 10)));
  const std::string tool = dir_.File("broken");
  dialogAnswers_.push_back({tool, 0});
  startSucceeds_ = false;
  app_->Parts().commands.Fire(CMD_OpenWithBrowse);
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "Could not run:\n" + tool);
  // After a failed start no name is asked and the action list keeps its two entries.
  EXPECT_TRUE(proposals_.empty());
  EXPECT_EQ(state_.settings.programs.size(), 2U);
}

}  // namespace
}  // namespace vexlor::testing
