#pragma once
// A whole file read into memory for decoding. Unlike ReadWholeFile the buffer is not cleared
// before it is read into, and a big one gets large pages: for a photo of several megabytes
// clearing and touching fresh memory page by page costs as much as reading it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace vexlor {

class FileBytes {
 public:
  FileBytes(std::unique_ptr<std::uint8_t[]> data, std::size_t size)
      : data_(std::move(data)), size_(size) {}
  std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_;
};

// The bytes of a regular file of at most kMaxWholeFileBytes; none when it cannot be read. A
// file that shrinks while it is read gives what was there.
std::optional<FileBytes> ReadFileBytes(const std::string& path);

}  // namespace vexlor
