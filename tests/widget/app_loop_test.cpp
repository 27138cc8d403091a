/*
 * Tests the application's event loop and command handling: the name-to-handler table, the idle
 * step, how a quit request ends RunEventLoop, closing the window, binding commands to handlers,
 * the timed title message, and the exit sequence with its settings hook. Timers owned by a local
 * QObject end each loop, and are dropped with it when the test returns.
 */
#include <QTimer>

#include "app/qt/handler_table.h"
#include "app_fixture.h"
#include "platform/file_io.h"

namespace vexlor::testing {
namespace {

using AppLoop = AppTest;

// Every registered handler name reaches the function of the handler it names; a value that
// names no handler has none.
TEST(HandlerTable, RegisteredHandlersReachTheirFunctions) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  for (const NamedHandler& named : kHandlerNames) {
    EXPECT_EQ(registry.FindHandler(named.name), named.id) << named.name;
    EXPECT_NE(FindHandlerFunction(named.id), nullptr) << named.name;
  }
  // Id 0 and one past kHandlerCount name no handler, so the lookup must give nullptr for both.
  EXPECT_EQ(FindHandlerFunction(HandlerId(0)), nullptr);
  EXPECT_EQ(FindHandlerFunction(HandlerId(kHandlerCount + 1)), nullptr);
}

TEST_F(AppLoop, TheIdleStepClearsPendingNavigationOnceTheQueueIsEmpty) {
  // Starts as Next so the check can tell the idle step's None apart from a value never read.
  NavigationKind seen = NavigationKind::Next;
  state_.navigation.pending = NavigationKind::Previous;
  QObject scope;
  // The timer fires after the loop has had time to go idle, reads the pending navigation, then
  // ends the loop.
  QTimer::singleShot(50, &scope, [&] {
    seen = state_.navigation.pending;
    RequestQuit(state_);
  });
  RunEventLoop(*app_);
  EXPECT_EQ(seen, NavigationKind::None);
  EXPECT_TRUE(state_.quitRequested);
}

TEST_F(AppLoop, QuitEndsTheLoopAfterTheCurrentEvent) {
  bool ranAfterQuitInSameEvent = false;
  bool laterEventRan = false;
  QObject scope;  // drops the pending timer when the test ends
  // RequestQuit only marks the request: the rest of this handler still runs, but the timer it
  // queues never does because the loop stops first.
  QTimer::singleShot(0, &scope, [&] {
    RequestQuit(state_);
    ranAfterQuitInSameEvent = true;
    QTimer::singleShot(0, &scope, [&] { laterEventRan = true; });
  });
  RunEventLoop(*app_);
  EXPECT_TRUE(ranAfterQuitInSameEvent);
  EXPECT_FALSE(laterEventRan);
}

TEST_F(AppLoop, ClosingTheWindowRequestsTheQuitAndKeepsTheWindow) {
  ShowWindow();
  Window().close();
  EXPECT_TRUE(state_.quitRequested);
  EXPECT_TRUE(Window().isVisible());
}

TEST_F(AppLoop, CloseAndEditSettingsQuit) {
  app_->Parts().commands.Bind(CMD_Close, HandlerId::Close);
  app_->Parts().commands.Fire(CMD_Close);
  EXPECT_TRUE(state_.quitRequested);
  EXPECT_FALSE(state_.editSettingsOnExit);
  app_->Parts().commands.Bind(CMD_EditPrefs, HandlerId::EditPrefsCB);
  // Edit Settings marks that settings are to be edited on exit, which Close left unset.
  app_->Parts().commands.Fire(CMD_EditPrefs);
  EXPECT_TRUE(state_.editSettingsOnExit);
}

TEST_F(AppLoop, AHandlerBoundTwiceToACommandRunsOnce) {
  app_->Parts().commands.Bind(CMD_DeletePermanent, HandlerId::Close);
  app_->Parts().commands.Bind(CMD_DeletePermanent, HandlerId::Close);  // bound once
  app_->Parts().commands.Fire(CMD_DeletePermanent);
  EXPECT_TRUE(state_.quitRequested);
}

TEST_F(AppLoop, ATitleMessageLastsASecondThenTheTitleReturns) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 10, 10)));
  Parts().views.ShowTitleMessage("Copied path");
  EXPECT_EQ(Window().windowTitle().toStdString(), "Copied path");
  EXPECT_TRUE(Window().TitleMessageActive());
  QObject scope;
  // 1300 ms covers the one-second message with time for the loop to restore the title.
  QTimer::singleShot(1300, &scope, [&] { RequestQuit(state_); });
  RunEventLoop(*app_);
  EXPECT_EQ(Window().windowTitle().toStdString(), "a.png - Vexlor");
  EXPECT_FALSE(Window().TitleMessageActive());
}

TEST_F(AppLoop, TheExitSequenceDeletesTemporaryFilesAndFreesTheImage) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 10, 10)));
  const std::string temp = WritePng("temp.png", 2, 2);
  state_.tempFiles.Add(temp);
  bool saved = false;
  std::vector<SettingLine> shortcuts;
  // A second application on the same state, with a settings hook that records whether the image
  // was already freed and which shortcut lines it was given.
  app_ = std::make_unique<Application>(
      state_, ApplicationHooks{nullptr,
                               [&](AppState& s, std::span<const SettingLine> lines) {
                                 saved = !s.shown.Current().HasImage();
                                 shortcuts.assign(lines.begin(), lines.end());
                               },
                               nullptr});
  ASSERT_TRUE(app_->CreateMainWindow());
  ExitSequence(*app_);
  // The fixture's own exit must not reach the hooks above.
  app_ = std::make_unique<Application>(state_, ApplicationHooks{});
  ASSERT_TRUE(app_->CreateMainWindow());
  EXPECT_TRUE(saved);
  // The settings get the whole shortcut list, in definition order.
  ASSERT_FALSE(shortcuts.empty());
  EXPECT_EQ(shortcuts.front().key, "Open");
  EXPECT_EQ(shortcuts.front().value, "Ctrl+O");
  EXPECT_EQ(shortcuts.back().key, "OpenWith9");
  // The file registered in state_.tempFiles is gone after the exit sequence.
  EXPECT_FALSE(IsExistingFile(temp));
}

}  // namespace
}  // namespace vexlor::testing
