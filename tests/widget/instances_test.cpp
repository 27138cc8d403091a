// Single-instance mode in the real window: handed-over files open as soon as they are written,
// the toggle reports and saves the mode, and the exit gives the role up.

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/qt/instances.h"
#include "app_fixture.h"
#include "external/hand_off_text.h"
#include "external/instance_role.h"
#include "platform/file_io.h"
#include "windows/qt/message_box.h"

namespace vexlor::testing {
namespace {

class InstancesTest : public AppTest {
 protected:
  // Replaces the fixture's application. The first one is shut down with ExitSequence, then rebuilt
  // with a saveSettings hook that records single_instance at each write. The new one is pointed at
  // the test's own "run" folder, so claims and hand-off files stay in the temporary directory.
  void SetUp() override {
    AppTest::SetUp();
    const std::string folder = dir_.File("run") + "/";
    std::filesystem::create_directory(folder);
    // These are the same paths the sender threads below use to reach this primary.
    paths_ = InstancePathsFor(folder, kInstanceName);
    // Again, with settings that are written where the test counts them.
    ExitSequence(*app_);
    ApplicationHooks hooks;
    hooks.saveSettings = [this](AppState& state, std::span<const SettingLine>) {
      saved_.push_back(state.settings.single_instance);
    };
    app_ = std::make_unique<Application>(state_, std::move(hooks));
    ASSERT_TRUE(app_->CreateMainWindow());
    app_->UseInstanceFolder(folder);
    // The mode starts on, so the first toggle in a test turns it off.
    state_.settings.single_instance = 1;
  }

  // Claims the role with the standard name, hand-off event code and timer id.
  ClaimOutcome ClaimPrimary() {
    return Parts().instances.ClaimInstance(kInstanceName, kHandOffEventCode, kHandOffTimerId);
  }

  // Runs the event loop until `done` (at most 10 seconds).
  bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for up to 20 ms, so work from the hand-off timer and the sender
    // threads gets done. The final check returns the condition itself, so the caller can tell
    // success from a timeout.
    while (!done() && clock.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
  }

