// The settings values reach the window, the view, the loader and the window placement; the
// placement goes back into the settings at exit.

#include <QApplication>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "settings/settings_file.h"
#include "view/qt/image_view.h"
#include "windows/qt/display_rects.h"

namespace vexlor::testing {
namespace {

class SettingsWiring : public AppTest {
 protected:
  // A new application over state_.settings; `saved_` receives the settings at the save step.
  void Restart() {
    // The old window's exit writes its placement into the settings: keep the ones given.
    const AppSettings wanted = state_.settings;
    ExitSequence(*app_);
    state_.settings = wanted;
    // Only the save step is given: it copies the settings it receives into saved_.
    app_ = std::make_unique<Application>(
        state_,
        ApplicationHooks{nullptr,
                         [this](AppState& s, std::span<const SettingLine>) { saved_ = s.settings; },
                         nullptr});
    ASSERT_TRUE(app_->CreateMainWindow());
  }
  void Exit() { ExitSequence(*app_); }

  // The settings as read from a file holding `text` (none: no file at all).
  static AppSettings FromFile(const TempDir& dir, const char* text) {
    // A missing file gives the settings the reader produces when there is no file.
    if (text == nullptr) return LoadSettingsFile(dir.File("missing.ini"));
    const std::string content(text);
    return LoadSettingsFile(
        dir.Write("vexlor.ini", std::vector<std::uint8_t>(content.begin(), content.end())));
  }

  // The first display rectangle; the test fails if there is none, and a default rectangle is
  // returned so the test can go on.
  static ScreenRect FirstDisplay() {
    const std::vector<ScreenRect> displays = DisplayRects();
    EXPECT_FALSE(displays.empty());
    return displays.empty() ? ScreenRect{} : displays.front();
  }

