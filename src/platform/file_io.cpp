#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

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

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (std::uint64_t(info.st_size) > kMaxWholeFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(std::size_t(info.st_size));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the file shrank while we read it
    done += std::size_t(got);
  }
  bytes.resize(done);
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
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
  const bool written = WriteAll(file.get(), bytes.data(), bytes.size()) &&
                       ::fchmod(file.get(), mode) == 0 && ::fsync(file.get()) == 0;
  const bool closed = ::close(file.release()) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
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