  InstancePaths paths_;
  std::vector<int> saved_;  // the mode at each write of the settings
};

TEST_F(InstancesTest, ThePrimaryOpensEachHandedOverFileInTurn) {
  const std::string a = WritePng("a.png", 20, 10);
  const std::string b = WritePng("b.png", 30, 10);
  ShowWindow();
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  EXPECT_TRUE(Parts().instances.IsPrimary());
  std::vector<ClaimOutcome> outcomes;
  // Acts as second instances on another thread. Each claim finds the primary and hands over its
  // text, so it returns kHandedOver while the main thread keeps processing events.
  std::thread senders([&] {
    outcomes.push_back(ClaimInstanceRole(paths_, HandOffText({a})).outcome);
    outcomes.push_back(ClaimInstanceRole(paths_, HandOffText({b, "--paste"})).outcome);
  });
  // Waits until both claims have returned and the second file, sent with a trailing --paste, is
  // shown.
  EXPECT_TRUE(RunUntil([&] { return outcomes.size() == 2 && state_.shown.Current().Path == b; }));
  senders.join();
  EXPECT_EQ(outcomes, std::vector<ClaimOutcome>(2, ClaimOutcome::kHandedOver));
  // Both files went through the normal opening path, landing in the history in order, and no text
  // is left pending.
  EXPECT_EQ(state_.history.entries, (std::vector<std::string>{a, b}));
  EXPECT_EQ(Parts().instances.PendingHandOffText(), "");
}

TEST_F(InstancesTest, AHandOffThatArrivesWhileADialogIsOpenOpensOnceItHasClosed) {
  const std::string a = WritePng("a.png", 20, 10);
  ShowWindow();
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  const std::string text = HandOffText({a});
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // Writes the hand-off file directly, as a sender would, and asks the primary to check it now.
  ASSERT_TRUE(WriteFileAtomically(paths_.handOff, bytes));
  Parts().instances.CheckHandOff();
  // The box runs a loop of its own until the test's guard closes it.
  ShowMessage(MessageKind::Information, "Vexlor", "A dialog", &Window());
  // The box has returned, yet nothing has opened: the handed-over file opens only once the event
  // loop runs after the dialog.
  EXPECT_EQ(state_.shown.Current().Path, "");
  EXPECT_TRUE(RunUntil([&] { return state_.shown.Current().Path == a; }));
  EXPECT_EQ(TakeDismissedDialogs().size(), 1u);
}

TEST_F(InstancesTest, AHandOffWithoutAFileShowsNothing) {
  const std::string a = WritePng("a.png", 20, 10);
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  ASSERT_TRUE(Parts().opening.OpenImageFile(a));
  std::vector<ClaimOutcome> outcomes;
  std::thread senders([&] {
    // An empty argument list and a lone switch both hand over, but the image opened earlier stays
    // shown.
    outcomes.push_back(ClaimInstanceRole(paths_, HandOffText({})).outcome);
    outcomes.push_back(ClaimInstanceRole(paths_, HandOffText({"--paste"})).outcome);
  });
  EXPECT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  senders.join();
  QApplication::processEvents();
  EXPECT_EQ(outcomes, std::vector<ClaimOutcome>(2, ClaimOutcome::kHandedOver));
  EXPECT_EQ(state_.shown.Current().Path, a);
}

// The primary reads the handed-over parameters as a start reads its command line: "--" ends
// the switches, and a switch before the file does not hide it.
TEST_F(InstancesTest, ThePrimaryReadsTheHandedOverParametersAsAStartWould) {
  const std::string a = WritePng("a.png", 20, 10);
  const std::string b = WritePng("--paste", 30, 10);
  const std::string c = WritePng("c.png", 40, 10);
  ShowWindow();
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  // Each case pairs the sender's arguments with the path expected to be shown. After "--" every
  // argument is a file, and a switch before a file leaves the file in place.
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"--", a}, a},
      {{"--paste", c}, c},
      {{"-child", "--", "--paste"}, b},  // a file in the sender's folder named like a switch
  };
  for (const auto& c : cases) {
    // ArgumentsForHandOff resolves the arguments against the sender's folder (here the test
    // directory), which is where the file named --paste is found.
    const std::string text = HandOffText(ArgumentsForHandOff(c.arguments, dir_.path()));
    SCOPED_TRACE(text);
    // kOwnWindow means the sender has not answered yet. The value is atomic because the sender
    // thread writes it while the loop polls it.
    std::atomic<ClaimOutcome> outcome = ClaimOutcome::kOwnWindow;
    std::thread sender([&] { outcome = ClaimInstanceRole(paths_, text).outcome; });
    EXPECT_TRUE(RunUntil([&] {
      return outcome == ClaimOutcome::kHandedOver && state_.shown.Current().Path == c.shown;
    }));
    sender.join();
  }
}

// A damaged file handed over gets the same answer as one chosen in the Open dialog; a text that
// names no file stays quiet.
TEST_F(InstancesTest, AHandedOverFileThatExistsButDoesNotOpenIsReported) {
  const std::uint8_t damaged[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0};
  // A short byte array that exists on disk but does not load as an image.
  const std::string broken = dir_.Write("broken.png", damaged);
  // A path that is never written.
  const std::string missing = dir_.File("missing.png");
  ShowWindow();
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  std::vector<ClaimOutcome> outcomes;
  std::thread senders([&] {
    // The missing path goes first, and only the broken file may raise a dialog.
    for (const std::string& path : {missing, broken}) {
      outcomes.push_back(ClaimInstanceRole(paths_, HandOffText({path})).outcome);
    }
  });
  std::vector<DismissedDialog> dialogs;
  EXPECT_TRUE(RunUntil([&] {
    // Dialogs are drained at every poll, so none is lost between checks.
    for (DismissedDialog& dialog : TakeDismissedDialogs()) dialogs.push_back(std::move(dialog));
    return outcomes.size() == 2 && !dialogs.empty();
  }));
  senders.join();
  // Exactly one report, worded as for a file chosen in the Open dialog, and nothing is shown.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "Could not load image:\n" + broken);
  EXPECT_EQ(state_.shown.Current().Path, "");
}

