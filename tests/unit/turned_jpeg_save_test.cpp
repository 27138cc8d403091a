#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "imaging/exif_orientation.h"
#include "imaging/general_loader.h"
#include "imaging/jpeg_segments.h"
#include "imaging/lossless_jpeg_turn.h"
#include "imaging/rotate_image.h"
#include "imaging/turned_jpeg_save.h"
#include "support/fixtures.h"
#include "support/jpeg_segments_fixture.h"

namespace vexlor {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::ExifEntry;
using testing::kOrientationTag;
using testing::MaxChannelDifference;
using testing::MeanChannelDifference;
using testing::Segment;
using testing::SegmentsOf;

constexpr int kNone = -1;  // what ReadExifRotation gives for no tag or a mirrored orientation

// A photo's JPEG (4:2:0, so 16 x 16 blocks) as a camera writes it: EXIF first (its orientation
// in the first IFD; the thumbnail's IFD after it says 6 whatever the image's says), then an
// ICC profile, XMP and a comment.
Bytes CameraLikeJpeg(int width, int height, bool bigEndian, unsigned orientation) {
  const Bytes encoded = EncodeJpeg(testing::MakePhotoLikeImage(width, height, 3), 80).value();
  const std::vector<ExifEntry> image = {{0x010F, 5}, {kOrientationTag, orientation}, {0x0128, 2}};
  const std::vector<ExifEntry> thumbnail = {{0x0103, 6}, {kOrientationTag, 6}};
  const Bytes icc =
      Concat({{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1}, Bytes(300, 0x5A)});
  const Bytes xmp =
      Concat({Bytes{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 0}, Bytes(120, 'x')});
  return Concat({{0xFF, 0xD8},
                 testing::ExifSegment(testing::Tiff(bigEndian, image, thumbnail)),
                 Segment(0xE2, icc),
                 Segment(0xE1, xmp),
                 Segment(0xFE, {'s', 'h', 'o', 't'}),
                 Bytes(encoded.begin() + 2, encoded.end())});
}

Image Decoded(const Bytes& jpeg) {
  std::optional<Image> image = DecodeImageMemory(jpeg);
  EXPECT_TRUE(image);
  return image ? std::move(*image) : Image();
}

// The application segments and comments, in order.
std::vector<testing::SegmentBytes> MetadataOf(const Bytes& jpeg) {
  std::vector<testing::SegmentBytes> metadata;
  for (const testing::SegmentBytes& segment : SegmentsOf(jpeg)) {
    if ((segment.marker >= 0xE0 && segment.marker <= 0xEF) || segment.marker == 0xFE)
      metadata.push_back(segment);
  }
  return metadata;
}

TEST(StoredPixelTurns, TheFilesOrientationAndTheTurnsSinceItWasShownAddUp) {
  struct Case {
    const char* what;
    int fileTurns, rotation, savedRotation;
    int turns;
  };
  const Case cases[] = {
      {"no orientation, R", kNone, 1, 0, 1},
      {"no orientation, Shift+R", kNone, 3, 0, 3},
      {"no orientation, R twice", kNone, 2, 0, 2},
      {"orientation 6, R", 1, 2, 1, 2},
      {"orientation 6, Shift+R", 1, 0, 1, 0},
      {"orientation 6, R three times", 1, 0, 1, 0},
      {"orientation 3, R", 2, 3, 2, 3},
      {"orientation 8, R", 3, 0, 3, 0},
      {"orientation 8, Shift+R", 3, 2, 3, 2},
      {"mirrored, shown as stored, R", kNone, 1, 0, 1},
      {"written upright by a save at 2, R", 0, 3, 2, 1},
      {"written upright by a save at 3, R", 0, 0, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoredPixelTurns(c.fileTurns, c.rotation, c.savedRotation), c.turns) << c.what;
}

TEST(TurnJpegLosslessly, TurnsTheImageAndBackWithoutLoss) {
  const Bytes source = CameraLikeJpeg(64, 48, true, 1);
  const Image original = Decoded(source);
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    const std::optional<TurnedJpeg> turned = TurnJpegLosslessly(source, turns);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->sourceWidth, 64);
    EXPECT_EQ(turned->sourceHeight, 48);
    // The same blocks decode to the same pixels but for the rounding of the other pass order.
    const Image shown = Decoded(turned->bytes);
    const Image expected = *RotateImage(original, turns);
    EXPECT_LE(MaxChannelDifference(shown, expected), 4);
    EXPECT_LT(MeanChannelDifference(shown, expected), 0.5);
    // Turned back, the blocks are the original ones.
    const std::optional<TurnedJpeg> back = TurnJpegLosslessly(turned->bytes, 4 - turns);
    ASSERT_TRUE(back);
    EXPECT_EQ(MaxChannelDifference(Decoded(back->bytes), original), 0);
  }
}

// The same blocks written as a progressive JPEG, by the library directly.
Bytes Progressive(const Bytes& baseline) {
  tjhandle handle = tjInitTransform();
  tjtransform transform{};
  transform.op = TJXOP_NONE;
  transform.options = TJXOPT_PROGRESSIVE;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int result =
      tjTransform(handle, baseline.data(), baseline.size(), 1, &out, &size, &transform, 0);
  Bytes progressive = result == 0 ? Bytes(out, out + size) : Bytes();
  tjFree(out);
  tjDestroy(handle);
  return progressive;
}

