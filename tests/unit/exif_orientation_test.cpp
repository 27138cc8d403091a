#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/exif_orientation.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kOrientation = 0x0112;

struct Entry {
  unsigned tag;
  unsigned value;
};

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
      U16(v >> 16), U16(v & 0xFFFF);
    } else {
      U16(v & 0xFFFF), U16(v >> 16);
    }
  }
  void Ifd(const std::vector<Entry>& entries, std::uint32_t next) {
    U16(unsigned(entries.size()));
    for (const Entry& e : entries) {
      U16(e.tag);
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

// "MM" or "II", 42, the first IFD at offset 8, and a second IFD when `second` is not empty.
Bytes Tiff(bool big, const std::vector<Entry>& first, const std::vector<Entry>& second = {}) {
  TiffWriter w(big);
  w.out = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  w.U16(42);
  w.U32(8);
  const std::uint32_t next = second.empty() ? 0 : std::uint32_t(8 + 2 + 12 * first.size() + 4);
  w.Ifd(first, next);
  if (!second.empty()) w.Ifd(second, 0);
  return w.out;
}

Bytes Segment(std::uint8_t marker, const Bytes& payload) {
  const std::size_t length = payload.size() + 2;
  Bytes out;
  for (std::uint8_t b : {std::uint8_t(0xFF), marker, std::uint8_t(length >> 8), std::uint8_t(length)}) out.push_back(b);
  for (std::uint8_t b : payload) out.push_back(b);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes ExifSegment(const Bytes& tiff) { return Segment(0xE1, Concat({{'E', 'x', 'i', 'f', 0, 0}, tiff})); }
Bytes JfifSegment() { return Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}); }
const Bytes kStart = {0xFF, 0xD8};
// A scan header with a few bytes of data and the end of the image.
const Bytes kScanAndEnd = Concat({Segment(0xDA, {1, 1, 0, 0, 63, 0}), {0x12, 0x34, 0xFF, 0xD9}});

Bytes Jpeg(std::initializer_list<Bytes> segments) {
  Bytes out = kStart;
  for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
  out.insert(out.end(), kScanAndEnd.begin(), kScanAndEnd.end());
  return out;
}

// Read from a buffer of exactly the data's size, so that the sanitizer build catches any read
// past it.
int RotationOf(const Bytes& bytes) {
  const Bytes exact(bytes);
  return ReadExifRotation(ByteSpan(exact.data(), exact.size()));
}

TEST(ExifOrientation, OrientationValuesGiveQuarterTurnsInEitherByteOrder) {
  struct Case {
    unsigned orientation;
    int turns;
  };
  const Case cases[] = {{1, 0}, {2, -1}, {3, 2}, {4, -1}, {5, -1}, {6, 1}, {7, -1}, {8, 3}, {0, -1}, {9, -1}};
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      const Bytes file = Jpeg({ExifSegment(Tiff(big, {{0x010F, 7}, {kOrientation, c.orientation}}))});
      EXPECT_EQ(RotationOf(file), c.turns) << (big ? "MM " : "II ") << c.orientation;
    }
  }
}

TEST(ExifOrientation, TheExifSegmentIsFoundAmongTheSegmentsBeforeTheImageData) {
  const Bytes exif = ExifSegment(Tiff(true, {{kOrientation, 6}}));
  const Bytes xmp = Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's'});
  const Bytes quantisation = Segment(0xDB, Bytes(65, 1));
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment(), exif})), 1);
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment(), xmp, quantisation, exif})), 1);
  // Fill bytes may stand before a marker.
  EXPECT_EQ(RotationOf(Concat({kStart, {0xFF, 0xFF}, JfifSegment(), {0xFF}, exif, kScanAndEnd})), 1);
  // Nothing after the start of the image data counts.
  EXPECT_EQ(RotationOf(Concat({kStart, JfifSegment(), kScanAndEnd, exif})), -1);
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment(), xmp})), -1);
}

TEST(ExifOrientation, OnlyTheFirstIfdIsSearched) {
  EXPECT_EQ(RotationOf(Jpeg({ExifSegment(Tiff(false, {{0x0100, 4}}, {{kOrientation, 8}}))})), -1);
  EXPECT_EQ(RotationOf(Jpeg({ExifSegment(Tiff(false, {{0x0100, 4}, {kOrientation, 8}}, {{0x0100, 1}}))})), 3);
}

TEST(ExifOrientation, OtherFilesHaveNone) {
  EXPECT_EQ(RotationOf({}), -1);
  EXPECT_EQ(RotationOf({0xFF}), -1);
  EXPECT_EQ(RotationOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), -1);
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment()})), -1);
  // Bytes that are not a marker where one should be.
  EXPECT_EQ(RotationOf(Concat({kStart, {0x00, 0xE1}, ExifSegment(Tiff(true, {{kOrientation, 6}}))})), -1);
}

