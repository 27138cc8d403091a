// The primary role and the hand-off between processes, played here by two sides in one process:
// every open of a file takes a lock of its own, so the sides exclude each other as processes do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "external/hand_off_text.h"
#include "external/instance_role.h"
#include "platform/file_io.h"
#include "platform/locked_file.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Short waits, so that a test that expects a give-up ends soon.
constexpr HandOffTiming kQuick{
    .pendingWait = 300ms, .readWait = 300ms, .pendingPoll = 10ms, .readPoll = 5ms};

std::string Content(const std::string& path) {
  return PeekFileContent(path, kMaxHandOffBytes).value_or("<none>");
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Backdates the access and modification times by `age` through utimes, so the file looks as if its
// last heartbeat were `age` ago; times[1] copies times[0] so both stamps agree.
void SetAge(const std::string& path, std::chrono::seconds age) {
  timeval times[2];
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= long(age.count());
  times[1] = times[0];
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class InstanceRoleTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Both files sit in a fresh temporary folder for each test, so no test sees another test's role
  // or hand-off.
  InstancePaths paths_ = InstancePathsFor(dir_.path() + "/", "Vexlor");
};

TEST_F(InstanceRoleTest, TheFilesAreNamedAfterTheInstanceInTheFolder) {
  EXPECT_EQ(paths_.handOff, dir_.path() + "/.Vexlor");
  EXPECT_EQ(paths_.lock, dir_.path() + "/.Vexlor.lock");
}

TEST_F(InstanceRoleTest, TheFirstStartBecomesPrimaryWithAnEmptyBeatingFile) {
  // The text passed here is what a later start would hand over; a new primary keeps none of it in
  // the file, which must come out empty.
  const Claim claim = ClaimInstanceRole(paths_, "\n/p/a.png", kQuick);
  ASSERT_EQ(claim.outcome, ClaimOutcome::kPrimary);
  ASSERT_TRUE(claim.role);
  EXPECT_EQ(Content(paths_.handOff), "");
  EXPECT_TRUE(PrimaryLooksAlive(paths_));
  struct stat info {};
  ASSERT_EQ(stat(paths_.handOff.c_str(), &info), 0);
  // Only the owner may read or write the hand-off file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstanceRoleTest, ALaterStartHandsItsTextToThePrimaryWhichReadsItOnce) {
  Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  std::atomic<bool> stop = false;
  std::string read;
  // Polls every 2 ms until the sender's claim returns, standing in for the primary's event loop;
  // `read` keeps the last text taken.
  std::thread reader([&] {
    while (!stop) {
      HandOffCheck check = primary.role->TakePending();
      if (check.pending) read = *check.pending;
      std::this_thread::sleep_for(2ms);
    }
  });
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/b.png\n--paste", kQuick);
  stop = true;
  reader.join();
  EXPECT_EQ(sender.outcome, ClaimOutcome::kHandedOver);
  EXPECT_FALSE(sender.role);
  // The primary receives the sender's text without its leading newline.
  EXPECT_EQ(read, "/p/b.png\n--paste");
  EXPECT_EQ(Content(paths_.handOff), "");
  // A second take after the file was emptied finds nothing, so each hand-off is delivered once.
  EXPECT_FALSE(primary.role->TakePending().pending);
}

TEST_F(InstanceRoleTest, AHandOffNeverReadIsTakenBackAndTheStartOpensItsOwnWindow) {
  const Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  // Nobody calls TakePending here, so with kQuick's 300 ms waits the sender gives up, removes its
  // own text again and opens a window of its own.
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/b.png", kQuick);
  EXPECT_EQ(sender.outcome, ClaimOutcome::kOwnWindow);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, AnEarlierHandOffStillPendingIsNeitherOverwrittenNorLost) {
  const Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  // A text already waiting stands for an earlier start whose hand-off the primary has not yet
  // taken.
  WriteFile(paths_.handOff, "\n/p/first.png");
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/second.png", kQuick);
  EXPECT_EQ(sender.outcome, ClaimOutcome::kOwnWindow);
  // The earlier text survives untouched: the second sender neither overwrote it nor added to it.
  EXPECT_EQ(Content(paths_.handOff), "\n/p/first.png");
}

TEST_F(InstanceRoleTest, AHandOffWaitsForTheEarlierOneToBeReadThenFollowsIt) {
  Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  WriteFile(paths_.handOff, "\n/p/first.png");
  std::vector<std::string> read;
  std::thread reader([&] {
    // The reader begins late, so the sender must find the first text pending and wait behind it;
    // at most 400 polls of 2 ms, ending once both texts are read.
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 400 && read.size() < 2; ++i) {
      HandOffCheck check = primary.role->TakePending();
      if (check.pending) read.push_back(*check.pending);
      std::this_thread::sleep_for(2ms);
    }
  });
  // Default timing is used so the sender waits long enough for the delayed reader.
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/second.png", HandOffTiming{});
  reader.join();
  EXPECT_EQ(sender.outcome, ClaimOutcome::kHandedOver);
  EXPECT_EQ(read, (std::vector<std::string>{"/p/first.png", "/p/second.png"}));
}

