/*
 * Tests RollingShrink, which shrinks an image while its rows are still arriving. The caller writes
 * each source row through Row(r), reports progress with RowsDone(rowsSoFar) and takes the result
 * from Finish. That result must be pixel-identical to ResizedCopy of the whole image, for rows
 * given as Pixel words or as R, G, B, A bytes, with or without alpha. Further tests cover rows
 * that never arrive, dropping the object midway and refused sizes. DecodeJpegShrunk decodes a JPEG
 * straight into such a shrunk copy and must match the shrink of the full decode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/decoders/jpeg.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/resample.h"
#include "imaging/rolling_shrink.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::MakePhotoLikeImage;

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

// FNV-1a over the pixels: what the first picture shows, in one number.
std::uint64_t PixelHash(const Image& image) {
  // The 64-bit FNV-1a offset basis and prime; each pixel feeds in its four bytes, lowest first.
  std::uint64_t hash = 1469598103934665603ull;
  for (const Pixel p : PixelsOf(image)) {
    for (int b = 0; b < 4; ++b) {
      hash ^= (p >> (8 * b)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  }
  // Mixing in the size makes the same pixel data at a different width and height hash differently.
  return hash ^ (std::uint64_t(image.Width()) << 32) ^ std::uint64_t(image.Height());
}

ShrinkRequest FixedSize(std::optional<std::pair<int, int>> size) {
  // The size callback ignores the full width and height it is given and always asks for the same
  // target, or for nothing when size is empty; the second member is left default.
  return ShrinkRequest{[size](int, int) { return size; }, {}};
}

struct ShrinkCase {
  int width, height, dstW, dstH, batch;
};

// Mild and strong ratios, the ring as tall as the image, and rows written a few or many at a
// time.
const ShrinkCase kShrinkCases[] = {
    {640, 480, 200, 150, 16}, {640, 480, 213, 160, 1}, {301, 199, 100, 66, 5},
    {900, 40, 90, 4, 16},     {64, 640, 2, 20, 16},    {500, 500, 499, 499, 3},
};

// A pixel as the word that the bytes R, G, B, A make in memory.
Pixel AsRgbaBytes(Pixel p) {
  // memcpy puts R at the lowest address whatever the machine's byte order, so the word matches
  // rows laid out as R, G, B, A bytes.
  const std::uint8_t bytes[4] = {std::uint8_t(PixelRed(p)), std::uint8_t(PixelGreen(p)),
                                 std::uint8_t(PixelBlue(p)), std::uint8_t(PixelAlpha(p))};
  Pixel word = 0;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

TEST(RollingShrink, RowsWrittenThroughTheRingShrinkAsTheWholeImageDoes) {
  for (const ShrinkCase& c : kShrinkCases) {
    for (const bool alpha : {false, true}) {
      for (const SourceRowOrder order : {SourceRowOrder::kPixels, SourceRowOrder::kRgbaBytes}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " -> " << c.dstW << "x" << c.dstH << " by "
                     << c.batch << (alpha ? ", alpha" : "")
                     << (order == SourceRowOrder::kRgbaBytes ? ", R G B A rows" : ""));
        // With alpha, the source is a 32-bit gradient; without alpha, a photo-like image.
        const Image source = alpha ? testing::MakeGradientImage(c.width, c.height, 32)
                                   : MakePhotoLikeImage(c.width, c.height, 3);
        std::unique_ptr<RollingShrink> shrink =
            RollingShrink::Create(c.width, c.height, c.dstW, c.dstH, c.batch, alpha, order);
        ASSERT_NE(shrink, nullptr);
        // Rows are written in order, batch rows at a time, and RowsDone gets the count of rows
        // written so far; the last batch may be shorter.
        for (int y = 0; y < c.height; y += c.batch) {
          const int end = std::min(c.height, y + c.batch);
          for (int r = y; r < end; ++r) {
            const bool bytes = order == SourceRowOrder::kRgbaBytes;
            // Row(r) is where source row r goes; for byte order each pixel is first rearranged
            // into R, G, B, A memory order.
            std::transform(source.Row(r), source.Row(r) + c.width, shrink->Row(r),
                           [bytes](Pixel p) { return bytes ? AsRgbaBytes(p) : p; });
          }
          shrink->RowsDone(end);
        }
        const std::optional<Image> shrunk = shrink->Finish();
        ASSERT_TRUE(shrunk.has_value());
        // The reference is ResizedCopy of the whole source, so the rolling path must give
        // identical pixels, not just close ones.
        EXPECT_EQ(PixelsOf(*shrunk), PixelsOf(*ResizedCopy(source, c.dstW, c.dstH)));
      }
    }
  }
}

TEST(RollingShrink, StopsWithoutHangingWhenRowsAreMissingOrItIsDropped) {
  const Image source = MakePhotoLikeImage(300, 300, 4);
  {
    std::unique_ptr<RollingShrink> shrink = RollingShrink::Create(300, 300, 100, 100, 16);
    ASSERT_NE(shrink, nullptr);
    for (int r = 0; r < 150; ++r) {
      std::copy_n(source.Row(r), 300, shrink->Row(r));
      shrink->RowsDone(r + 1);
    }
    // Only 150 of the 300 rows arrived, so Finish gives nothing, and it must return rather than
    // wait.
    EXPECT_FALSE(shrink->Finish().has_value());
  }
  {
    std::unique_ptr<RollingShrink> shrink = RollingShrink::Create(300, 300, 100, 100, 16);
    ASSERT_NE(shrink, nullptr);
    // Only 40 rows are written before the object is dropped, and Finish is never called.
    for (int r = 0; r < 40; ++r) {
      std::copy_n(source.Row(r), 300, shrink->Row(r));
      shrink->RowsDone(r + 1);
    }
    shrink.reset();  // the destructor must return
  }
}

TEST(RollingShrink, RefusesSizesItCannotShrinkTo) {
  // Refused: the same size, one axis growing, a zero width and a batch of 0.
  EXPECT_EQ(RollingShrink::Create(100, 100, 100, 100, 4), nullptr);
  EXPECT_EQ(RollingShrink::Create(100, 100, 200, 50, 4), nullptr);
  EXPECT_EQ(RollingShrink::Create(0, 100, 10, 10, 4), nullptr);
  EXPECT_EQ(RollingShrink::Create(100, 100, 10, 10, 0), nullptr);
}

// The picture shown first must not change: the JPEG decoded straight into its shrunk copy
// equals the shrink of the full decode, whole or cut short (grey filled in below the data).
TEST(DecodeJpegShrunk, EqualsTheShrinkOfTheFullDecode) {
  const Image source = MakePhotoLikeImage(640, 480, 5);
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(source, 90);
  ASSERT_TRUE(jpeg.has_value());
  // The whole stream, then two thirds and one quarter of it; the cut streams still decode, as
  // partial images.
  for (const std::size_t keep : {jpeg->size(), jpeg->size() * 2 / 3, jpeg->size() / 4}) {
    SCOPED_TRACE(keep);
    const ByteSpan bytes(jpeg->data(), keep);
    const std::optional<Image> full = DecodeImageMemory(bytes);
    ASSERT_TRUE(full.has_value());
    // The reference is the full decode shrunk the usual way.
    const std::optional<Image> usual = ResizedCopy(*full, 200, 150);
    ASSERT_TRUE(usual.has_value());
    const std::optional<ShrunkImage> shrunk =
        DecodeJpegShrunk(bytes, FixedSize(std::make_pair(200, 150)));
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_EQ(shrunk->fullWidth, 640);
    EXPECT_EQ(shrunk->fullHeight, 480);
    EXPECT_EQ(PixelHash(shrunk->image), PixelHash(*usual));
    EXPECT_EQ(PixelsOf(shrunk->image), PixelsOf(*usual));
    // SourceDepth must come from the full decode, while Depth and HasDrawingSurface must match the
    // usual shrunk copy.
    EXPECT_EQ(shrunk->image.SourceDepth(), full->SourceDepth());
    EXPECT_EQ(shrunk->image.Depth(), usual->Depth());
    EXPECT_EQ(shrunk->image.HasDrawingSurface(), usual->HasDrawingSurface());
  }
}

TEST(DecodeJpegShrunk, GivesNoneWhenThereIsNothingToShrinkOrDecode) {
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(MakePhotoLikeImage(64, 48, 6), 90);
  ASSERT_TRUE(jpeg.has_value());
  const ByteSpan bytes(jpeg->data(), jpeg->size());
  // No target size is asked for.
  EXPECT_FALSE(DecodeJpegShrunk(bytes, FixedSize(std::nullopt)));
  // A target equal to the full 64 x 48 is not a shrink.
  EXPECT_FALSE(DecodeJpegShrunk(bytes, FixedSize(std::make_pair(64, 48))));
  // Only the first 200 bytes of the stream.
  EXPECT_FALSE(DecodeJpegShrunk(bytes.first(200), FixedSize(std::make_pair(32, 24))));
  const std::optional<EncodedBytes> png = EncodePng(MakePhotoLikeImage(64, 48, 6), 24);
  ASSERT_TRUE(png.has_value());
  // PNG data is not taken by the JPEG path.
  EXPECT_FALSE(
      DecodeJpegShrunk(ByteSpan(png->data(), png->size()), FixedSize(std::make_pair(32, 24))));
}

}  // namespace
}  // namespace vexlor
