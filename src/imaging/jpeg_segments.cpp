/*
 * Walks the marker segments at the head of a JPEG through a reader that reads at an offset, so
 * only the header bytes are ever read. MemoryReader adapts a span held in memory to that reader.
 * IsProgressiveJpeg runs the walk and stops it at the first frame header.
 */
#include "imaging/jpeg_segments.h"

#include <algorithm>
#include <cstring>

namespace vexlor {

namespace {

constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;

// Markers that stand alone, without a length: TEM and the restart markers.
bool IsStandaloneMarker(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

ReadAt MemoryReader(ByteSpan data) {
  return [data](std::uint64_t offset, std::span<std::uint8_t> out) {
    // An offset at or past the end reads nothing; otherwise the count is cut to the bytes that
    // remain.
    if (offset >= data.size()) return std::size_t(0);
    const std::size_t count = std::min<std::uint64_t>(out.size(), data.size() - offset);
    if (count > 0) std::memcpy(out.data(), data.data() + offset, count);
    return count;
  };
}

void WalkJpegSegments(std::uint64_t size, const ReadAt& read,
                      const std::function<bool(const JpegSegment&)>& visit) {
  std::uint8_t two[2];
  auto read_two = [&](std::uint64_t at) { return at + 2 <= size && read(at, two) == 2; };
  // The data must begin with the start-of-image marker FF D8, or nothing is visited.
  if (!read_two(0) || two[0] != 0xFF || two[1] != 0xD8) return;

  std::uint64_t at = 2;
  while (read_two(at)) {
    if (two[0] != 0xFF) return;  // not a marker: the file is broken here
    const std::uint8_t marker = two[1];
    // Moving on by one byte lets the next read see the following FF and then the real marker.
    if (marker == 0xFF) {  // a fill byte before a marker
      ++at;
      continue;
    }
    at += 2;
    if (marker == kStartOfScan || marker == kEndOfImage) return;
    if (IsStandaloneMarker(marker)) continue;
    if (!read_two(at)) return;
    // The big-endian length counts its own two bytes. So a length of 0x0010 gives 14 payload
    // bytes, starting at at + 2.
    const unsigned length = (unsigned(two[0]) << 8) | two[1];
    if (length < 2 || at + length > size) return;
    if (!visit(JpegSegment{marker, at + 2, length - 2})) return;
    at += length;
  }
}

bool IsProgressiveJpeg(ByteSpan data) {
  bool progressive = false;
  WalkJpegSegments(data.size(), MemoryReader(data), [&progressive](const JpegSegment& segment) {
    const std::uint8_t m = segment.marker;
    // SOF markers run from C0 to CF, except C4, C8 and CC. Returning false at the first frame ends
    // the walk there.
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
    return !frame;
  });
  return progressive;
}

}  // namespace vexlor
