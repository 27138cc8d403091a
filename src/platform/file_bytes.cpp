/*
 * Reads a whole regular file into a buffer that is never cleared. It opens the file, checks the
 * open descriptor's type and size, allocates exactly that size, hints large pages, then reads
 * until the buffer is full or the file ends. OpenFile closes the descriptor on every return.
 */
#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/file_io.h"
#include "platform/memory_hints.h"

namespace vexlor {

namespace {

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<FileBytes> ReadFileBytes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const OpenFile file(path);
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  // fstat on the open descriptor checks the file actually being read, and rejects directories,
  // devices and pipes, whose size means nothing.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || std::uint64_t(info.st_size) > kMaxWholeFileBytes) return std::nullopt;
  const std::size_t size = std::size_t(info.st_size);
  std::unique_ptr<std::uint8_t[]> data;
  try {
    // An empty file still gets a one-byte buffer, while the size stays 0.
    data = std::make_unique_for_overwrite<std::uint8_t[]>(size == 0 ? 1 : size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  AdviseLargePages(data.get(), size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(file.get(), data.get() + done, size - done);
    // A read interrupted by a signal is retried instead of failing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the file shrank while we read it
    done += std::size_t(got);
  }
  // done can be below the stat size when the file shrank, and only those bytes are exposed.
  return FileBytes(std::move(data), done);
}

}  // namespace vexlor