TEST_F(InstanceRoleTest, APrimaryWithoutAHeartbeatGetsNothingWritten) {
  const Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  // 20 seconds without a heartbeat makes the primary look dead although it still holds the lock,
  // so the sender can neither hand over nor become primary.
  SetAge(paths_.handOff, 20s);
  EXPECT_FALSE(PrimaryLooksAlive(paths_));
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/b.png", kQuick);
  EXPECT_EQ(sender.outcome, ClaimOutcome::kOwnWindow);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, AStartAfterThePrimaryEndedBecomesPrimaryDespiteAFreshFile) {
  {
    const Claim crashed = ClaimInstanceRole(paths_, "\n", kQuick);
    ASSERT_EQ(crashed.outcome, ClaimOutcome::kPrimary);
  }  // the lock goes with the process; the file stays, with a fresh heartbeat
  EXPECT_FALSE(PrimaryLooksAlive(paths_)) << "a free lock tells that the primary has ended";
  // With the lock free, the fresh file does not stop this start from becoming primary, and its own
  // text is not left behind in the file.
  const Claim next = ClaimInstanceRole(paths_, "\n/p/b.png", HandOffTiming{});
  EXPECT_EQ(next.outcome, ClaimOutcome::kPrimary);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, ARecentHandOffLeftByAnEndedPrimaryIsReadByTheNextOneAnOldOneDropped) {
  // `next` is destroyed at the end of each pass, which frees the role for the second pass; in the
  // old case the left text is backdated by 60 seconds.
  for (const bool recent : {true, false}) {
    SCOPED_TRACE(recent ? "recent" : "old");
    WriteFile(paths_.handOff, "\n/p/left.png");
    if (!recent) SetAge(paths_.handOff, 60s);
    Claim next = ClaimInstanceRole(paths_, "\n", kQuick);
    ASSERT_EQ(next.outcome, ClaimOutcome::kPrimary);
    const HandOffCheck check = next.role->TakePending();
    EXPECT_EQ(check.pending, recent ? std::optional<std::string>("/p/left.png") : std::nullopt);
    EXPECT_EQ(Content(paths_.handOff), "");
  }
}

TEST_F(InstanceRoleTest, ASenderWhosePrimaryEndsWhileItWaitsTakesThePlaceAndItsTextBack) {
  // Held in an optional so the crash thread can destroy the primary's claim, dropping its lock,
  // without ever reading.
  std::optional<Claim> primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary->outcome, ClaimOutcome::kPrimary);
  std::thread crash([&] {
    // Ends without reading once the sender's text is there.
    for (int i = 0; i < 500 && Content(paths_.handOff) != "\n/p/b.png"; ++i) {
      std::this_thread::sleep_for(2ms);
    }
    primary.reset();
  });
  // The sender writes its text, then finds the lock free while waiting: it takes its text back out
  // of the file and becomes primary itself.
  const Claim sender = ClaimInstanceRole(paths_, "\n/p/b.png", HandOffTiming{});
  crash.join();
  EXPECT_EQ(sender.outcome, ClaimOutcome::kPrimary);
  EXPECT_TRUE(sender.role);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, ThePrimaryLooksAgainWhileAnotherProcessHasTheFile) {
  Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  WriteFile(paths_.handOff, "\n/p/a.png");
  {
    // A second open of the file takes a lock of its own, as another process would, so the primary
    // cannot get at the file while `other` lives.
    LockedFile::Attempt other = LockedFile::TryOpen(paths_.handOff, LockOpen::kExisting);
    ASSERT_TRUE(other.file);
    const HandOffCheck busy = primary.role->TakePending();
    EXPECT_TRUE(busy.busy);
    // A busy file reports no text but keeps it, so the take after `other` closes still gets it.
    EXPECT_FALSE(busy.pending);
  }
  const HandOffCheck check = primary.role->TakePending();
  EXPECT_FALSE(check.busy);
  EXPECT_EQ(check.pending, "/p/a.png");
}

