#include "imaging/exif_orientation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "imaging/jpeg_segments.h"
#include "platform/file_io.h"

namespace vexlor {

namespace {

constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned kOrientationTag = 0x0112;
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kIfdEntrySize = 12;
constexpr unsigned kUpright = 1;

int RotationForOrientation(unsigned orientation) {
  switch (orientation) {
    case 1: return 0;
    case 3: return 2;
    case 6: return 1;
    case 8: return 3;
    default: return -1;  // mirrored (2, 4, 5, 7) or unknown
  }
}

// The orientation entry's value as this program reads it: the first two bytes of the entry's
// value field, where a SHORT stands, in the block's byte order.
struct OrientationValue {
  std::uint64_t at = 0;  // offset in the file
  bool bigEndian = false;
  unsigned value = 0;
};

// The TIFF structure that follows "Exif\0\0": byte order, 42, the first IFD and its entries.
class TiffBlock {
 public:
  explicit TiffBlock(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The orientation entry of the first IFD; its offset is within the block.
  std::optional<OrientationValue> Orientation() {
    if (bytes_.size() < kTiffHeaderSize) return std::nullopt;
    bigEndian_ = bytes_[0] == 'M' && bytes_[1] == 'M';
    if (U16(2) != 42) return std::nullopt;
    const std::uint64_t ifd = U32(4);
    if (ifd + 2 > bytes_.size()) return std::nullopt;
    const unsigned count = U16(std::size_t(ifd));
    for (unsigned i = 0; i < count; ++i) {
      const std::uint64_t entry = ifd + 2 + std::uint64_t(i) * kIfdEntrySize;
      if (entry + kIfdEntrySize > bytes_.size()) return std::nullopt;
      // Tag, type and count, then the value field.
      if (U16(std::size_t(entry)) == kOrientationTag) {
        const std::size_t value = std::size_t(entry) + 8;
        return OrientationValue{value, bigEndian_, U16(value)};
      }
    }
    return std::nullopt;  // the next IFD is not searched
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

// The orientation entry of the first EXIF APP1 segment among the segments before the image
// data, bounded by `size`.
std::optional<OrientationValue> FindOrientation(std::uint64_t size, const ReadAt& read) {
  std::optional<OrientationValue> found;
  WalkJpegSegments(size, read, [&](const JpegSegment& segment) {
    if (segment.marker != kApp1 || segment.payloadSize < kExifHeader.size()) return true;
    std::array<std::uint8_t, kExifHeader.size()> header{};
    if (read(segment.payloadAt, header) != header.size()) return false;
    if (header != kExifHeader) return true;
    std::vector<std::uint8_t> tiff;
    try {
      tiff.resize(segment.payloadSize - kExifHeader.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
    const std::uint64_t tiffAt = segment.payloadAt + kExifHeader.size();
    if (read(tiffAt, tiff) != tiff.size()) return false;
    found = TiffBlock(tiff).Orientation();
    if (found) found->at += tiffAt;
    return false;
  });
  return found;
}

int RotationOf(const std::optional<OrientationValue>& orientation) {
  return orientation ? RotationForOrientation(orientation->value) : -1;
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
  return RotationOf(
      FindOrientation(file->Size(), [&reader](std::uint64_t offset, std::span<std::uint8_t> out) {
        return reader.Read(offset, out);
      }));
}

int ReadExifRotation(ByteSpan data) {
  return RotationOf(FindOrientation(data.size(), MemoryReader(data)));
}

bool SetExifOrientationUpright(std::span<std::uint8_t> jpeg) {
  const std::optional<OrientationValue> orientation =
      FindOrientation(jpeg.size(), MemoryReader(ByteSpan(jpeg.data(), jpeg.size())));
  if (!orientation) return false;
  const std::uint8_t high = std::uint8_t(kUpright >> 8), low = std::uint8_t(kUpright & 0xFF);
  jpeg[orientation->at] = orientation->bigEndian ? high : low;
  jpeg[orientation->at + 1] = orientation->bigEndian ? low : high;
  return true;
}

}  // namespace vexlor
