// The first view of a big image: decoded at the reduced scale that covers the fitted view, the
// shown image (and its full-size copy) made afterwards, exactly as a load without it makes them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shown_image.h"
#include "imaging/colour/image_colours.h"
#include "imaging/current_rotation.h"
#include "imaging/decoders/decoder_chain.h"
#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/first_view.h"
#include "imaging/full_size_shown_image.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "imaging/rotate_image.h"
#include "support/colour_profiles.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Size = std::pair<int, int>;
using testing::MakePhotoLikeImage;
using testing::MaxChannelDifference;
using testing::MeanChannelDifference;
using testing::TempDir;

ReduceRequest Bounded(Size cover, Size below) {
  return ReduceRequest{[cover, below](int, int) {
                         return std::optional(ReduceRequest::Bounds{cover, below});
                       },
                       {}};
}

Size SizeOf(const Image& image) { return {image.Width(), image.Height()}; }

// An EXIF segment with `orientation` put after the JFIF segment our encoder writes first.
Bytes WithOrientation(Bytes jpeg, std::uint8_t orientation) {
  const Bytes exif = {0xFF, 0xE1, 0x00, 34, 'E', 'x',         'i', 'f', 0,    0,    'M', 'M',
                      0x00, 42,   0,    0,  0,   8,           0,   1,   0x01, 0x12, 0,   3,
                      0,    0,    0,    1,  0,   orientation, 0,   0,   0,    0,    0,   0};
  const std::size_t afterApp0 = 4 + ((std::size_t(jpeg[4]) << 8) | jpeg[5]);
  jpeg.insert(jpeg.begin() + std::ptrdiff_t(afterApp0), exif.begin(), exif.end());
  return jpeg;
}

TEST(FirstViewBounds, CoverTheFittedSizeAndStayBelowTheShownSize) {
  struct Case {
    DisplaySize shown, area;
    std::optional<Size> cover;
  };
  const std::vector<Case> cases = {
      {{2880, 1920}, {640, 480}, Size{640, 427}},  // wide: fitted to the width
      {{1920, 2880}, {640, 480}, Size{320, 480}},  // tall: fitted to the height
      {{1000, 1000}, {640, 480}, Size{480, 480}},  // square
      {{641, 100}, {640, 480}, Size{640, 100}},    // one pixel too wide: rounded up
      {{640, 480}, {640, 480}, std::nullopt},      // fits: shown at 100 %
      {{300, 200}, {640, 480}, std::nullopt},      // smaller than the area
      {{2880, 1920}, {0, 480}, std::nullopt},      // no area
      {{0, 0}, {640, 480}, std::nullopt},          // no image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shown.width << "x" << c.shown.height << " in "
                                      << c.area.width << "x" << c.area.height);
    const std::optional<ReduceRequest::Bounds> bounds = FirstViewBounds(c.shown, c.area);
    ASSERT_EQ(bounds.has_value(), c.cover.has_value());
    if (!bounds) continue;
    EXPECT_EQ(bounds->cover, *c.cover);
    EXPECT_EQ(bounds->below, Size(c.shown.width, c.shown.height));
  }
}

TEST(ReducedJpeg, TakesTheSmallestFastScaleThatCoversAndMatchesAShrinkOfTheWholeDecode) {
  const Image photo = MakePhotoLikeImage(800, 600, 3);
  const Bytes jpeg = *EncodeJpeg(photo, 92);
  const std::optional<Image> whole = DecodeImageMemory(jpeg);
  ASSERT_TRUE(whole);
  struct Case {
    Size cover, below;
    std::optional<Size> expected;  // libjpeg's ceil(side * M / 8)
  };
  const std::vector<Case> cases = {
      {{100, 75}, {800, 600}, Size{100, 75}},    // 1/8 exactly
      {{101, 75}, {800, 600}, Size{200, 150}},   // a pixel more: 1/4
      {{290, 200}, {800, 600}, Size{400, 300}},  // 1/2: 3/8 has no fast path
      {{401, 10}, {800, 600}, std::nullopt},     // the scales above 1/2 cost a whole decode
      {{290, 200}, {400, 600}, std::nullopt},    // 1/2 covers but is not below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cover " << c.cover.first << "x" << c.cover.second);
    const std::optional<ShrunkImage> reduced =
        kJpegDecoder.decodeReduced(jpeg, Bounded(c.cover, c.below));
    ASSERT_EQ(reduced.has_value(), c.expected.has_value());
    if (!reduced) continue;
    EXPECT_EQ(SizeOf(reduced->image), *c.expected);
    EXPECT_EQ(reduced->fullWidth, 800);
    EXPECT_EQ(reduced->fullHeight, 600);
    // The same picture as the whole decode shrunk to that size, within a few levels.
    const std::optional<Image> shrunk =
        ResizedCopy(*whole, reduced->image.Width(), reduced->image.Height());
    ASSERT_TRUE(shrunk);
    EXPECT_LT(MeanChannelDifference(reduced->image, *shrunk), 3.0);
  }
}

