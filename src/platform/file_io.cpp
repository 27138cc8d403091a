#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/memory_hints.h"

namespace vexlor {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }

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

// Opens a regular file of at most kMaxWholeFileBytes, lets `allocate` provide room for
// min(its size, limit) bytes and reads them; the number of bytes read, or none.
template <typename Allocate>
std::optional<std::size_t> ReadRegularFile(const std::string& path, std::uint64_t limit,
                                           Allocate allocate) {
  if (path.empty()) return std::nullopt;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
  if (std::uint64_t(info.st_size) > kMaxWholeFileBytes) return std::nullopt;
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

std::optional<std::vector<std::uint8_t>> ReadFileUpTo(const std::string& path, std::uint64_t limit) {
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

std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t count) {
  return ReadFileUpTo(path, count);
}

std::optional<FileBytes> ReadFileBytes(const std::string& path) {
  std::unique_ptr<std::uint8_t[]> data;
  const auto done = ReadRegularFile(path, kMaxWholeFileBytes, [&data](std::size_t size) {
    data = std::make_unique_for_overwrite<std::uint8_t[]>(size == 0 ? 1 : size);
    AdviseLargePages(data.get(), size);
    return data.get();
  });
  if (!done) return std::nullopt;
  return FileBytes(std::move(data), *done);
}

namespace {

// Creates a new file beside `path` (exclusively, so never through a link), lets `write` fill
// it, flushes it and renames it over `path`; on any failure the new file is removed and `path`
// is left as it was.
template <typename Write>
bool ReplaceFileWith(const std::string& path, Write write) {
  if (path.empty()) return false;
  std::string temp = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) return false;
  // Keep the permissions of the file we replace; a new file gets the usual ones.
  mode_t mode = 0666;
  if (auto old = StatPath(path)) {
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const bool written = write(file.get()) && ::fchmod(file.get(), mode) == 0 && ::fsync(file.get()) == 0;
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

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  return ReplaceFileWith(path, [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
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
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    return std::nullopt;
  }
  return FileReader(file.release(), std::uint64_t(info.st_size));
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

FileReader::FileReader(FileReader&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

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

}  // namespace vexlor
