#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <utility>

#include "platform/memory_hints.h"

namespace vexlor {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= std::size_t(written);
  }
  return true;
}

std::optional<struct stat> StatPath(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{std::uint64_t(info.st_size),
                      std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Opens a regular file of at most kMaxWholeFileBytes, lets `allocate` provide room for
// min(its size, limit) bytes and reads them; the number of bytes read, or none. `identity`,
// when given, receives the file's identity as it was opened.
template <typename Allocate>
std::optional<std::size_t> ReadRegularFile(const std::string& path, std::uint64_t limit,
                                           Allocate allocate, FileIdentity* identity = nullptr) {
  if (path.empty()) return std::nullopt;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    return std::nullopt;
  if (std::uint64_t(info.st_size) > kMaxWholeFileBytes) return std::nullopt;
  if (identity != nullptr) *identity = IdentityOf(info);
  const std::size_t size = std::size_t(std::min<std::uint64_t>(std::uint64_t(info.st_size), limit));
  std::uint8_t* data = nullptr;
  try {
    data = allocate(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(file.get(), data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the file shrank while we read it
    done += std::size_t(got);
  }
  return done;
}

std::optional<std::vector<std::uint8_t>> ReadFileUpTo(const std::string& path,
                                                      std::uint64_t limit) {
  std::vector<std::uint8_t> bytes;
  const auto done = ReadRegularFile(path, limit, [&bytes](std::size_t size) {
    bytes.resize(size);
    return bytes.data();
  });
  if (!done) return std::nullopt;
  bytes.resize(*done);
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  return ReadFileUpTo(path, kMaxWholeFileBytes);
}

std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path,
                                                        std::size_t count) {
  return ReadFileUpTo(path, count);
}

std::optional<FileIdentity> ReadFileIdentity(const std::string& path) {
  const std::optional<struct stat> info = StatPath(path);
  if (!info || !S_ISREG(info->st_mode) || info->st_size < 0) return std::nullopt;
  return IdentityOf(*info);
}

std::optional<FileBytes> ReadFileBytes(const std::string& path) {
  std::unique_ptr<std::uint8_t[]> data;
  FileIdentity identity;
  const auto done = ReadRegularFile(
      path, kMaxWholeFileBytes,
      [&data](std::size_t size) {
        data = std::make_unique_for_overwrite<std::uint8_t[]>(size == 0 ? 1 : size);
        KeepOutOfChildProcesses(data.get(), size);
        return data.get();
      },
      &identity);
  if (!done) return std::nullopt;
  return FileBytes(std::move(data), *done, identity);
}

namespace {

// Whether the user may write the file at `path`, when there is one: the file is replaced by
// renaming a new one over it, for which only the folder's permission counts, so its own
// protection (mode, ACL, immutable attribute) is asked for here.
bool MayReplace(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// Creates a new file beside the file `path` finally names (exclusively, so never through a
// link), lets `write` fill it, flushes it and renames it over that file, so that a link at
// `path` stays a link; on any failure the new file is removed and the file is left as it was.
template <typename Write>
bool ReplaceFileWith(const std::string& link_or_path, Write write) {
  const std::optional<std::string> target = FinalLinkTarget(link_or_path);
  if (!target || target->empty() || !MayReplace(*target)) return false;
  const std::string& path = *target;
  std::string temp = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) return false;
  // Tells RemoveStaleAtomicWriteFiles in another process that this file is being written.
  ::flock(file.get(), LOCK_EX | LOCK_NB);
  // Keep the permissions of the file we replace; a new file gets the usual ones.
  mode_t mode = 0666;
  if (auto old = StatPath(path)) {
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const bool written =
      write(file.get()) && ::fchmod(file.get(), mode) == 0 && ::fsync(file.get()) == 0;
  const bool closed = ::close(file.release()) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool CopyAll(int from, int to) {
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer, std::size_t(got))) return false;
  }
}

// What mkostemp puts in place of "XXXXXX".
bool IsRandomPart(std::string_view text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

bool IsLeftoverName(std::string_view file_name, std::string_view candidate) {
  if (candidate.size() != file_name.size() + 7 || !candidate.starts_with(file_name) ||
      candidate[file_name.size()] != '.') {
    return false;
  }
  const std::string_view random = candidate.substr(file_name.size() + 1);
  const bool word_like =
      std::all_of(random.begin(), random.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return IsRandomPart(random) && !word_like;
}

// The folder part of a path ("." when it has none) and its last component.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsStaleLeftover(int folder, const char* name, std::chrono::seconds min_age) {
  FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      info.st_nlink != 1) {
    return false;
  }
  if (std::int64_t(::time(nullptr)) - std::int64_t(info.st_mtim.tv_sec) < min_age.count())
    return false;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // Still the file that was checked, not one put under the name since.
  struct stat now {};
  return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == info.st_dev &&
         now.st_ino == info.st_ino;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  return ReplaceFileWith(path,
                         [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool CopyFileAtomically(const std::string& source, const std::string& target) {
  if (source.empty() || IsSameFile(source, target)) return false;
  FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (from.get() < 0 || ::fstat(from.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ReplaceFileWith(target, [&from](int fd) { return CopyAll(from.get(), fd); });
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const auto first = StatPath(a);
  const auto second = StatPath(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

std::optional<FileReader> FileReader::Open(const std::string& path) {
  if (path.empty()) return std::nullopt;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size < 0) {
    return std::nullopt;
  }
  return FileReader(file.release(), std::uint64_t(info.st_size));
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

FileReader::FileReader(FileReader&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

std::size_t FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (fd_ >= 0 && done < out.size() && offset + done <= std::uint64_t(INT64_MAX)) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  return done;
}

bool IsExistingFile(const std::string& path) {
  auto info = StatPath(path);
  return info && S_ISREG(info->st_mode);
}

bool IsExistingFolder(const std::string& path) {
  auto info = StatPath(path);
  return info && S_ISDIR(info->st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  auto info = StatPath(path);
  if (!info) return std::nullopt;
  return std::uint64_t(info->st_size);
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
  auto info = StatPath(path);
  if (!info) return std::nullopt;
  return std::int64_t(info->st_mtim.tv_sec);
}

void RemoveStaleAtomicWriteFiles(const std::string& path, std::chrono::seconds min_age) {
  if (path.empty()) return;
  const auto [folder_path, file_name] = SplitPath(path);
  if (file_name.empty()) return;
  DIR* folder = ::opendir(folder_path.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsLeftoverName(file_name, entry->d_name) &&
        IsStaleLeftover(::dirfd(folder), entry->d_name, min_age)) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

std::optional<std::string> FinalLinkTarget(const std::string& path) {
  // As many links as the kernel follows in one path before it gives up with ELOOP.
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (current.empty() || ::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return current;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlink(current.c_str(), target.data(), target.size());
    if (size <= 0 || std::size_t(size) >= target.size()) return std::nullopt;
    target.resize(std::size_t(size));
    const std::size_t slash = current.find_last_of('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target = current.substr(0, slash + 1) + target;
    }
    current = std::move(target);
  }
  return std::nullopt;
}

}  // namespace vexlor
