/*
 * Exercises fullscreen mode through the application fixture. Each test opens a generated image,
 * fires CMD_Fullscreen through the command table, and then inspects the Fullscreen part, its
 * per-display windows and the ImageView it places in the current one. Entering and leaving use the
 * same command, so a second fire or a closing key returns to the main window. The helpers read
 * Fullscreen's window list, whose entries may be empty. The window covering the display is reached
 * through CurrentDisplay.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "app/qt/fullscreen.h"
#include "app/qt/rotation.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "menu/qt/command_dispatch.h"
#include "menu/qt/menu_manager.h"
#include "support/fixtures.h"
#include "view/qt/image_view.h"
#include "windows/qt/fullscreen_window.h"

namespace vexlor::testing {
namespace {

class FullscreenTest : public AppTest {
 protected:
  // Shorthand for the fixture's fullscreen part; the tests also reach it as Parts().fullscreen,
  // which is the same object.
  Fullscreen& Mode() { return Parts().fullscreen; }
  // Returns the window at the display index Fullscreen reports as current, or null when that index
  // is not below the list's size.
  FullscreenWindow* CurrentWindow() {
    const auto& windows = Mode().Windows();
    const std::size_t index = std::size_t(Mode().CurrentDisplay());
    return index < windows.size() ? windows[index].data() : nullptr;
  }
  // Counts only entries that still hold a window, not the list's length, so the tests can expect 0
  // after leaving and 1 with a single display.
  int CoveringWindows() {
    int count = 0;
    for (const auto& window : Mode().Windows()) count += window ? 1 : 0;
    return count;
  }
  // Presses a key on the fullscreen view's canvas side, as the keyboard would.
  void Press(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
};

// With no image open, the fire is ignored: there is no mode, no window and no view.
TEST_F(FullscreenTest, WithoutAnImageTheCommandDoesNothing) {
  app_->Parts().commands.Fire(CMD_Fullscreen);
  EXPECT_FALSE(Parts().fullscreen.Active());
  EXPECT_EQ(CoveringWindows(), 0);
  EXPECT_EQ(Mode().View(), nullptr);
}

TEST_F(FullscreenTest, EnteringCoversTheDisplayWithABorderlessTopmostWindow) {
  // Colours are packed with red in the low byte, so 0x0000FF must come back as QColor(255, 0, 0)
  // in the window's palette below.
  state_.settings.fullscreen_custom_color = 0x0000FF;  // red
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("small.png", 40, 30)));
  ShowWindow();
  app_->Parts().commands.Fire(CMD_Fullscreen);

  ASSERT_TRUE(Parts().fullscreen.Active());
  EXPECT_EQ(CoveringWindows(), 1);
  FullscreenWindow* window = CurrentWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(window->windowTitle(), "");
  // The window takes exactly the first screen's geometry.
  EXPECT_EQ(window->geometry(), QGuiApplication::screens()[0]->geometry());
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 0, 0));

  ImageView* view = Mode().View();
  ASSERT_NE(view, nullptr);
  // The view is a child of the window and fills it. It also becomes the current view, so commands
  // reach it rather than the main window's view.
  EXPECT_EQ(view->parentWidget(), window);
  EXPECT_EQ(view->size(), window->size());
  EXPECT_EQ(view->ViewImage(), state_.shown.Current().ShownImage());
  EXPECT_EQ(&Parts().views.CurrentView(), view);
  // A small drawing stays at its natural size.
  EXPECT_EQ(view->Model().Zoom(), 1.0);
}

// A JPEG photograph gets a zoom above 1 in fullscreen, while the main window's view of the same
// image stays at 1; the two views keep separate models.
TEST_F(FullscreenTest, ASmallPhotographIsEnlargedToTheDisplay) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("small.jpg", MakePhotoLikeImage(40, 30))));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  ASSERT_NE(Mode().View(), nullptr);
  EXPECT_GT(Mode().View()->Model().Zoom(), 1.0);
  EXPECT_EQ(Window().View().Model().Zoom(), 1.0);
}

TEST_F(FullscreenTest, LeavingClosesTheWindowsAndPutsTheMainWindowBack) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  ShowWindow();
  // Recorded before entering, so that leaving can be checked to restore the main window's
  // geometry.
  const QRect before = Window().geometry();
  app_->Parts().commands.Fire(CMD_Fullscreen);
  // Held as a QPointer so the test can see when the window object is destroyed.
  QPointer<FullscreenWindow> window = CurrentWindow();
  ASSERT_TRUE(window);

  app_->Parts().commands.Fire(CMD_Fullscreen);
  EXPECT_FALSE(Parts().fullscreen.Active());
  EXPECT_EQ(CoveringWindows(), 0);
  EXPECT_EQ(Mode().View(), nullptr);
  EXPECT_EQ(&Parts().views.CurrentView(), &Window().View());
  EXPECT_EQ(Window().geometry(), before);
  EXPECT_TRUE(Window().isVisible());
  // Leaving schedules the window for deferred deletion, and the QPointer turns null only once
  // those events are processed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
}

TEST_F(FullscreenTest, CloseLeavesFullscreenFirstAndQuitsTheSecondTime) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  // The first Close only leaves fullscreen; quitRequested stays false.
  app_->Parts().commands.Fire(CMD_Fullscreen);
  app_->Parts().commands.Fire(CMD_Close);
  EXPECT_FALSE(Parts().fullscreen.Active());
  EXPECT_FALSE(state_.quitRequested);
  // The quit ends the running event loop.
  QObject scope;
  bool timedOut = false;
  // The second Close is fired from inside the loop on a zero timer, so the quit it requests must
  // end RunEventLoop. Both timers use scope as context and are dropped with it when the test
  // returns.
  QTimer::singleShot(0, &scope, [this] { app_->Parts().commands.Fire(CMD_Close); });
  // Fallback after 5 seconds: it marks the timeout and forces a quit, so a failing test cannot
  // hang.
  QTimer::singleShot(5000, &scope, [&] {
    timedOut = true;
    RequestQuit(state_);
  });
  RunEventLoop(*app_);
  EXPECT_FALSE(timedOut);
}

TEST_F(FullscreenTest, EscapeAndReturnOnTheFullscreenWindowLeave) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  // Each pass enters afresh, because every press leaves the mode.
  for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
    app_->Parts().commands.Fire(CMD_Fullscreen);
    ASSERT_TRUE(Parts().fullscreen.Active());
    FullscreenWindow* window = CurrentWindow();
    // The fullscreen window's shortcut table maps the Escape and Return codes to CMD_Close. The
    // press on the view must then leave fullscreen without requesting a quit.
    EXPECT_EQ(app_->Parts().commands.Dispatch().ShortcutCommand(
                  window, key == Qt::Key_Escape ? 0x1B : 0x0D),
              std::optional<CommandId>(CMD_Close));
    Press(Mode().View(), key);
    EXPECT_FALSE(Parts().fullscreen.Active()) << key;
    EXPECT_FALSE(state_.quitRequested);
  }
}

TEST_F(FullscreenTest, TheFullscreenMenuGivesItsShortcutsButNotOpen) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  FullscreenWindow* window = CurrentWindow();
  CommandDispatch& dispatch = app_->Parts().commands.Dispatch();
  // The fullscreen window carries this code as the fullscreen toggle, while the Ctrl code the test
  // treats as Open's resolves to nothing.
  EXPECT_EQ(dispatch.ShortcutCommand(window, 0x7A), std::optional<CommandId>(CMD_Fullscreen));
  EXPECT_EQ(dispatch.ShortcutCommand(window, 0x4F | kShortcutControl), std::nullopt);
  // F11 delivered to the view leaves fullscreen, so the toggle key works in both directions.
  Press(Mode().View(), Qt::Key_F11);
  EXPECT_FALSE(Parts().fullscreen.Active());
}

TEST_F(FullscreenTest, AnEscapeGivenToACommandIsNotAClosingKey) {
  MenuDefinition& definition = *app_->Parts().commands.Menus().Definition();
  const std::optional<std::size_t> next = definition.FindItemIndexByKey("next");
  ASSERT_TRUE(next);
  // Gives the "next" item the Escape code before entering. A command assigned this key outranks
  // the built-in closing key, while Return still closes.
  definition.AssignShortcut(*next, 0x1B);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  CommandDispatch& dispatch = app_->Parts().commands.Dispatch();
  EXPECT_EQ(dispatch.ShortcutCommand(CurrentWindow(), 0x1B), std::optional<CommandId>(CMD_Next));
  EXPECT_EQ(dispatch.ShortcutCommand(CurrentWindow(), 0x0D), std::optional<CommandId>(CMD_Close));
}

TEST_F(FullscreenTest, DoubleClicksToggleAndWithoutAnImageOpenTheDialog) {
  // With no image, a double-click on the main window asks for the Open dialog instead of entering
  // fullscreen; dialogRequests_ counts that request.
  Parts().clicks.DoubleClick(&Window());
  EXPECT_EQ(dialogRequests_.size(), 1u);
  EXPECT_FALSE(Parts().fullscreen.Active());

  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  // A double-click with no target widget is ignored, even with an image open.
  Parts().clicks.DoubleClick(nullptr);
  EXPECT_FALSE(Parts().fullscreen.Active());
  Parts().clicks.DoubleClick(&Window());
  EXPECT_TRUE(Parts().fullscreen.Active());
  // A double-click on the fullscreen window leaves the mode and requests no further dialog.
  Parts().clicks.DoubleClick(CurrentWindow());
  EXPECT_FALSE(Parts().fullscreen.Active());
  EXPECT_EQ(dialogRequests_.size(), 1u);
}

TEST_F(FullscreenTest, EnteringAndLeavingStopTheSlideshow) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 40, 30)));
  // Toggle(true, 0) starts the slideshow. Entering stops it, and after a restart inside
  // fullscreen, leaving stops it again.
  Parts().slides.Show().Toggle(true, 0);
  app_->Parts().commands.Fire(CMD_Fullscreen);
  EXPECT_FALSE(Parts().slides.Running());
  Parts().slides.Show().Toggle(true, 0);
  ASSERT_TRUE(Parts().slides.Running());
  app_->Parts().commands.Fire(CMD_Fullscreen);
  EXPECT_FALSE(Parts().slides.Running());
}

TEST_F(FullscreenTest, RotatingAndOpeningReachTheFullscreenView) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("wide.png", 60, 20)));
  app_->Parts().commands.Fire(CMD_Fullscreen);
  // Rotation reaches the fullscreen view, which now shows the copy at index 1 of RotatedImages.
  // Opening another file then replaces it with that file's shown image.
  app_->Parts().commands.Fire(CMD_RotRight);
  EXPECT_EQ(Mode().View()->ViewImage(), state_.shown.Current().RotatedImages[1].get());
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("other.png", 30, 30)));
  EXPECT_EQ(Mode().View()->ViewImage(), state_.shown.Current().ShownImage());
  EXPECT_EQ(Mode().View()->Model().ImageWidth(), 30);
  // Zoom acts on the current view, the fullscreen one, so the main window's zoom stays at 1.
  app_->Parts().commands.Fire(CMD_ZoomIn);
  EXPECT_GT(Mode().View()->Model().Zoom(), 1.0);
  EXPECT_EQ(Window().View().Model().Zoom(), 1.0);
}

}  // namespace
}  // namespace vexlor::testing
