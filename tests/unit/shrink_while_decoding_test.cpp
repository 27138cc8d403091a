/*
 * Checks that ShrinkWhileDecoding gives exactly the pixels ResizedCopy gives of the finished
 * image, when it is fed rows the way a decoder reports them. It must also give none whenever it
 * cannot stand for that shrink. The helpers play the decoder in this order: ImageCreated once,
 * then RowsDone with the count of rows finished after each band, then Finish with the decoded
 * image and the size wanted. Further cases cover Cancel and destruction partway through a decode,
 * the JPEG decoder reporting through DecodeImageMemory, and the loader giving the same record with
 * the feature on and off.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "imaging/shrink_while_decoding.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

// Builds a 24-bit test image that depends only on `seed`, so the same seed always gives the same
// pixels. Red follows x plus up to 15 of noise, green follows y, and blue is taken from the
// generator.
Image NoiseImage(int width, int height, std::uint32_t seed) {
  std::optional<Image> image = Image::Create(width, height, 24, 0);
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, so the sequence is fixed by the seed and never
      // overflows into undefined behaviour.
      state = state * 1664525u + 1013904223u;
      // A gradient with noise, roughly like a photo.
      image->Row(y)[x] = MakePixel((x * 255 / width + (state >> 28)) & 0xFF,
                                   (y * 255 / height) & 0xFF, (state >> 16) & 0xFF);
    }
  }
  return std::move(*image);
}

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

// Every query gets the same answer, whatever width and height are asked about; a nullopt means no
// shrink is wanted.
ShrinkWhileDecoding::TargetSize FixedTarget(std::optional<DisplaySize> size) {
  return [size](int, int) { return size; };
}

// Plays a decoder: reports the image, writes its rows band by band from `source`.
void PlayDecode(ShrinkWhileDecoding& shrink, Image& image, const Image& source, int band) {
  // The image is reported before any of its rows, in the order the tests expect of a decoder.
  shrink.ImageCreated(image);
  for (int y = 0; y < image.Height(); y += band) {
    // The last band is clipped to the height. With 200 rows and a band of 7, the bands end at 7,
    // 14, …, 196 and then 200.
    const int end = std::min(image.Height(), y + band);
    for (int r = y; r < end; ++r) std::copy_n(source.Row(r), source.Width(), image.Row(r));
    // The rows are copied before they are reported, so any row counted by RowsDone already holds
    // its final pixels. The count passed is the total of rows done so far, not the size of the
    // band.
    shrink.RowsDone(end);
  }
}

TEST(ShrinkWhileDecoding, GivesWhatResizedCopyGivesOfTheFinishedImage) {
  const Image source = NoiseImage(300, 200, 3);
  // A band of 1 reports every row, 7 and 16 leave a short last band, and 200 reports the whole
  // image at once.
  for (int band : {1, 7, 16, 200}) {
    SCOPED_TRACE(band);
    Image image = *Image::CreateUninitialised(300, 200, 24);
    // The 8-bit source depth is set so that the test can check the shrink carries it over while
    // its own depth stays 24.
    image.SetSourceDepth(8);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{90, 60}));
    PlayDecode(shrink, image, source, band);
    const std::optional<Image> shrunk = shrink.Finish(image, DisplaySize{90, 60});
    ASSERT_TRUE(shrunk.has_value());
    // The expected image is the usual shrink of the finished image, so the two results must match
    // exactly, not just closely.
    const std::optional<Image> expected = ResizedCopy(image, 90, 60);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(PixelsOf(*shrunk), PixelsOf(*expected));
    EXPECT_EQ(shrunk->Depth(), 24);
    EXPECT_EQ(shrunk->SourceDepth(), 8);
  }
}

TEST(ShrinkWhileDecoding, RowsLeftUnreportedAreReadOnceTheDecodeHasEnded) {
  const Image source = NoiseImage(120, 80, 5);
  Image image = *Image::CreateUninitialised(120, 80, 24);
  ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{45, 30}));
  shrink.ImageCreated(image);
  for (int y = 0; y < 30; ++y) std::copy_n(source.Row(y), 120, image.Row(y));
  // Only rows 0 to 29 of 80 are ever reported.
  shrink.RowsDone(30);
  // The rest is filled in without being reported, as a decoder does for missing data.
  for (int y = 30; y < 80; ++y) std::fill_n(image.Row(y), 120, MakePixel(128, 128, 128));
  // Finish must still read rows 30 to 79, which were written after the last report.
  const std::optional<Image> shrunk = shrink.Finish(image, DisplaySize{45, 30});
  ASSERT_TRUE(shrunk.has_value());
  EXPECT_EQ(PixelsOf(*shrunk), PixelsOf(*ResizedCopy(image, 45, 30)));
}

TEST(ShrinkWhileDecoding, GivesNoneWhenItCannotStandForTheUsualShrink) {
  const Image source = NoiseImage(100, 50, 9);
  {
    SCOPED_TRACE("no shrink wanted");
    Image image = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink(FixedTarget(std::nullopt));
    PlayDecode(shrink, image, source, 10);
    // The target callback asked for no shrink, so Finish has nothing to give even though a size is
    // passed at the end.
    EXPECT_FALSE(shrink.Finish(image, DisplaySize{40, 20}).has_value());
  }
  {
    SCOPED_TRACE("another size at the end");
    Image image = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{40, 20}));
    PlayDecode(shrink, image, source, 10);
    // The rows were shrunk toward 40 x 20, which cannot stand for a 50 x 25 result.
    EXPECT_FALSE(shrink.Finish(image, DisplaySize{50, 25}).has_value());
  }
  {
    SCOPED_TRACE("another image returned");
    Image image = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{40, 20}));
    PlayDecode(shrink, image, source, 10);
    const Image other = NoiseImage(100, 50, 1);
    // The image passed has the same size but is not the one that was reported, so none is given.
    EXPECT_FALSE(shrink.Finish(other, DisplaySize{40, 20}).has_value());
  }
  {
    SCOPED_TRACE("nothing reported");
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{40, 20}));
    // ImageCreated was never called, so no rows were gathered.
    EXPECT_FALSE(shrink.Finish(source, DisplaySize{40, 20}).has_value());
  }
  {
    SCOPED_TRACE("two images reported");
    Image first = *Image::CreateUninitialised(100, 50, 24);
    Image second = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{40, 20}));
    shrink.ImageCreated(first);
    // `first` is reported and then `second` is decoded in full, yet two reports are enough for
    // Finish to give none.
    PlayDecode(shrink, second, source, 50);
    EXPECT_FALSE(shrink.Finish(second, DisplaySize{40, 20}).has_value());
  }
}

TEST(ShrinkWhileDecoding, StopsWhenTheDecodeFailsOrIsAbandoned) {
  // This is atomic because the callback may run on the shrinker's worker rather than on the test's
  // thread.
  std::atomic<int> asked{0};
  {
    Image image = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink([&asked](int, int) {
      ++asked;
      return std::optional<DisplaySize>(DisplaySize{40, 20});
    });
    shrink.ImageCreated(image);
    shrink.Cancel();
    // A second Cancel in a row must be harmless.
    shrink.Cancel();
  }
  {
    // Destroyed halfway through, with the worker waiting for rows.
    const Image source = NoiseImage(100, 50, 2);
    Image image = *Image::CreateUninitialised(100, 50, 24);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{40, 20}));
    shrink.ImageCreated(image);
    for (int y = 0; y < 20; ++y) std::copy_n(source.Row(y), 100, image.Row(y));
    // The scope ends here with 30 rows still unreported, so destruction must end the worker
    // instead of waiting forever.
    shrink.RowsDone(20);
  }
  // Each shrinker asks its target at most once; a cancelled one may never ask at all.
  EXPECT_LE(asked.load(), 1);
}

// The JPEG decoder's reports, whole and cut short: the shrink equals the one made after it.
TEST(DecodeProgress, JpegDecodeShrunkAlongTheWayEqualsTheShrinkAfterIt) {
  const Image source = NoiseImage(640, 480, 4);
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(source, 90);
  ASSERT_TRUE(jpeg.has_value());
  // The cases are the whole file, half of it, and only 900 bytes; the shorter cuts may or may not
  // decode.
  for (const std::size_t keep : {jpeg->size(), jpeg->size() / 2, std::size_t(900)}) {
    SCOPED_TRACE(keep);
    const ByteSpan bytes(jpeg->data(), keep);
    ShrinkWhileDecoding shrink(FixedTarget(DisplaySize{200, 150}));
    const std::optional<Image> decoded = DecodeImageMemory(bytes, &shrink);
    if (!decoded) {
      // If the decode failed, the shrink is cancelled and nothing is compared.
      shrink.Cancel();
      continue;
    }
    const std::optional<Image> shrunk = shrink.Finish(*decoded, DisplaySize{200, 150});
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_EQ(PixelsOf(*shrunk), PixelsOf(*ResizedCopy(*decoded, 200, 150)));
    EXPECT_EQ(shrunk->SourceDepth(), decoded->SourceDepth());
  }
}

// The loader gives the same record with and without shrinking while decoding.
TEST(ShrinkWhileDecoding, LoaderRecordIsTheSameEitherWay) {
  testing::TempDir dir;
  const Image source = NoiseImage(900, 600, 6);
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(source, 85);
  ASSERT_TRUE(jpeg.has_value());
  const std::string path = dir.Write("photo.jpg", *jpeg);
  const std::vector<DisplaySize> displays = {{320, 200}};
  std::optional<LoadedImage> records[2];
  for (int early = 0; early < 2; ++early) {
    TempFileSet temp_files;
    // The second member is the displays callback; the feature switch is set separately so that the
    // two passes differ only in it.
    LoaderEnvironment environment{{}, [&displays] { return displays; }, "", {}};
    environment.shrinkWhileDecoding = early == 1;
    ImageLoader loader(environment, temp_files);
    records[early] = loader.Load(path);
    ASSERT_TRUE(records[early]);
  }
  const LoadedImage& usual = *records[0];
  const LoadedImage& early = *records[1];
  ASSERT_TRUE(usual.Shrunk);
  ASSERT_TRUE(early.Shrunk);
  EXPECT_EQ(early.Width, usual.Width);
  EXPECT_EQ(early.Height, usual.Height);
  // A size of 480 x 320 keeps the 3:2 ratio of the 900 x 600 source, and the usual path must give
  // the same size.
  EXPECT_EQ(early.Width, 480);
  EXPECT_EQ(early.Height, 320);
  EXPECT_EQ(early.FullWidth, 900);
  EXPECT_EQ(PixelsOf(*early.Image), PixelsOf(*usual.Image));
  // The full-size copy must also be the same either way, not only the shrunk image.
  EXPECT_EQ(PixelsOf(*early.FullImage.Get()), PixelsOf(*usual.FullImage.Get()));
  EXPECT_EQ(early.Image->SourceDepth(), usual.Image->SourceDepth());
}

}  // namespace
}  // namespace vexlor