TEST_F(InstancesTest, TheToggleReportsAndSavesTheModeAndGivesUpOrTakesTheRole) {
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  // Turning the mode off saves 0, gives up the role and deletes the hand-off file. Turning it on
  // claims again, recreates the file and saves 1. Each toggle also shows an information box.
  Parts().instances.ToggleSingleInstanceHotkeyCB();
  EXPECT_EQ(state_.settings.single_instance, 0);
  EXPECT_FALSE(Parts().instances.IsPrimary());
  EXPECT_FALSE(IsExistingFile(paths_.handOff));
  Parts().instances.ToggleSingleInstanceHotkeyCB();
  EXPECT_EQ(state_.settings.single_instance, 1);
  EXPECT_TRUE(Parts().instances.IsPrimary());
  EXPECT_TRUE(IsExistingFile(paths_.handOff));
  EXPECT_EQ(saved_, (std::vector<int>{0, 1}));
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].title, "Vexlor");
  EXPECT_EQ(dialogs[0].text, "Single Instance Mode disabled.");
  EXPECT_EQ(dialogs[1].text, "Single Instance Mode enabled.");
}

TEST_F(InstancesTest, TurningTheModeOnBesideAnotherPrimaryWarnsAndLeavesItOff) {
  // Here the mode starts off, and another primary takes the same paths before the toggle tries to
  // claim them.
  state_.settings.single_instance = 0;
  state_.arguments = {"--child"};
  Claim other = TakeInstanceRole(paths_);
  ASSERT_EQ(other.outcome, ClaimOutcome::kPrimary);
  std::optional<std::string> handed;
  // Polls the other primary for handed-over text every 5 ms, at most 2000 times (about 10 s),
  // stopping once text arrives.
  std::thread reader([&] {
    for (int i = 0; i < 2000 && !handed; ++i) {
      handed = other.role->TakePending().pending;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Turning the mode on finds the other primary, hands it this process's arguments and stays off.
  // The result is one save with 0, the failure warning, and then the disabled notice.
  Parts().instances.ToggleSingleInstanceHotkeyCB();
  reader.join();
  EXPECT_EQ(handed, "--child");
  EXPECT_EQ(state_.settings.single_instance, 0);
  EXPECT_FALSE(Parts().instances.IsPrimary());
  EXPECT_EQ(saved_, (std::vector<int>{0}));
  const std::vector<DismissedDialog> dialogs = TakeDismissedDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].text, "Could not initialize Single Instance mode!");
  EXPECT_EQ(dialogs[1].text, "Single Instance Mode disabled.");
}

TEST_F(InstancesTest, AClaimWithAnUnusableNameEventOrTimerTakesNothing) {
  // A blank name, an event code below kHandOffEventCode and a negative timer id each fail. Each
  // leaves this window on its own and creates no hand-off file.
  EXPECT_EQ(Parts().instances.ClaimInstance("  ", kHandOffEventCode, kHandOffTimerId),
            ClaimOutcome::kOwnWindow);
  EXPECT_EQ(Parts().instances.ClaimInstance(kInstanceName, kHandOffEventCode - 1, kHandOffTimerId),
            ClaimOutcome::kOwnWindow);
  EXPECT_EQ(Parts().instances.ClaimInstance(kInstanceName, kHandOffEventCode, -1),
            ClaimOutcome::kOwnWindow);
  EXPECT_FALSE(IsExistingFile(paths_.handOff));
  // Spaces and tabs around the name do not stop the claim. Once this window is primary, a further
  // claim returns kOwnWindow.
  EXPECT_EQ(Parts().instances.ClaimInstance(" Vexlor\t", kHandOffEventCode, kHandOffTimerId),
            ClaimOutcome::kPrimary);
  EXPECT_EQ(ClaimPrimary(), ClaimOutcome::kOwnWindow);  // already the primary
}

TEST_F(InstancesTest, TheExitSequenceGivesUpTheRoleAndDeletesTheFile) {
  ASSERT_EQ(ClaimPrimary(), ClaimOutcome::kPrimary);
  // Exit releases the role and removes the hand-off file, so a new claim on the same paths becomes
  // primary.
  ExitSequence(*app_);
  EXPECT_FALSE(IsExistingFile(paths_.handOff));
  EXPECT_EQ(TakeInstanceRole(paths_).outcome, ClaimOutcome::kPrimary);
}

}  // namespace
}  // namespace vexlor::testing