TEST(ExifOrientation, EveryCutBeforeTheEndOfTheExifSegmentGivesNone) {
  const Bytes exif = ExifSegment(Tiff(true, {{0x0100, 4}, {kOrientation, 6}}));
  const Bytes file = Jpeg({JfifSegment(), exif});
  const std::size_t exif_end = kStart.size() + JfifSegment().size() + exif.size();
  for (std::size_t size = 0; size <= file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
    EXPECT_EQ(RotationOf(cut), size < exif_end ? -1 : 1) << size;
  }
}

TEST(ExifOrientation, HostileLengthsOffsetsAndCountsGiveNone) {
  // The TIFF block starts 12 bytes into these files (SOI, marker, length, "Exif\0\0"); its
  // first IFD at 8 holds two entries and ends at 46, the block at 38.
  const Bytes with_tag = Jpeg({ExifSegment(Tiff(true, {{0x0100, 4}, {kOrientation, 6}}))});
  const Bytes without_tag = Jpeg({ExifSegment(Tiff(true, {{0x0100, 4}, {0x0101, 6}}))});
  ASSERT_EQ(RotationOf(with_tag), 1);
  const auto patched = [](Bytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) file[at++] = b;
    return file;
  };
  constexpr std::size_t kTiff = 12;
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"segment longer than the file", patched(with_tag, 4, {0xFF, 0xFF})},
      {"segment length below 2", patched(with_tag, 4, {0x00, 0x01})},
      {"segment too short for its TIFF block", patched(with_tag, 4, {0x00, 0x0C})},
      {"segment with nothing after its EXIF header", patched(with_tag, 4, {0x00, 0x08})},
      {"not 42", patched(with_tag, kTiff + 2, {0x00, 0x2B})},
      {"first IFD far outside", patched(with_tag, kTiff + 4, {0xFF, 0xFF, 0xFF, 0xF0})},
      {"first IFD at the last byte", patched(with_tag, kTiff + 4, {0x00, 0x00, 0x00, 0x25})},
      {"first IFD past the segment", patched(with_tag, kTiff + 4, {0x00, 0x00, 0x00, 0x30})},
      {"entry count past the segment", patched(without_tag, kTiff + 8, {0xFF, 0xFF})},
  };
  for (const Case& c : cases) EXPECT_EQ(RotationOf(c.file), -1) << c.what;

  // An IFD offset that leads past the EXIF segment, to bytes of the next segment that would
  // make a valid orientation entry, is not followed.
  Bytes outside = Tiff(true, {});
  const Bytes exif = ExifSegment(outside);
  const std::size_t decoy_ifd = kStart.size() + exif.size() + 4 + 28;  // in the file
  outside[7] = std::uint8_t(decoy_ifd - kTiff);
  const Bytes ifd = Tiff(true, {{kOrientation, 6}});
  const Bytes decoy = Segment(0xE2, Concat({Bytes(28, 0), Bytes(ifd.begin() + 8, ifd.end())}));
  EXPECT_EQ(RotationOf(Jpeg({ExifSegment(outside), decoy})), -1);
}

TEST(ExifOrientation, ReadsAFileByItsPath) {
  testing::TempDir dir;
  const Bytes file = Jpeg({JfifSegment(), ExifSegment(Tiff(false, {{kOrientation, 8}}))});
  EXPECT_EQ(ReadExifRotation(dir.Write("photo.jpg", file)), 3);
  // Many small segments and fill bytes before it, the EXIF segment across the reader's blocks.
  Bytes crowded = Concat({kStart, JfifSegment()});
  for (int i = 0; i < 2000; ++i) {
    const Bytes comment = Segment(0xFE, Bytes(std::size_t(i % 3), 'c'));
    crowded.insert(crowded.end(), comment.begin(), comment.end());
    if (i % 7 == 0) crowded.push_back(0xFF);
  }
  constexpr std::size_t kExifAt = 3 * 4096 - 10;
  ASSERT_LT(crowded.size() + 4, kExifAt);
  const Bytes padding = Segment(0xFE, Bytes(kExifAt - crowded.size() - 4, 'p'));
  crowded.insert(crowded.end(), padding.begin(), padding.end());
  const Bytes exif = ExifSegment(Tiff(true, {{0x0100, 1}, {kOrientation, 6}}));
  crowded.insert(crowded.end(), exif.begin(), exif.end());
  crowded.insert(crowded.end(), kScanAndEnd.begin(), kScanAndEnd.end());
  EXPECT_EQ(RotationOf(crowded), 1);
  EXPECT_EQ(ReadExifRotation(dir.Write("crowded.jpg", crowded)), 1);
  const Bytes cut(file.begin(), file.begin() + 30);
  EXPECT_EQ(ReadExifRotation(dir.Write("cut.jpg", cut)), -1);
  EXPECT_EQ(ReadExifRotation(dir.File("missing.jpg")), -1);
  EXPECT_EQ(ReadExifRotation(dir.path()), -1);
  EXPECT_EQ(ReadExifRotation(std::string()), -1);
}

}  // namespace
}  // namespace vexlor
