#include <QTimer>

#include "app/qt/handler_table.h"
#include "app_fixture.h"
#include "platform/file_io.h"

namespace vexlor::testing {
namespace {

using AppLoop = AppTest;

TEST(HandlerTable, EveryRegisteredHandlerHasOneFunction) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  ASSERT_EQ(kHandlerTable.size(), kHandlerNames.size());
  for (std::size_t i = 0; i < kHandlerNames.size(); ++i) {
    const NamedHandler& named = kHandlerNames[i];
    EXPECT_EQ(kHandlerTable[i].id, named.id) << named.name;
    EXPECT_NE(kHandlerTable[i].run, nullptr) << named.name;
    EXPECT_EQ(FindHandlerFunction(named.id), kHandlerTable[i].run);
    EXPECT_EQ(registry.FindHandler(named.name), named.id);
  }
  EXPECT_EQ(FindHandlerFunction(HandlerId(0)), nullptr);
}

TEST_F(AppLoop, TheIdleStepClearsPendingNavigationOnceTheQueueIsEmpty) {
  NavigationKind seen = NavigationKind::Next;
  state_.navigation.pending = NavigationKind::Previous;
  QObject scope;
  QTimer::singleShot(50, &scope, [&] {
    seen = state_.navigation.pending;
    app_->RequestQuit();
  });
  app_->RunEventLoop();
  EXPECT_EQ(seen, NavigationKind::None);
  EXPECT_TRUE(state_.quitRequested);
}

TEST_F(AppLoop, QuitEndsTheLoopAfterTheCurrentEvent) {
  bool ranAfterQuitInSameEvent = false;
  bool laterEventRan = false;
  QObject scope;  // drops the pending timer when the test ends
  QTimer::singleShot(0, &scope, [&] {
    app_->RequestQuit();
    ranAfterQuitInSameEvent = true;
    QTimer::singleShot(0, &scope, [&] { laterEventRan = true; });
  });
  app_->RunEventLoop();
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
  app_->BindCommand(CMD_Close, HandlerId::Close);
  app_->FireCommand(CMD_Close);
  EXPECT_TRUE(state_.quitRequested);
  EXPECT_FALSE(state_.editSettingsOnExit);
  app_->BindCommand(CMD_EditPrefs, HandlerId::EditPrefsCB);
  app_->FireCommand(CMD_EditPrefs);
  EXPECT_TRUE(state_.editSettingsOnExit);
}

TEST_F(AppLoop, HandlersSeeTheCommandThatFiredThem) {
  app_->BindCommand(CMD_DeletePermanent, HandlerId::Close);
  app_->BindCommand(CMD_DeletePermanent, HandlerId::Close);  // bound once
  EXPECT_EQ(app_->CurrentCommand(), CMD_NoOp);
  app_->FireCommand(CMD_DeletePermanent);
  EXPECT_TRUE(state_.quitRequested);
  EXPECT_EQ(app_->CurrentCommand(), CMD_NoOp);
}

TEST_F(AppLoop, ATitleMessageLastsASecondThenTheTitleReturns) {
  ASSERT_TRUE(app_->OpenImageFile(WritePng("a.png", 10, 10)));
  app_->ShowTitleMessage("Copied path");
  EXPECT_EQ(Window().windowTitle().toStdString(), "Copied path");
  EXPECT_TRUE(Window().TitleMessageActive());
  QObject scope;
  QTimer::singleShot(1300, &scope, [&] { app_->RequestQuit(); });
  app_->RunEventLoop();
  EXPECT_EQ(Window().windowTitle().toStdString(), "a.png - Vexlor");
  EXPECT_FALSE(Window().TitleMessageActive());
}

TEST_F(AppLoop, TheExitSequenceDeletesTemporaryFilesAndFreesTheImage) {
  ASSERT_TRUE(app_->OpenImageFile(WritePng("a.png", 10, 10)));
  const std::string temp = WritePng("temp.png", 2, 2);
  state_.tempFiles.Add(temp);
  bool saved = false;
  std::vector<SettingLine> shortcuts;
  app_ = std::make_unique<Application>(
      state_, ApplicationHooks{nullptr,
                               [&](AppState& s, std::span<const SettingLine> lines) {
                                 saved = !s.currentImage.HasImage();
                                 shortcuts.assign(lines.begin(), lines.end());
                               },
                               nullptr});
  ASSERT_TRUE(app_->CreateMainWindow());
  app_->ExitSequence();
  // The fixture's own exit must not reach the hooks above.
  app_ = std::make_unique<Application>(state_, ApplicationHooks{});
  ASSERT_TRUE(app_->CreateMainWindow());
  EXPECT_TRUE(saved);
  // The settings get the whole shortcut list, in definition order.
  ASSERT_FALSE(shortcuts.empty());
  EXPECT_EQ(shortcuts.front().key, "Open");
  EXPECT_EQ(shortcuts.front().value, "Ctrl+O");
  EXPECT_EQ(shortcuts.back().key, "OpenWith9");
  EXPECT_FALSE(IsExistingFile(temp));
}

}  // namespace
}  // namespace vexlor::testing