  AppSettings saved_;
};

TEST_F(SettingsWiring, ViewAndStatusBarOptionsComeFromTheSettings) {
  struct Case {
    int statusbar, limit, invertScroll, invertZoom;
  };
  // Three mixes of the four flags, so each flag is seen both on and off.
  for (const Case c : {Case{0, 1, 1, 0}, Case{1, 0, 0, 1}, Case{0, 0, 1, 1}}) {
    // Starts from defaults each round, so earlier cases leave nothing behind.
    state_.settings = AppSettings();
    state_.settings.show_statusbar = c.statusbar;
    state_.settings.limit_to_window_size = c.limit;
    state_.settings.invert_wheel_scroll = c.invertScroll;
    state_.settings.invert_wheel_zoom = c.invertZoom;
    Restart();
    const ImageViewModel& model = Window().View().Model();
    EXPECT_EQ(Window().Bar().Shown(), c.statusbar != 0);
    EXPECT_EQ(model.Has(ImageViewModel::LimitToFit), c.limit != 0);
    EXPECT_EQ(model.Has(ImageViewModel::InvertWheelScroll), c.invertScroll != 0);
    EXPECT_EQ(model.Has(ImageViewModel::InvertWheelZoom), c.invertZoom != 0);
    // The fullscreen view takes the same options, without scroll bars.
    ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
    app_->Parts().commands.Fire(CMD_Fullscreen);
    ASSERT_NE(Parts().fullscreen.View(), nullptr);
    const ImageViewModel& full = Parts().fullscreen.View()->Model();
    for (const ImageViewModel::Flag flag :
         {ImageViewModel::LimitToFit, ImageViewModel::InvertWheelScroll,
          ImageViewModel::InvertWheelZoom}) {
      EXPECT_EQ(full.Has(flag), model.Has(flag)) << flag;
    }
    EXPECT_TRUE(full.Has(ImageViewModel::NoHorizontalBar));
    EXPECT_TRUE(full.Has(ImageViewModel::NoVerticalBar));
    // The save step receives the option values as they were given.
    Exit();
    EXPECT_EQ(saved_.show_statusbar, c.statusbar);
    EXPECT_EQ(saved_.limit_to_window_size, c.limit);
  }
}

TEST_F(SettingsWiring, LoaderOptionsComeFromTheSettings) {
  for (const int on : {0, 1}) {
    state_.settings = AppSettings();
    // With on set to 1, shrink-disable and colour management are on and WebP via dwebp is off;
    // with 0, the reverse.
    state_.settings.disable_smart_shrink = on;
    state_.settings.load_webp_via_dwebp = 1 - on;
    state_.settings.colour_management = on;
    Restart();
    const auto& loader = app_->Parts().loader.Environment().settings;
    EXPECT_EQ(loader.DisableSmartShrink, on == 1);
    EXPECT_EQ(loader.LoadWEBPViaDWEBP, on == 0);
    // Off, the loader has no output profile to convert to and shows the file's values.
    EXPECT_EQ(bool(app_->Parts().loader.Environment().outputProfile), on == 1);
  }
}

TEST_F(SettingsWiring, WithoutUsableGeometryTheWindowIs640x480Centred) {
  // No file, a file without a Window section, an empty width and a negative height: none of them
  // gives a usable size.
  const char* const files[] = {
      nullptr,
      "[Paths]\nLastPath = /tmp/\n",
      "[Window]\nWindowX = 5\nWindowY = 5\nWindowW =\nWindowH = 300\n",
      "[Window]\nWindowX = 5\nWindowY = 5\nWindowW = 300\nWindowH = -2\n",
  };
  const ScreenRect display = FirstDisplay();
  for (const char* file : files) {
    state_.settings = FromFile(dir_, file);
    Restart();
    EXPECT_EQ(Window().size(), QSize(640, 480)) << (file ? file : "no file");
    // Centred on the first display: for a 1920 x 1080 display at 0,0, that is (640, 300).
    EXPECT_EQ(Window().pos(), QPoint(display.left + (display.width - 640) / 2,
                                     display.top + (display.height - 480) / 2))
        << (file ? file : "no file");
  }
}

TEST_F(SettingsWiring, ASavedPlacementIsRestoredAndWrittenBackUnchanged) {
  const ScreenRect display = FirstDisplay();
  state_.settings = AppSettings();
  state_.settings.window_x = 37;
  state_.settings.window_y = 21;
  state_.settings.window_w = 333;
  state_.settings.window_h = 222;
  // The saved monitor size matches the display, and the window is placed 37, 21 from the display's
  // corner.
  state_.settings.monitor_w = display.width;
  state_.settings.monitor_h = display.height;
  Restart();
  EXPECT_EQ(Window().pos(), QPoint(display.left + 37, display.top + 21));
  EXPECT_EQ(Window().size(), QSize(333, 222));
  // Never shown (a start file that failed): the same values go back to the file.
  Exit();
  EXPECT_EQ(saved_.window_x, 37);
  EXPECT_EQ(saved_.window_y, 21);
  EXPECT_EQ(saved_.window_w, 333);
  EXPECT_EQ(saved_.window_h, 222);
  EXPECT_EQ(saved_.window_max, 0);
  EXPECT_EQ(saved_.window_monitor, 0);
  EXPECT_EQ(saved_.monitor_w, display.width);
  EXPECT_EQ(saved_.monitor_h, display.height);
}

TEST_F(SettingsWiring, AMovedAndResizedWindowIsSavedRelativeToItsDisplay) {
  const ScreenRect display = FirstDisplay();
  state_.settings = FromFile(dir_, nullptr);
  Restart();
  ShowWindow();
  // Moved relative to the display's corner; the saved x and y are that offset, 61 and 43, not
  // screen coordinates.
  Window().move(display.left + 61, display.top + 43);
  Window().resize(417, 289);
  // Lets the move and resize events reach the window before the exit reads its placement.
  QApplication::processEvents();
  Exit();
  EXPECT_EQ(saved_.window_x, 61);
  EXPECT_EQ(saved_.window_y, 43);
  EXPECT_EQ(saved_.window_w, 417);
  EXPECT_EQ(saved_.window_h, 289);
  EXPECT_EQ(saved_.window_max, 0);
  EXPECT_EQ(saved_.monitor_w, display.width);
  EXPECT_EQ(saved_.monitor_h, display.height);
}

TEST_F(SettingsWiring, WindowMaxOpensMaximizedAndKeepsTheNormalSize) {
  state_.settings = AppSettings();
  state_.settings.window_x = 10;
  state_.settings.window_y = 12;
  state_.settings.window_w = 300;
  state_.settings.window_h = 250;
  // Maximized, with a normal rectangle still set; both go back unchanged at exit.
  state_.settings.window_max = 1;
  Restart();
  ShowWindow();
  EXPECT_TRUE(Window().isMaximized());
  EXPECT_TRUE(Window().Placement().maximized);
  Exit();
  EXPECT_EQ(saved_.window_max, 1);
  EXPECT_EQ(saved_.window_x, 10);
  EXPECT_EQ(saved_.window_y, 12);
  EXPECT_EQ(saved_.window_w, 300);
  EXPECT_EQ(saved_.window_h, 250);
}

TEST_F(SettingsWiring, APlacementOffEveryDisplayIsCentredWhenShown) {
  const ScreenRect display = FirstDisplay();
  state_.settings = AppSettings();
  // Far left and far below, so no display holds any part of the window.
  state_.settings.window_x = -5000;
  state_.settings.window_y = 9000;
  state_.settings.window_w = 400;
  state_.settings.window_h = 300;
  Restart();
  // KeepOnScreen centres it: for a 1920 x 1080 display at 0,0, a 400 x 300 window goes to (760,
  // 390).
  Window().KeepOnScreen();
  EXPECT_EQ(Window().pos(), QPoint(display.left + (display.width - 400) / 2,
                                   display.top + (display.height - 300) / 2));
  Exit();
  // Saved relative to the display: the centred x without the display's left edge.
  EXPECT_EQ(saved_.window_x, (display.width - 400) / 2);
}

TEST_F(SettingsWiring, APartlyVisiblePlacementStaysWhereItIs) {
  const ScreenRect display = FirstDisplay();
  state_.settings = AppSettings();
  // The left 20 pixels are still on the display, so the window does not move, even though its top
  // is above the display.
  state_.settings.window_x = display.width - 20;
  state_.settings.window_y = -100;
  state_.settings.window_w = 400;
  state_.settings.window_h = 300;
  Restart();
  Window().KeepOnScreen();
  EXPECT_EQ(Window().pos(), QPoint(display.left + display.width - 20, display.top - 100));
}

TEST_F(SettingsWiring, OpeningAFileSetsLastPathToItsFolder) {
  state_.settings = AppSettings();
  state_.settings.last_path = "/elsewhere/";
  Restart();
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("shot.png", 8, 8)));
  EXPECT_EQ(state_.settings.last_path, dir_.path() + "/");
  // A file that does not open leaves it.
  EXPECT_FALSE(Parts().opening.OpenImageFile("/no/such/folder/x.png"));
  EXPECT_EQ(state_.settings.last_path, dir_.path() + "/");
  Exit();
  // The exit saves the updated folder.
  EXPECT_EQ(saved_.last_path, dir_.path() + "/");
}

}  // namespace
}  // namespace vexlor::testing
