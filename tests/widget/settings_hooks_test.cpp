// The settings steps of start-up and exit over a private environment, and the quit signals.

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qt/quit_signals.h"
#include "app/qt/settings_hooks.h"
#include "app_fixture.h"
#include "menu/builtin_menu_definition.h"
#include "menu/menu_parser.h"
#include "menu/shortcut_overrides.h"
#include "platform/file_io.h"
#include "settings/settings_writer.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

// Converts bytes to a string, one char per byte, for searching the written settings.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The reverse conversion, for writing settings file content.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The "Shortcuts" lines of the built-in definition with every default.
std::vector<SettingLine> DefaultShortcutLines() {
  // A registry with the built-in names is needed to parse the built-in menu definition.
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  const std::string_view text = BuiltInMenuDefinition();
  const MenuLoadResult loaded =
      LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry);
  // The shortcut lines come from the parsed definition; if it fails to parse, no lines are
  // expected.
  return loaded.definition ? WriteShortcutOverrides(*loaded.definition)
                           : std::vector<SettingLine>();
}

class SettingsHooks : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The program folder must exist, since the portable marker and the program's settings file are
    // looked for there.
    std::filesystem::create_directories(dir_.File("program"));
    // Home, config and program folders all point into the test folder, with Posix paths.
    environment_.home = dir_.File("home");
    environment_.xdg_config_home = dir_.File("config");
    environment_.program_folder = dir_.File("program") + "/";
    environment_.style = PathStyle::Posix;
  }

  // Start-up with the settings hooks: reads the settings, then makes the window.
  void Start() {
    // The fixture's first application goes through its exit steps before being replaced.
    ExitSequence(*app_);
    // The callback records each path opened for editing, with the file's content at that moment,
    // or empty when the file is missing.
    ApplicationHooks hooks = MakeSettingsHooks(environment_, [this](const std::string& path) {
      opened_.push_back(path);
      contentWhenOpened_ = IsExistingFile(path) ? Text(ReadBytes(path)) : "";
    });
    // Settings are read before the application is made, as at start-up.
    hooks.loadSettings(state_);
    app_ = std::make_unique<Application>(state_, std::move(hooks));
    ASSERT_TRUE(app_->CreateMainWindow());
  }

  // The user file sits under the config home, in a Vexlor folder.
  std::string UserFile() const { return dir_.File("config") + "/Vexlor/vexlor.ini"; }
  std::string ProgramFile() const { return dir_.File("program") + "/vexlor.ini"; }

  SettingsEnvironment environment_;
  std::vector<std::string> opened_;
  std::string contentWhenOpened_;
};

TEST_F(SettingsHooks, NoFileStartsFromDefaultsAndTheExitWritesTheUserFile) {
  Start();
  EXPECT_FALSE(state_.settingsLocation.portable);
  EXPECT_TRUE(state_.settings.no_saved_placement);
  EXPECT_EQ(state_.settings.show_statusbar, 1);
  EXPECT_FALSE(IsExistingFolder(dir_.File("config") + "/Vexlor"));  // reading creates nothing
  EXPECT_EQ(Window().size(), QSize(640, 480));
  // The exit step writes the user file with the settings and the default shortcut lines.
  ExitSequence(*app_);
  ASSERT_TRUE(IsExistingFile(UserFile()));
  EXPECT_EQ(ReadBytes(UserFile()), FormatSettingsFile(state_.settings, DefaultShortcutLines()));
  EXPECT_EQ(state_.settings.window_w, 640);
  EXPECT_FALSE(IsExistingFile(ProgramFile()));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SettingsHooks, TheUserFileIsReadAndWrittenBackInTheProgramsForm) {
  std::filesystem::create_directories(dir_.File("config") + "/Vexlor");
  // Keys in mixed case, a comment line and on/off and yes words, to show the reader accepts them.
  dir_.Write("config/Vexlor/vexlor.ini",
             Bytes("; my notes\n[window]\nwindowx = 12\nWindowY = 14\nWindowW = 350\n"
                   "WindowH = 250\nShowStatusbar = off\n[Settings]\nInvertWheelZoom = yes\n"));
  Start();
  EXPECT_EQ(state_.settings.show_statusbar, 0);
  EXPECT_FALSE(Window().Bar().Shown());
  EXPECT_EQ(Window().size(), QSize(350, 250));
  EXPECT_TRUE(Window().View().Model().Has(ImageViewModel::InvertWheelZoom));
  ExitSequence(*app_);
  const std::string written = Text(ReadBytes(UserFile()));
  // Written back in the program's own form: the comment is dropped, lines end in CR LF, and words
  // become 0 or 1.
  EXPECT_EQ(written.find("my notes"), std::string::npos);
  EXPECT_NE(written.find("\r\nWindowW = 350\r\nWindowH = 250\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\r\nShowStatusbar = 0\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nInvertWheelZoom = 1\r\n"), std::string::npos);
}

TEST_F(SettingsHooks, AMarkerBesideTheProgramKeepsTheFileThere) {
  // An empty Portable.DAT beside the program puts the settings file in the program folder.
  dir_.Write("program/Portable.DAT", {});
  Start();
  EXPECT_TRUE(state_.settingsLocation.portable);
  ExitSequence(*app_);
  EXPECT_TRUE(IsExistingFile(ProgramFile()));
  EXPECT_FALSE(IsExistingFile(UserFile()));
}

TEST_F(SettingsHooks, AnUnwritableFolderLosesNothingAndSaysNothing) {
  // The settings folder's parent is a file: the folder cannot be made, the write fails.
  dir_.Write("config", Bytes("in the way"));
  Start();
  ExitSequence(*app_);
  // The file in the way is left as it was, and nothing goes to the program folder instead.
  EXPECT_EQ(Text(ReadBytes(dir_.File("config"))), "in the way");
  EXPECT_FALSE(IsExistingFile(ProgramFile()));
}

TEST_F(SettingsHooks, EditSettingsOpensTheFileAfterItWasWritten) {
  Start();
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 6, 6)));
  // Editing the settings requests a quit; the file is opened only after the exit has written it.
  QuitAndEditSettings(state_);
  EXPECT_TRUE(state_.quitRequested);
  EXPECT_TRUE(opened_.empty());
  ExitSequence(*app_);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], UserFile());
  // The opened file already holds the last folder of the opened image.
  EXPECT_NE(contentWhenOpened_.find("\r\nLastPath = " + dir_.path() + "/\r\n"), std::string::npos)
      << contentWhenOpened_;
}

TEST_F(SettingsHooks, APlainQuitOpensNothing) {
  Start();
  RequestQuit(state_);
  ExitSequence(*app_);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(IsExistingFile(UserFile()));
}

TEST_F(SettingsHooks, ASigtermEndsTheLoopThroughTheQuitRequest) {
  int calls = 0;
  bool timedOut = false;
  {
    // The watcher calls this on SIGTERM; it must run exactly once.
    QuitSignals watcher([&] {
      ++calls;
      RequestQuit(state_);
    });
    ASSERT_TRUE(watcher.Active());
    QObject scope;
    // Raised from inside the event loop once the loop runs.
    QTimer::singleShot(0, &scope, [] { std::raise(SIGTERM); });
    // Ends the loop after five seconds if the signal never arrives; timedOut must stay false.
    QTimer::singleShot(5000, &scope, [&] {
      timedOut = true;
      RequestQuit(state_);
    });
    RunEventLoop(*app_);
  }
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(state_.quitRequested);
  struct sigaction now = {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // given back when the watcher goes
}

}  // namespace
}  // namespace vexlor::testing
