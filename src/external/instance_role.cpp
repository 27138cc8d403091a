#include "external/instance_role.h"

#include <thread>
#include <utility>

#include "external/hand_off_text.h"
#include "platform/file_io.h"

namespace vexlor {

namespace {

using Clock = std::chrono::steady_clock;

// Another process holds the hand-off file only for a few system calls.
constexpr std::chrono::milliseconds kLockPatience{1000};
constexpr std::chrono::milliseconds kLockRetry{5};

LockedFile::Attempt OpenHandOff(const std::string& path, LockOpen how) {
  const auto deadline = Clock::now() + kLockPatience;
  while (true) {
    LockedFile::Attempt attempt = LockedFile::TryOpen(path, how);
    if (attempt.file || attempt.failure != LockFailure::kBusy || Clock::now() >= deadline) {
      return attempt;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

bool HeartbeatIsStale(const LockedFile& file) {
  const auto beat = file.ModificationTime();
  return !beat || std::chrono::system_clock::now() - *beat > kHeartbeatLimit;
}

struct Take {
  std::optional<PrimaryRole> role;
  bool heldByAnother = false;
};

Take TakeRole(const InstancePaths& paths) {
  LockedFile::Attempt lock = LockedFile::TryOpen(paths.lock, LockOpen::kCreate);
  if (!lock.file) return {std::nullopt, lock.failure == LockFailure::kBusy};
  LockedFile::Attempt handOff = OpenHandOff(paths.handOff, LockOpen::kCreate);
  if (!handOff.file) return {};
  // A hand-off left behind by a primary that ended is read by this one while its sender may
  // still wait for it; an older one has no one waiting.
  if (handOff.file->Size() > 0 && HeartbeatIsStale(*handOff.file)) handOff.file->Truncate();
  handOff.file->Touch();
  return {PrimaryRole(paths, std::move(*lock.file)), false};
}

enum class Write { kWritten, kNotNow, kRefused };

// Writes the text when the primary's file is there, beating and empty.
Write TryWrite(const InstancePaths& paths, const std::string& text) {
  LockedFile::Attempt attempt = LockedFile::TryOpen(paths.handOff, LockOpen::kExisting);
  if (!attempt.file) {
    // Missing: the primary is still making it.
    return attempt.failure == LockFailure::kRefused ? Write::kRefused : Write::kNotNow;
  }
  LockedFile& file = *attempt.file;
  if (!file.StillLinked() || HeartbeatIsStale(file) || file.Size() > 0) return Write::kNotNow;
  if (!file.Replace(text)) {
    file.Truncate();
    return Write::kRefused;
  }
  return Write::kWritten;
}

enum class TakeBack { kTakenBack, kWasRead, kUnknown };

// A primary empties the file when it reads it and deletes it only when it is empty.
TakeBack TakeTextBack(const InstancePaths& paths, const std::string& text) {
  LockedFile::Attempt attempt = OpenHandOff(paths.handOff, LockOpen::kExisting);
  if (!attempt.file) {
    return attempt.failure == LockFailure::kMissing ? TakeBack::kWasRead : TakeBack::kUnknown;
  }
  const std::optional<std::string> content = attempt.file->ReadAll(kMaxHandOffBytes);
  if (!content || *content != text || !attempt.file->StillLinked()) return TakeBack::kWasRead;
  return attempt.file->Truncate() ? TakeBack::kTakenBack : TakeBack::kUnknown;
}

// A later start writes only into an empty file, so any other content means that the primary
// has read this one.
Claim AwaitRead(const InstancePaths& paths, const std::string& text, const HandOffTiming& timing) {
  const auto written = Clock::now();
  while (true) {
    std::this_thread::sleep_for(timing.readPoll);
    if (Take take = TakeRole(paths); take.role) {
      // The primary ended: this process shows its own file as the primary now.
      TakeTextBack(paths, text);
      return {ClaimOutcome::kPrimary, std::move(take.role)};
    }
    const std::optional<std::string> content = PeekFileContent(paths.handOff, kMaxHandOffBytes);
    if (!content || *content != text) return {ClaimOutcome::kHandedOver, std::nullopt};
    if (Clock::now() - written >= timing.readWait) {
      const bool read = TakeTextBack(paths, text) == TakeBack::kWasRead;
      return {read ? ClaimOutcome::kHandedOver : ClaimOutcome::kOwnWindow, std::nullopt};
    }
  }
}

}  // namespace

InstancePaths InstancePathsFor(const std::string& folder, std::string_view name) {
  InstancePaths paths;
  paths.handOff = folder + "." + std::string(name);
  paths.lock = paths.handOff + ".lock";
  return paths;
}

HandOffCheck PrimaryRole::TakePending() {
  LockedFile::Attempt attempt = LockedFile::TryOpen(paths_.handOff, LockOpen::kCreate);
  if (!attempt.file) return {attempt.failure == LockFailure::kBusy, std::nullopt};
  LockedFile& file = *attempt.file;
  if (file.Size() == 0) return {};
  const std::optional<std::string> content = file.ReadAll(kMaxHandOffBytes);
  file.Truncate();
  if (!content) return {};  // too long to come from a start
  return {false, PendingTextOf(*content)};
}

void PrimaryRole::Heartbeat() {
  LockedFile::Attempt attempt = LockedFile::TryOpen(paths_.handOff, LockOpen::kCreate);
  if (attempt.file) attempt.file->Touch();
}

void ReleasePrimaryRole(PrimaryRole role) {
  LockedFile::Attempt attempt = OpenHandOff(role.Paths().handOff, LockOpen::kExisting);
  if (attempt.file && attempt.file->Size() == 0) attempt.file->RemoveFrom(role.Paths().handOff);
}

bool PrimaryLooksAlive(const InstancePaths& paths) {
  const std::optional<std::int64_t> beat = FileModificationTime(paths.handOff);
  if (!beat) return false;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  if (now.count() - *beat > kHeartbeatLimit.count()) return false;
  // A primary holds the lock for its whole run, so a free lock means that it has ended (killed,
  // say) even though its last heartbeat is recent.
  const LockedFile::Attempt lock = LockedFile::TryOpen(paths.lock, LockOpen::kExisting);
  return !lock.file && lock.failure == LockFailure::kBusy;
}

Claim TakeInstanceRole(const InstancePaths& paths) {
  Take take = TakeRole(paths);
  if (!take.role) return {};
  return {ClaimOutcome::kPrimary, std::move(take.role)};
}

Claim ClaimInstanceRole(const InstancePaths& paths, const std::string& text,
                        const HandOffTiming& timing) {
  const auto start = Clock::now();
  while (true) {
    Take take = TakeRole(paths);
    if (take.role) return {ClaimOutcome::kPrimary, std::move(take.role)};
    if (!take.heldByAnother) return {};
    switch (TryWrite(paths, text)) {
      case Write::kWritten: return AwaitRead(paths, text, timing);
      case Write::kRefused: return {};
      case Write::kNotNow: break;
    }
    if (Clock::now() - start >= timing.pendingWait) return {};
    std::this_thread::sleep_for(timing.pendingPoll);
  }
}

}  // namespace vexlor
