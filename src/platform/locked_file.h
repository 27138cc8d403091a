#pragma once
// A small regular file of this user held under an exclusive advisory lock (flock) while it is
// open, so that cooperating processes take turns with it. Opened without following a symbolic
// link; the descriptor is closed on exec, so a started program never inherits the lock.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexlor {

enum class LockOpen { kExisting, kCreate };

// Why a file could not be taken.
enum class LockFailure {
  kBusy,     // another open of the file holds the lock
  kMissing,  // no file at the path (only with LockOpen::kExisting)
  kRefused,  // a link, not a regular file, someone else's, or an error
};

class LockedFile {
 public:
  struct Attempt;
  // Never waits: a file locked by someone else gives kBusy. A new file has mode 0600.
  static Attempt TryOpen(const std::string& path, LockOpen how);

  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // The current size; 0 when it cannot be read.
  std::size_t Size() const;
  // False once the file has been deleted while it was open.
  bool StillLinked() const;
  // The time of the last change of content or of Touch.
  std::optional<std::chrono::system_clock::time_point> ModificationTime() const;
  // The whole content; none when it is longer than `limit` or cannot be read.
  std::optional<std::string> ReadAll(std::size_t limit) const;
  // Makes `text` the whole content.
  bool Replace(std::string_view text);
  bool Truncate();
  // Sets the modification time to now.
  bool Touch();
  // Deletes `path` when it still names this file.
  bool RemoveFrom(const std::string& path);

 private:
  explicit LockedFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct LockedFile::Attempt {
  std::optional<LockedFile> file;
  LockFailure failure = LockFailure::kRefused;  // meaningful without a file
};

// The content of a regular file at `path` (no link followed), read without taking the lock;
// none when there is no such file or it is longer than `limit`.
std::optional<std::string> PeekFileContent(const std::string& path, std::size_t limit);

}  // namespace vexlor
