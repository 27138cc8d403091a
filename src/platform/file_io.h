#pragma once
// Plain file access for the Qt-free core.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexlor {

// Files larger than this are not read into memory whole.
constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t(1) << 31;

// The whole content of a regular file; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// What identifies a file's content well enough to reuse what was made from it: its size and
// its modification time in nanoseconds since the Unix epoch.
struct FileIdentity {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
// None when the path is not a regular file that can be looked at.
std::optional<FileIdentity> ReadFileIdentity(const std::string& path);

// A whole file read for decoding: unlike ReadWholeFile the buffer is not cleared before it is
// read into, since for a photo of several megabytes clearing fresh memory costs as much as
// reading it.
class FileBytes {
 public:
  FileBytes(std::unique_ptr<std::uint8_t[]> data, std::size_t size, FileIdentity identity = {})
      : data_(std::move(data)), size_(size), identity_(identity) {}
  std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }
  // The file as it was when it was opened for this read.
  const FileIdentity& Identity() const { return identity_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_;
  FileIdentity identity_;
};
// A file that shrinks while it is read gives what was there.
std::optional<FileBytes> ReadFileBytes(const std::string& path);

// The first `count` bytes of a regular file (fewer when it is shorter); none when it cannot be
// read. For checking a signature before reading a whole file.
std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string& path, std::size_t count);

// Writes `bytes` to a new file beside `path`, flushes it and renames it over `path`; on any
// failure the old file stays as it was and the new one is removed. The new file is named
// `path` + "." + six letters or digits and is locked (flock) while it is written. A link at
// `path` is kept and the file it finally names (FinalLinkTarget) is replaced; an existing file
// the user may not write (its mode, an ACL or the immutable attribute) is not replaced.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes the new files WriteFileAtomically left beside `path` when it was killed before its
// rename. Only regular files of this user with exactly that name pattern count, and of those
// only ones no writer holds locked and last written at least `min_age` ago, so that a write in
// progress in another process is left alone. A name of small letters only (vexlor.ini.backup)
// looks chosen by a person and is kept too.
void RemoveStaleAtomicWriteFiles(const std::string& path, std::chrono::seconds min_age);

// The file a path finally names: symbolic links at its end are followed (a relative link from
// the link's folder), so that writing there updates the link's target and keeps the link. The
// path itself when it is no link, also when nothing exists there; none for a loop of links.
std::optional<std::string> FinalLinkTarget(const std::string& path);

// Copies the regular file `source` to `target` in the same way: into a new file beside
// `target`, then renamed over it, links kept and protected files refused alike. A failed read
// or write leaves `target` as it was. Copying a file onto itself is refused (see IsSameFile).
bool CopyFileAtomically(const std::string& source, const std::string& target);

// Whether both paths name one existing file (links followed), however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// A regular file open for reading at any offset, for readers that need a few parts of a file.
class FileReader {
 public:
  // None when the path is not a readable regular file.
  static std::optional<FileReader> Open(const std::string& path);
  ~FileReader();
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to out.size() bytes at `offset`; the number read, fewer when the file ends there
  // or a read fails.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);
// Last modification time in seconds since the Unix epoch.
std::optional<std::int64_t> FileModificationTime(const std::string& path);

}  // namespace vexlor