TEST(TurnJpegLosslessly, AProgressiveJpegStaysProgressiveAndABaselineOneBaseline) {
  const Bytes baseline = CameraLikeJpeg(32, 48, false, 1);
  const Bytes progressive = Progressive(baseline);
  ASSERT_TRUE(IsProgressiveJpeg(progressive));
  ASSERT_FALSE(IsProgressiveJpeg(baseline));
  for (const Bytes& source : {baseline, progressive}) {
    const std::optional<TurnedJpeg> turned = TurnJpegLosslessly(source, 1);
    ASSERT_TRUE(turned);
    EXPECT_EQ(IsProgressiveJpeg(turned->bytes), IsProgressiveJpeg(source));
    EXPECT_EQ(MaxChannelDifference(Decoded(TurnJpegLosslessly(turned->bytes, 3)->bytes),
                                   Decoded(baseline)),
              0);
  }
}

// Where a partial edge block would move to the top or left edge, the turn is refused rather
// than trimmed or left with an unturned edge.
TEST(TurnJpegLosslessly, APartialEdgeThatWouldMoveRefusesTheTurn) {
  struct Case {
    int width, height;
    bool turns[4];
  };
  const Case cases[] = {
      {64, 48, {true, true, true, true}},
      {60, 48, {true, true, false, false}},  // partial right edge: 180 and 270 move it
      {64, 45, {true, false, false, true}},  // partial bottom edge: 90 and 180 move it
      {57, 33, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    const Bytes source = CameraLikeJpeg(c.width, c.height, true, 1);
    for (int turns = 0; turns < 4; ++turns) {
      EXPECT_EQ(TurnJpegLosslessly(source, turns).has_value(), c.turns[turns])
          << c.width << "x" << c.height << " turned " << turns;
    }
  }
}

TEST(TurnJpegLosslessly, WhatIsNotAWholeJpegIsRefused) {
  const Bytes source = CameraLikeJpeg(32, 32, true, 1);
  const Bytes png = EncodePng(testing::MakeGradientImage(16, 16, 24), 24).value();
  const Bytes cases[] = {{},
                         {0xFF, 0xD8},
                         png,
                         Bytes(source.begin(), source.end() - 40),
                         Bytes(source.begin(), source.begin() + std::ptrdiff_t(source.size() / 2))};
  for (const Bytes& bytes : cases) EXPECT_FALSE(TurnJpegLosslessly(bytes, 1)) << bytes.size();
}

TEST(TurnedJpegForSave, KeepsEveryMarkerWithTheOrientationUpright) {
  for (bool big : {true, false}) {
    SCOPED_TRACE(big);
    // Orientation 6 opened (shown at 1), then R.
    const Bytes source = CameraLikeJpeg(64, 48, big, 6);
    const std::optional<Bytes> saved = TurnedJpegForSave(source, 2, 1, 64, 48);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadExifRotation(*saved), 0);
    // The same segments in the same order; the EXIF block differs only in the image's
    // orientation, not the thumbnail's.
    const Bytes upright = CameraLikeJpeg(64, 48, big, 1);
    std::vector<testing::SegmentBytes> expected = MetadataOf(source);
    expected.front() = MetadataOf(upright).front();
    EXPECT_NE(MetadataOf(source), expected);
    EXPECT_EQ(MetadataOf(*saved), expected);
    // Its blocks are the source's turned 180 degrees.
    EXPECT_EQ(MaxChannelDifference(Decoded(*saved), Decoded(TurnJpegLosslessly(source, 2)->bytes)),
              0);
    EXPECT_EQ(Decoded(*saved).Width(), 64);
  }
}

TEST(TurnedJpegForSave, ASourceItCannotTurnLosslesslyGivesNothing) {
  const Bytes source = CameraLikeJpeg(64, 48, true, 1);
  struct Case {
    const char* what;
    Bytes bytes;
    int width, height;
  };
  const Case cases[] = {
      {"another size than the image decoded", source, 48, 64},
      {"a partial edge block to move", CameraLikeJpeg(64, 40, true, 1), 64, 40},
      {"a cut file", Bytes(source.begin(), source.end() - 100), 64, 48},
      {"a PNG", EncodePng(testing::MakeGradientImage(64, 48, 24), 24).value(), 64, 48},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(TurnedJpegForSave(c.bytes, 1, 0, c.width, c.height)) << c.what;
  EXPECT_TRUE(TurnedJpegForSave(source, 1, 0, 64, 48));
}

// After a save that turned the file a quarter, it stores the image decoded at open the other
// way round; the next turn starts from there.
TEST(TurnedJpegForSave, AFileAnEarlierSaveTurnedIsTurnedOnFromWhereItIs) {
  const Bytes source = CameraLikeJpeg(64, 48, true, 6);
  // Orientation 6 opened (at 1), Shift+R (at 0): the stored pixels, upright.
  const Bytes first = TurnedJpegForSave(source, 0, 1, 64, 48).value();
  EXPECT_EQ(Decoded(first).Width(), 64);
  // Shift+R (at 3) and saved again.
  const Bytes second = TurnedJpegForSave(first, 3, 0, 64, 48).value();
  EXPECT_EQ(Decoded(second).Width(), 48);
  // R twice (at 1) and saved again: the original as its orientation 6 shows it.
  const Bytes third = TurnedJpegForSave(second, 1, 3, 64, 48).value();
  EXPECT_EQ(MaxChannelDifference(Decoded(third), Decoded(TurnJpegLosslessly(source, 1)->bytes)), 0);
  EXPECT_EQ(ReadExifRotation(third), 0);
  // The record's rotation no longer fits the file's size: not that file.
  EXPECT_FALSE(TurnedJpegForSave(second, 1, 0, 64, 48));
}

}  // namespace
}  // namespace vexlor