TEST_F(InstanceRoleTest, AnOversizedFileIsEmptiedAndNotRead) {
  Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  // One byte over the limit: the leading newline plus kMaxHandOffBytes letters.
  WriteFile(paths_.handOff, "\n" + std::string(kMaxHandOffBytes, 'a'));
  EXPECT_FALSE(primary.role->TakePending().pending);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, TheHeartbeatMakesAMissingFileAnewAndReleaseDeletesOnlyAnEmptyOne) {
  Claim primary = ClaimInstanceRole(paths_, "\n", kQuick);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  // Deleting the file under a live primary checks that the next heartbeat makes it again.
  ASSERT_EQ(unlink(paths_.handOff.c_str()), 0);
  primary.role->Heartbeat();
  EXPECT_TRUE(PrimaryLooksAlive(paths_));
  ReleasePrimaryRole(std::move(*primary.role));
  EXPECT_FALSE(IsExistingFile(paths_.handOff));
  // The Claim returned here is a temporary destroyed at the end of this statement, which is why
  // the role can be taken again just below.
  EXPECT_EQ(TakeInstanceRole(paths_).outcome, ClaimOutcome::kPrimary);  // the role is free again

  Claim second = TakeInstanceRole(paths_);
  ASSERT_EQ(second.outcome, ClaimOutcome::kPrimary);
  WriteFile(paths_.handOff, "\n/p/waiting.png");
  // Release leaves a file that holds text in place, so a later primary can still read it.
  ReleasePrimaryRole(std::move(*second.role));
  EXPECT_EQ(Content(paths_.handOff), "\n/p/waiting.png");
}

TEST_F(InstanceRoleTest, TakingOnlyTheRoleWritesNothingToARunningPrimary) {
  // TakeInstanceRole claims the role with no text to hand over, so a second call that finds a
  // primary only reports kOwnWindow.
  const Claim primary = TakeInstanceRole(paths_);
  ASSERT_EQ(primary.outcome, ClaimOutcome::kPrimary);
  const Claim other = TakeInstanceRole(paths_);
  EXPECT_EQ(other.outcome, ClaimOutcome::kOwnWindow);
  EXPECT_FALSE(other.role);
  EXPECT_EQ(Content(paths_.handOff), "");
}

TEST_F(InstanceRoleTest, ALinkInPlaceOfEitherFileIsNeverFollowed) {
  const std::string target = dir_.File("target");
  for (const std::string* path : {&paths_.handOff, &paths_.lock}) {
    SCOPED_TRACE(*path);
    WriteFile(target, "keep");
    // The result is not checked, since the file need not exist before its link is made.
    unlink(path->c_str());
    ASSERT_EQ(symlink(target.c_str(), path->c_str()), 0);
    const Claim claim = ClaimInstanceRole(paths_, "\n/p/a.png", kQuick);
    // With either file replaced by a link, the start keeps to a window of its own and the link's
    // target keeps its content.
    EXPECT_EQ(claim.outcome, ClaimOutcome::kOwnWindow);
    EXPECT_EQ(Content(target), "keep");
    ASSERT_EQ(unlink(path->c_str()), 0);
  }
}

}  // namespace
}  // namespace vexlor