TEST(ReducedJpeg, RefusesWhatIsNotAJpegAndStopsWhenAsked) {
  const Bytes jpeg = *EncodeJpeg(MakePhotoLikeImage(400, 300, 4), 90);
  const ReduceRequest any = Bounded({10, 10}, {400, 300});
  EXPECT_FALSE(kJpegDecoder.decodeReduced(Bytes{1, 2, 3, 4}, any));
  EXPECT_FALSE(kJpegDecoder.decodeReduced(Bytes(jpeg.begin(), jpeg.begin() + 30), any));
  const ReduceRequest stopped{any.boundsFor, [] { return true; }};
  EXPECT_FALSE(kJpegDecoder.decodeReduced(jpeg, stopped));
  const ReduceRequest none{[](int, int) { return std::optional<ReduceRequest::Bounds>(); }, {}};
  EXPECT_FALSE(kJpegDecoder.decodeReduced(jpeg, none));
  // A file cut short shows what decoded, as a whole decode does.
  const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
  const std::optional<ShrunkImage> partial = kJpegDecoder.decodeReduced(cut, any);
  ASSERT_TRUE(partial);
  EXPECT_EQ(SizeOf(partial->image), Size(50, 38));
}

// A loader for a display of 1000 x 1000 and a first view of `area`; colours converted to
// `target` when `manageColours`.
ImageLoader FirstViewLoader(TempFileSet& temp, std::optional<DisplaySize> area,
                            bool manageColours = false, SharedColourDescription target = nullptr) {
  LoaderEnvironment environment{{}, [] { return std::vector<DisplaySize>{{1000, 1000}}; }, "", {}};
  environment.deferFullImage = true;
  environment.firstView = [area] { return area; };
  if (manageColours) environment.outputProfile = [target] { return target; };
  return ImageLoader(std::move(environment), temp);
}

TEST(FirstViewLoad, TheShownImageAndTheFullCopyEqualThoseOfALoadWithoutAFirstView) {
  TempDir dir;
  const std::string path =
      dir.Write("photo.jpg", *EncodeJpeg(MakePhotoLikeImage(2400, 1600, 5), 90));
  TempFileSet temp;
  ImageLoader plain = FirstViewLoader(temp, std::nullopt);
  const std::optional<LoadedImage> reference = plain.Load(path);
  ASSERT_TRUE(reference && reference->Image && reference->FullImage);
  EXPECT_FALSE(reference->FirstViewImage);

  ImageLoader viewing = FirstViewLoader(temp, DisplaySize{400, 300});
  std::optional<LoadedImage> loaded = viewing.Load(path);
  ASSERT_TRUE(loaded && loaded->FirstViewImage && loaded->PendingImage);
  EXPECT_FALSE(loaded->Image);
  // 2400 x 1600 fitted into 400 x 300 is 400 x 267: 2/8 gives 600 x 400 (1/8 is too small).
  EXPECT_EQ(SizeOf(*loaded->FirstViewImage), Size(600, 400));
  EXPECT_EQ(Size(loaded->Width, loaded->Height), Size(reference->Width, reference->Height));
  EXPECT_EQ(Size(loaded->FullWidth, loaded->FullHeight), Size(2400, 1600));
  EXPECT_EQ(loaded->Shrunk, reference->Shrunk);
  EXPECT_EQ(loaded->Path, path);
  EXPECT_TRUE(loaded->SourceBytes);

  const Image* shown = loaded->PendingImage.Get();
  ASSERT_TRUE(shown);
  EXPECT_EQ(MaxChannelDifference(*shown, *reference->Image), 0);
  const Image* full = loaded->FullImage.Get();
  ASSERT_TRUE(full);
  EXPECT_EQ(MaxChannelDifference(*full, *reference->FullImage.Get()), 0);
}

