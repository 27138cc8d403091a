/*
 * Each open here skips symbolic links, does not block on a FIFO, and must be this user's regular
 * file; LockedFile then also takes a non-blocking exclusive flock. Later queries and writes use
 * the descriptor, not the path, so they reach the locked file even if the path is replaced; only
 * RemoveFrom goes back to the path. PeekFileContent uses the same check and reader but takes no
 * lock.
 */
#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vexlor {

namespace {

// O_NONBLOCK: a FIFO put in the file's place must not hang the open.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// The check runs on the descriptor, so a file swapped in at the path after the open cannot pass
// it.
bool IsOwnRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// A file larger than limit fails before any byte is read, and pread at explicit offsets leaves the
// descriptor's position as it was.
std::optional<std::string> ReadFrom(int fd, std::size_t limit) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < 0 || std::size_t(info.st_size) > limit) {
    return std::nullopt;
  }
  std::string text(std::size_t(info.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::pread(fd, text.data() + done, text.size() - done, off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the file shrank while it was read
    done += std::size_t(got);
  }
  // A 100-byte file cut to 60 during the read gives 60 bytes, not 100 with trailing zeros.
  text.resize(done);
  return text;
}

}  // namespace

LockedFile::Attempt LockedFile::TryOpen(const std::string& path, LockOpen how) {
  const int flags = O_RDWR | kOpenFlags | (how == LockOpen::kCreate ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    return {std::nullopt, errno == ENOENT ? LockFailure::kMissing : LockFailure::kRefused};
  }
  // The object owns the descriptor from here, so each early return below closes it.
  LockedFile file(fd);
  if (!IsOwnRegularFile(fd)) return {std::nullopt, LockFailure::kRefused};
  // A lock held elsewhere fails at once with EWOULDBLOCK, which becomes kBusy; an interrupted call
  // is retried.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return {std::nullopt, errno == EWOULDBLOCK ? LockFailure::kBusy : LockFailure::kRefused};
  }
  return {std::move(file), LockFailure::kRefused};
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) ::close(fd_);
}

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::size_t LockedFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_size < 0) return 0;
  return std::size_t(info.st_size);
}

bool LockedFile::StillLinked() const {
  struct stat info {};
  return ::fstat(fd_, &info) == 0 && info.st_nlink > 0;
}

std::optional<std::chrono::system_clock::time_point> LockedFile::ModificationTime() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return std::nullopt;
  const auto since_epoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

std::optional<std::string> LockedFile::ReadAll(std::size_t limit) const {
  return ReadFrom(fd_, limit);
}

// Truncating first means a shorter text leaves no tail of the old content.
bool LockedFile::Replace(std::string_view text) {
  if (!Truncate()) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::pwrite(fd_, text.data() + done, text.size() - done, off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += std::size_t(put);
  }
  return true;
}

bool LockedFile::Truncate() { return ::ftruncate(fd_, 0) == 0; }

bool LockedFile::Touch() { return ::futimens(fd_, nullptr) == 0; }

// lstat compares a link at the path itself, not its target; if a different file now sits at the
// path, it is left in place.
bool LockedFile::RemoveFrom(const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  if (::fstat(fd_, &open_file) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  if (open_file.st_dev != named.st_dev || open_file.st_ino != named.st_ino) return false;
  return ::unlink(path.c_str()) == 0;
}

std::optional<std::string> PeekFileContent(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  if (IsOwnRegularFile(fd)) text = ReadFrom(fd, limit);
  ::close(fd);
  return text;
}

}  // namespace vexlor
