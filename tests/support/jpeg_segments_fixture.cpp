/*
 * Builds JPEG marker segments and EXIF TIFF blocks byte by byte, and splits a JPEG back into
 * segments so tests can compare them. TiffWriter appends 16- and 32-bit values in the chosen byte
 * order and writes IFDs whose entries each hold one SHORT. Tiff lays out the header and one or two
 * IFDs, while Segment and ExifSegment wrap payloads in markers with a big-endian length.
 * SegmentsOf lets WalkJpegSegments locate each segment and copies its payload out.
 */
#include "support/jpeg_segments_fixture.h"

#include "imaging/jpeg_segments.h"

namespace vexlor::testing {

namespace {

class TiffWriter {
 public:
  explicit TiffWriter(bool big) : big_(big) {}
  void U16(unsigned v) {
    if (big_) {
      out.push_back(std::uint8_t(v >> 8)), out.push_back(std::uint8_t(v));
    } else {
      out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8));
    }
  }
  void U32(std::uint32_t v) {
    if (big_) {
      // A 32-bit value is written as two halves, high half first for big-endian; 0x00010002 in
      // little-endian becomes 02 00 01 00.
      U16(v >> 16), U16(v & 0xFFFF);
    } else {
      U16(v & 0xFFFF), U16(v >> 16);
    }
  }
  void Ifd(const std::vector<ExifEntry>& entries, std::uint32_t next) {
    U16(unsigned(entries.size()));
    for (const ExifEntry& e : entries) {
      U16(e.tag);
      // Each entry is 12 bytes: tag, type 3, count 1, then the value in the first two bytes of the
      // four-byte value field, followed by zero padding.
      U16(3);  // SHORT
      U32(1);
      U16(e.value);
      U16(0);
    }
    U32(next);
  }
  Bytes out;

 private:
  bool big_;
};

}  // namespace

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Tiff(bool big, const std::vector<ExifEntry>& first, const std::vector<ExifEntry>& second) {
  TiffWriter w(big);
  w.out = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  w.U16(42);
  w.U32(8);
  // The second IFD sits right after the first: 8 header bytes, a 2-byte count, 12 bytes per entry
  // and the 4-byte next offset. With one entry in `first` it starts at 26.
  const std::uint32_t next = second.empty() ? 0 : std::uint32_t(8 + 2 + 12 * first.size() + 4);
  w.Ifd(first, next);
  if (!second.empty()) w.Ifd(second, 0);
  return w.out;
}

Bytes Segment(std::uint8_t marker, const Bytes& payload) {
  // The length counts its own two bytes but not the marker, so a 14-byte payload is written as 00
  // 10.
  const std::size_t length = payload.size() + 2;
  Bytes out;
  for (std::uint8_t b :
       {std::uint8_t(0xFF), marker, std::uint8_t(length >> 8), std::uint8_t(length)})
    out.push_back(b);
  for (std::uint8_t b : payload) out.push_back(b);
  return out;
}

Bytes ExifSegment(const Bytes& tiff) {
  return Segment(0xE1, Concat({{'E', 'x', 'i', 'f', 0, 0}, tiff}));
}

Bytes JfifSegment() { return Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }

std::vector<SegmentBytes> SegmentsOf(const Bytes& jpeg) {
  std::vector<SegmentBytes> segments;
  WalkJpegSegments(jpeg.size(), MemoryReader(jpeg), [&](const JpegSegment& segment) {
    // payloadAt and payloadSize locate the payload within `jpeg`, so the bytes are copied straight
    // out of the input.
    const auto from = jpeg.begin() + std::ptrdiff_t(segment.payloadAt);
    segments.push_back({segment.marker, Bytes(from, from + std::ptrdiff_t(segment.payloadSize))});
    return true;
  });
  return segments;
}

}  // namespace vexlor::testing