TEST(FirstViewLoad, OnlyAnImageShownFittedAndLargerThanItsReducedDecodeGetsOne) {
  TempDir dir;
  struct Case {
    const char* what;
    Bytes file;
    std::optional<DisplaySize> area;
  };
  const Bytes big = *EncodeJpeg(MakePhotoLikeImage(2400, 1600, 6), 90);
  const std::vector<Case> cases = {
      {"no first view", big, std::nullopt},
      {"shown at 100 %", *EncodeJpeg(MakePhotoLikeImage(300, 200, 6), 90), DisplaySize{400, 300}},
      // Shown at 1500 x 1000 and fitted into 1400 x 950 it needs 1400 x 934, which no scale
      // below the shown size covers (5/8 is the shown size itself).
      {"no reduced scale pays", big, DisplaySize{1400, 950}},
      {"a PNG has no reduced scale", *EncodePng(MakePhotoLikeImage(2400, 1600, 6), 24),
       DisplaySize{400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFileSet temp;
    ImageLoader loader = FirstViewLoader(temp, c.area);
    const std::optional<LoadedImage> loaded = loader.Load(dir.Write("file", c.file));
    ASSERT_TRUE(loaded && loaded->Image);
    EXPECT_FALSE(loaded->FirstViewImage);
    EXPECT_FALSE(loaded->PendingImage);
  }
}

TEST(FirstViewLoad, AFileTurnedOnItsSideIsCoveredInItsShownOrientation) {
  TempDir dir;
  // Stored 2400 x 1600 and shown turned, 1600 x 2400, in a 300 x 400 view: fitted to
  // 267 x 400, which needs the stored image's 400 x 267 side by side: 2/8.
  const Bytes jpeg = WithOrientation(*EncodeJpeg(MakePhotoLikeImage(2400, 1600, 7), 90), 6);
  const std::string path = dir.Write("turned.jpg", jpeg);
  TempFileSet temp;
  ImageLoader loader = FirstViewLoader(temp, DisplaySize{300, 400});
  const std::optional<LoadedImage> loaded = loader.Load(path);
  ASSERT_TRUE(loaded && loaded->FirstViewImage);
  EXPECT_EQ(loaded->OrientationTurns, 1);
  EXPECT_EQ(SizeOf(*loaded->FirstViewImage), Size(600, 400));
}

TEST(FirstViewLoad, ATaggedFileShowsItsConvertedColoursInBothCopies) {
  const IccBytes swapping = testing::ChannelSwappingProfile();
  Image photo = MakePhotoLikeImage(2400, 1600, 8);
  photo.SetColour(testing::Described(swapping));
  TempDir dir;
  const std::string path = dir.Write("tagged.jpg", *EncodeJpeg(photo, 90));
  TempFileSet temp;
  ImageLoader loader = FirstViewLoader(temp, DisplaySize{400, 300}, true);
  std::optional<LoadedImage> loaded = loader.Load(path);
  ASSERT_TRUE(loaded && loaded->FirstViewImage && loaded->PendingImage && loaded->FullImage);
  const Image& rendering = *loaded->FirstViewImage;
  const Image* shown = loaded->PendingImage.Get();
  const Image* full = loaded->FullImage.Get();
  ASSERT_TRUE(shown && full);
  // Both copies are in the display's colours; the full-size copy keeps the file's own.
  EXPECT_FALSE(rendering.Colour());
  EXPECT_FALSE(shown->Colour());
  ASSERT_TRUE(full->Colour());
  EXPECT_EQ(full->Colour()->iccProfile, swapping);
  const std::optional<Image> shownSmall =
      ResizedCopy(*shown, rendering.Width(), rendering.Height());
  ASSERT_TRUE(shownSmall);
  EXPECT_LT(MeanChannelDifference(rendering, *shownSmall), 3.0);
  // The conversion swaps red and green: the rendering is not the file's values.
  const std::optional<Image> fileSmall = ResizedCopy(*full, rendering.Width(), rendering.Height());
  ASSERT_TRUE(fileSmall);
  EXPECT_GT(MeanChannelDifference(rendering, *fileSmall), 10.0);
}

// A record shown from a load whose image is still to be made by `made`, which counts its runs.
LoadedImage PendingLoad(std::atomic<int>& runs, std::optional<Image> made, int turns = 0) {
  LoadedImage loaded;
  loaded.Path = "/pictures/photo.jpg";
  loaded.Width = 400;
  loaded.Height = 200;
  loaded.FullWidth = 800;
  loaded.FullHeight = 400;
  loaded.Shrunk = true;
  loaded.OrientationTurns = turns;
  loaded.FirstViewImage = std::make_unique<Image>(MakePhotoLikeImage(100, 50, 9));
  auto shared = std::make_shared<std::optional<Image>>(std::move(made));
  loaded.PendingImage = DeferredImage::Later([&runs, shared](const std::function<bool()>&) {
    ++runs;
    return std::move(*shared);
  });
  return loaded;
}

TEST(PendingShownImage, IsMadeOnlyWhenFirstNeededAndTurnedAsTheFileAsks) {
  std::atomic<int> runs = 0;
  const Image image = MakePhotoLikeImage(400, 200, 10);
  ShownImage shown;
  const ShownChanges changes = shown.Show(PendingLoad(runs, image.Copy(), 1));
  EXPECT_TRUE(changes.newImage);
  const CurrentImageRecord& current = shown.Current();
  EXPECT_TRUE(current.HasImage());
  EXPECT_EQ(current.FrameCount, 1);
  EXPECT_EQ(current.Rotation, 1);
  EXPECT_EQ(current.SavedRotation, 1);
  // The rendering turned with the file; the image itself not asked for yet.
  EXPECT_EQ(SizeOf(*current.FirstViewImage), Size(50, 100));
  EXPECT_EQ(runs, 0);

  const Image* turned = current.ShownImage();
  ASSERT_TRUE(turned);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(MaxChannelDifference(*turned, *RotateImage(image, 1)), 0);
  EXPECT_EQ(MaxChannelDifference(*current.Image(), image), 0);
  EXPECT_FALSE(current.PendingImage);
  // The rendering stays for views that still draw it.
  EXPECT_TRUE(current.FirstViewImage);
  EXPECT_EQ(runs, 1);
}

TEST(PendingShownImage, ATurnAndTheFullSizeCopyWaitForIt) {
  std::atomic<int> runs = 0;
  const Image image = MakePhotoLikeImage(400, 200, 11);
  ShownImage shown;
  (void)shown.Show(PendingLoad(runs, image.Copy()));
  EXPECT_TRUE(shown.Turn(-1).turned);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(MaxChannelDifference(*shown.Current().ShownImage(), *RotateImage(image, 3)), 0);

  // Unshrunk and unconverted, the image itself is the full-size copy.
  LoadedImage unshrunk = PendingLoad(runs, image.Copy());
  unshrunk.Shrunk = false;
  (void)shown.Show(std::move(unshrunk));
  std::optional<Image> turnedCopy;
  const Image* full = FullSizeShownImage(shown.Current(), turnedCopy);
  ASSERT_TRUE(full);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(MaxChannelDifference(*full, image), 0);
}

TEST(PendingShownImage, AnImageThatCannotBeMadeIsTheRenderingEnlarged) {
  std::atomic<int> runs = 0;
  ShownImage shown;
  (void)shown.Show(PendingLoad(runs, std::nullopt, 1));
  const Image* image = shown.Current().Image();
  ASSERT_TRUE(image);
  EXPECT_EQ(SizeOf(*image), Size(400, 200));
  const Image* turned = shown.Current().ShownImage();
  ASSERT_TRUE(turned);
  EXPECT_EQ(SizeOf(*turned), Size(200, 400));
}

}  // namespace
}  // namespace vexlor
