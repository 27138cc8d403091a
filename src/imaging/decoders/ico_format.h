#pragma once
// The layout of Windows icon files, shared by our ICO reader and the system-icon stand-in.
// A 6-byte header (reserved 0, type 1, entry count) is followed by one 16-byte directory
// record per entry; all numbers little-endian.

#include <cstddef>
#include <cstdint>

#include "imaging/decoder.h"
#include "imaging/decoders/bmp_dib.h"

namespace vexlor::ico {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;

// The entry count when the header is an icon file's (reserved 0, type 1, count > 0), else 0.
inline int HeaderEntryCount(ByteSpan file) {
  if (file.size() < kHeaderSize) return 0;
  const std::uint8_t* p = file.data();
  if (bmp::ReadLe16(p) != 0 || bmp::ReadLe16(p + 2) != 1) return 0;
  return bmp::ReadLe16(p + 4);
}

inline bool DirectoryFits(ByteSpan file, int count) {
  return kHeaderSize + kDirectoryEntrySize * std::size_t(count) <= file.size();
}

struct DirectoryEntry {
  int width = 0;   // 0 in the file means 256
  int height = 0;  // likewise
  int bitCount = 0;
  std::int32_t size = 0;
  std::int32_t offset = 0;
};

// Entry `index` of a directory that DirectoryFits.
inline DirectoryEntry ReadDirectoryEntry(ByteSpan file, int index) {
  const std::uint8_t* p = file.data() + kHeaderSize + kDirectoryEntrySize * std::size_t(index);
  DirectoryEntry e;
  e.width = p[0] ? p[0] : 256;
  e.height = p[1] ? p[1] : 256;
  e.bitCount = bmp::ReadLe16(p + 6);
  e.size = std::int32_t(bmp::ReadLe32(p + 8));
  e.offset = std::int32_t(bmp::ReadLe32(p + 12));
  return e;
}

// True when the entry's data is non-empty and lies inside the file.
inline bool EntryFits(ByteSpan file, const DirectoryEntry& e) {
  return e.size > 0 && e.offset >= 0 &&
         std::int64_t(e.offset) + std::int64_t(e.size) <= std::int64_t(file.size());
}

}  // namespace vexlor::ico
