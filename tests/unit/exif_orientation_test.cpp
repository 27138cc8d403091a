#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/exif_orientation.h"
#include "support/jpeg_segments_fixture.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::ExifSegment;
using testing::JfifSegment;
using testing::Segment;
using testing::Tiff;
constexpr unsigned kOrientation = testing::kOrientationTag;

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

// The rewrite, given exactly the file's bytes, so that the sanitizer build catches any access
// past them.
bool Upright(Bytes& file) {
  Bytes exact(file);
  const bool rewritten = SetExifOrientationUpright(exact);
  file = exact;
  return rewritten;
}

TEST(ExifOrientation, OrientationValuesGiveQuarterTurnsInEitherByteOrder) {
  struct Case {
    unsigned orientation;
    int turns;
  };
  const Case cases[] = {{1, 0}, {2, -1}, {3, 2}, {4, -1}, {5, -1},
                        {6, 1}, {7, -1}, {8, 3}, {0, -1}, {9, -1}};
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      const Bytes file =
          Jpeg({ExifSegment(Tiff(big, {{0x010F, 7}, {kOrientation, c.orientation}}))});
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
  EXPECT_EQ(RotationOf(Concat({kStart, {0xFF, 0xFF}, JfifSegment(), {0xFF}, exif, kScanAndEnd})),
            1);
  // Nothing after the start of the image data counts.
  EXPECT_EQ(RotationOf(Concat({kStart, JfifSegment(), kScanAndEnd, exif})), -1);
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment(), xmp})), -1);
}

TEST(ExifOrientation, OnlyTheFirstIfdIsSearched) {
  EXPECT_EQ(RotationOf(Jpeg({ExifSegment(Tiff(false, {{0x0100, 4}}, {{kOrientation, 8}}))})), -1);
  EXPECT_EQ(
      RotationOf(Jpeg({ExifSegment(Tiff(false, {{0x0100, 4}, {kOrientation, 8}}, {{0x0100, 1}}))})),
      3);
}

TEST(ExifOrientation, OtherFilesHaveNone) {
  EXPECT_EQ(RotationOf({}), -1);
  EXPECT_EQ(RotationOf({0xFF}), -1);
  EXPECT_EQ(RotationOf({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), -1);
  EXPECT_EQ(RotationOf(Jpeg({JfifSegment()})), -1);
  // Bytes that are not a marker where one should be.
  EXPECT_EQ(
      RotationOf(Concat({kStart, {0x00, 0xE1}, ExifSegment(Tiff(true, {{kOrientation, 6}}))})), -1);
}

// A cut file is rewritten upright only where its tag is whole, and then in one byte only.
TEST(ExifOrientation, EveryCutBeforeTheEndOfTheExifSegmentGivesNoneAndIsNotRewritten) {
  const Bytes exif = ExifSegment(Tiff(true, {{0x0100, 4}, {kOrientation, 6}}));
  const Bytes file = Jpeg({JfifSegment(), exif});
  const std::size_t exif_end = kStart.size() + JfifSegment().size() + exif.size();
  for (std::size_t size = 0; size <= file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
    const bool whole = size >= exif_end;
    EXPECT_EQ(RotationOf(cut), whole ? 1 : -1) << size;
    Bytes rewritten = cut;
    EXPECT_EQ(Upright(rewritten), whole) << size;
    EXPECT_EQ(RotationOf(rewritten), whole ? 0 : -1) << size;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < size; ++i) changed += rewritten[i] != cut[i];
    EXPECT_EQ(changed, whole ? 1u : 0u) << size;  // 0x0006 became 0x0001
  }
}

struct HostileCase {
  const char* what;
  Bytes file;
};

// Files whose EXIF block lies about its lengths, offsets or counts; none holds an orientation
// this program may read.
std::vector<HostileCase> HostileFiles() {
  // The TIFF block starts 12 bytes into these files (SOI, marker, length, "Exif\0\0"); its
  // first IFD at 8 holds two entries and ends at 46, the block at 38.
  const Bytes with_tag = Jpeg({ExifSegment(Tiff(true, {{0x0100, 4}, {kOrientation, 6}}))});
  const Bytes without_tag = Jpeg({ExifSegment(Tiff(true, {{0x0100, 4}, {0x0101, 6}}))});
  EXPECT_EQ(RotationOf(with_tag), 1);
  const auto patched = [](Bytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) file[at++] = b;
    return file;
  };
  constexpr std::size_t kTiff = 12;
  std::vector<HostileCase> cases = {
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

  // An IFD offset that leads past the EXIF segment, to bytes of the next segment that would
  // make a valid orientation entry, is not followed.
  Bytes outside = Tiff(true, {});
  const Bytes exif = ExifSegment(outside);
  const std::size_t decoy_ifd = kStart.size() + exif.size() + 4 + 28;  // in the file
  outside[7] = std::uint8_t(decoy_ifd - kTiff);
  const Bytes ifd = Tiff(true, {{kOrientation, 6}});
  const Bytes decoy = Segment(0xE2, Concat({Bytes(28, 0), Bytes(ifd.begin() + 8, ifd.end())}));
  cases.push_back({"IFD in the next segment", Jpeg({ExifSegment(outside), decoy})});
  return cases;
}

TEST(ExifOrientation, HostileLengthsOffsetsAndCountsGiveNone) {
  for (const HostileCase& c : HostileFiles()) EXPECT_EQ(RotationOf(c.file), -1) << c.what;
}

TEST(ExifUpright, EveryOrientationBecomesUprightAndNothingElseChanges) {
  for (bool big : {true, false}) {
    const auto file = [big](unsigned orientation) {
      // The thumbnail's IFD carries an orientation too; only the first IFD's is the image's.
      return Jpeg({JfifSegment(),
                   ExifSegment(Tiff(big, {{0x010F, 7}, {kOrientation, orientation}, {0x0110, 3}},
                                    {{kOrientation, 6}}))});
    };
    for (unsigned orientation = 0; orientation <= 9; ++orientation) {
      Bytes rewritten = file(orientation);
      EXPECT_TRUE(Upright(rewritten)) << big << " " << orientation;
      EXPECT_EQ(rewritten, file(1)) << big << " " << orientation;
      EXPECT_EQ(RotationOf(rewritten), 0);
    }
  }
}

TEST(ExifUpright, AFileWithoutTheTagIsLeftAsItIs) {
  const Bytes exif = ExifSegment(Tiff(false, {{kOrientation, 6}}));
  const HostileCase cases[] = {
      {"no EXIF block", Jpeg({JfifSegment()})},
      {"no orientation in the first IFD",
       Jpeg({ExifSegment(Tiff(false, {{0x0100, 4}}, {{kOrientation, 8}}))})},
      {"the EXIF block after the image data", Concat({kStart, JfifSegment(), kScanAndEnd, exif})},
      {"not a JPEG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
      {"nothing", {}},
  };
  for (const HostileCase& c : cases) {
    Bytes file = c.file;
    EXPECT_FALSE(Upright(file)) << c.what;
    EXPECT_EQ(file, c.file) << c.what;
  }
  for (const HostileCase& c : HostileFiles()) {
    Bytes file = c.file;
    EXPECT_FALSE(Upright(file)) << c.what;
    EXPECT_EQ(file, c.file) << c.what;
  }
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
