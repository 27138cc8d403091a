#pragma once
// JPEG segments and EXIF blocks made byte by byte for the tests of the readers and writers of
// a JPEG's markers.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vexlor::testing {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kOrientationTag = 0x0112;

// An IFD entry of type SHORT with one value.
struct ExifEntry {
  unsigned tag;
  unsigned value;
};

Bytes Concat(std::initializer_list<Bytes> parts);

// "MM" or "II", 42, the first IFD at offset 8, and a second IFD (the one a thumbnail is
// described in) when `second` is not empty.
Bytes Tiff(bool big, const std::vector<ExifEntry>& first,
           const std::vector<ExifEntry>& second = {});

// 0xFF, the marker, the length and the payload.
Bytes Segment(std::uint8_t marker, const Bytes& payload);
// An APP1 segment of "Exif\0\0" and the TIFF block.
Bytes ExifSegment(const Bytes& tiff);
Bytes JfifSegment();

// The segments of a JPEG before its image data, each as marker and payload.
struct SegmentBytes {
  std::uint8_t marker;
  Bytes payload;
  bool operator==(const SegmentBytes&) const = default;
};
std::vector<SegmentBytes> SegmentsOf(const Bytes& jpeg);

}  // namespace vexlor::testing
