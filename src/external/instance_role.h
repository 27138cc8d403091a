#pragma once
// Which process is the primary instance, and how a later start hands its parameters to it.
//
// The primary holds an exclusive lock on "<folder>.<name>.lock" for as long as it runs; the
// system lets go of it when the process ends in any way, so a crashed primary is recognised at
// once. Parameters travel through the hand-off file "<folder>.<name>": empty means nothing is
// pending, and the primary refreshes its modification time as a heartbeat. Both sides change
// the file only while they hold its lock.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/locked_file.h"

namespace vexlor {

struct InstancePaths {
  std::string handOff;
  std::string lock;
};

// `folder` ends with a separator; `name` is the trimmed instance name.
InstancePaths InstancePathsFor(const std::string& folder, std::string_view name);

// A heartbeat older than this is a primary that no longer runs its checks.
constexpr std::chrono::seconds kHeartbeatLimit{9};

struct HandOffTiming {
  // How long a start waits for an earlier start's hand-off to be read before it writes its own,
  // and then for its own to be read.
  std::chrono::milliseconds pendingWait{9000};
  std::chrono::milliseconds readWait{9000};
  std::chrono::milliseconds pendingPoll{100};
  std::chrono::milliseconds readPoll{20};
};

// What the primary found in the hand-off file.
struct HandOffCheck {
  bool busy = false;                   // another process had the file; look again soon
  std::optional<std::string> pending;  // the text after the first character
};

class PrimaryRole {
 public:
  PrimaryRole(InstancePaths paths, LockedFile lifetimeLock)
      : paths_(std::move(paths)), lifetimeLock_(std::move(lifetimeLock)) {}
  PrimaryRole(PrimaryRole&&) noexcept = default;
  PrimaryRole& operator=(PrimaryRole&&) noexcept = default;

  const InstancePaths& Paths() const { return paths_; }
  // Takes a pending hand-off, leaving the file empty. Does not touch the heartbeat.
  HandOffCheck TakePending();
  // Sets the file's modification time to now, making the file anew when it went missing.
  void Heartbeat();

 private:
  InstancePaths paths_;
  LockedFile lifetimeLock_;
};

enum class ClaimOutcome {
  kPrimary,     // this process holds the role now
  kHandedOver,  // the primary has read this start's parameters
  kOwnWindow,   // neither: this process shows its own window
};

struct Claim {
  ClaimOutcome outcome = ClaimOutcome::kOwnWindow;
  std::optional<PrimaryRole> role;  // with kPrimary
};

// Takes the primary role when no process holds it. Otherwise writes `text` (HandOffText) for
// the primary once no earlier hand-off is pending and waits until the primary has read it;
// should the primary end meanwhile, this process takes the role instead. Each wait is bounded
// by `timing`; at its end the text is taken back and the outcome is kOwnWindow.
Claim ClaimInstanceRole(const InstancePaths& paths, const std::string& text,
                        const HandOffTiming& timing = {});

// Only takes the role when it is free: kPrimary or kOwnWindow, nothing is written.
Claim TakeInstanceRole(const InstancePaths& paths);

// Whether a primary seems to run: its lock is held and its hand-off file has a recent
// heartbeat. A guess, for work that a start which hands over can skip.
bool PrimaryLooksAlive(const InstancePaths& paths);

// Deletes the hand-off file unless a hand-off waits in it, then lets go of the role.
void ReleasePrimaryRole(PrimaryRole role);

}  // namespace vexlor
