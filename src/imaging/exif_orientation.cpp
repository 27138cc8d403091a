#include "imaging/exif_orientation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <vector>

#include "platform/file_io.h"

namespace vexlor {

namespace {

// Reads bytes of the file at an offset; the number read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned kOrientationTag = 0x0112;
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kIfdEntrySize = 12;

// Markers that stand alone, without a length: TEM and the restart markers.
bool IsStandaloneMarker(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

int RotationForOrientation(unsigned orientation) {
  switch (orientation) {
    case 1: return 0;
    case 3: return 2;
    case 6: return 1;
    case 8: return 3;
    default: return -1;  // mirrored (2, 4, 5, 7) or unknown
  }
}

// The TIFF structure that follows "Exif\0\0": byte order, 42, the first IFD and its entries.
class TiffBlock {
 public:
  explicit TiffBlock(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  int Rotation() {
    if (bytes_.size() < kTiffHeaderSize) return -1;
    bigEndian_ = bytes_[0] == 'M' && bytes_[1] == 'M';
    if (U16(2) != 42) return -1;
    const std::uint64_t ifd = U32(4);
    if (ifd + 2 > bytes_.size()) return -1;
    const unsigned count = U16(std::size_t(ifd));
    for (unsigned i = 0; i < count; ++i) {
      const std::uint64_t entry = ifd + 2 + std::uint64_t(i) * kIfdEntrySize;
      if (entry + kIfdEntrySize > bytes_.size()) return -1;
      // Tag, type and count, then the value field; a short value sits in its first two bytes.
      if (U16(std::size_t(entry)) == kOrientationTag) return RotationForOrientation(U16(std::size_t(entry) + 8));
    }
    return -1;  // the next IFD is not searched
  }

 private:
  // Callers check that the bytes are there.
  unsigned U16(std::size_t at) const {
    const unsigned a = bytes_[at], b = bytes_[at + 1];
    return bigEndian_ ? (a << 8) | b : (b << 8) | a;
  }
  std::uint32_t U32(std::size_t at) const {
    const std::uint32_t high = U16(at), low = U16(at + 2);
    return bigEndian_ ? (high << 16) | low : (low << 16) | high;
  }

  std::span<const std::uint8_t> bytes_;
  bool bigEndian_ = false;
};

// Walks the segments from the start of image to the start of the image data, bounded by
// `size`; the first EXIF APP1 segment gives the answer.
int FindExifRotation(std::uint64_t size, const ReadAt& read) {
  std::uint8_t two[2];
  auto read_two = [&](std::uint64_t at) { return at + 2 <= size && read(at, two) == 2; };
  if (!read_two(0) || two[0] != 0xFF || two[1] != 0xD8) return -1;

  std::uint64_t at = 2;
  while (read_two(at)) {
    if (two[0] != 0xFF) return -1;  // not a marker: the file is broken here
    const std::uint8_t marker = two[1];
    if (marker == 0xFF) {  // a fill byte before a marker
      ++at;
      continue;
    }
    at += 2;
    if (marker == kStartOfScan || marker == kEndOfImage) return -1;
    if (IsStandaloneMarker(marker)) continue;
    if (!read_two(at)) return -1;
    const unsigned length = (unsigned(two[0]) << 8) | two[1];
    if (length < 2 || at + length > size) return -1;
    const std::size_t payload = length - 2;
    if (marker == kApp1 && payload >= kExifHeader.size()) {
      std::array<std::uint8_t, kExifHeader.size()> header{};
      if (read(at + 2, header) != header.size()) return -1;
      if (header == kExifHeader) {
        std::vector<std::uint8_t> tiff;
        try {
          tiff.resize(payload - kExifHeader.size());
        } catch (const std::bad_alloc&) {
          return -1;
        }
        if (read(at + 2 + kExifHeader.size(), tiff) != tiff.size()) return -1;
        return TiffBlock(tiff).Rotation();
      }
    }
    at += length;
  }
  return -1;
}

// Reads a file a block at a time, so that a walk over many small segments or fill bytes costs
// one system call per block rather than per marker.
class BlockReader {
 public:
  explicit BlockReader(const FileReader& file) : file_(file) {}

  std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (out.size() > kBlockSize) return file_.ReadAt(offset, out);
    if (offset < start_ || offset + out.size() > start_ + filled_) {
      start_ = offset;
      filled_ = file_.ReadAt(offset, block_);
    }
    const std::size_t count = std::min<std::uint64_t>(out.size(), start_ + filled_ - offset);
    std::memcpy(out.data(), block_.data() + (offset - start_), count);
    return count;
  }

 private:
  static constexpr std::size_t kBlockSize = 4096;
  const FileReader& file_;
  std::array<std::uint8_t, kBlockSize> block_{};
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

int ReadExifRotation(const std::string& path) {
  const std::optional<FileReader> file = FileReader::Open(path);
  if (!file) return -1;
  BlockReader reader(*file);
  return FindExifRotation(file->Size(), [&reader](std::uint64_t offset, std::span<std::uint8_t> out) {
    return reader.Read(offset, out);
  });
}

int ReadExifRotation(ByteSpan data) {
  return FindExifRotation(data.size(), [data](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= data.size()) return std::size_t(0);
    const std::size_t count = std::min<std::uint64_t>(out.size(), data.size() - offset);
    if (count > 0) std::memcpy(out.data(), data.data() + offset, count);
    return count;
  });
}

}  // namespace vexlor
