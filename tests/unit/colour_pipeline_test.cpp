// What the file says about its colours, from decoder to screen and back to a saved file.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shown_image.h"
#include "imaging/colour/image_colours.h"
#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/full_size_shown_image.h"
#include "imaging/general_loader.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "imaging/rotate_image.h"
#include "imaging/save_image.h"
#include "support/colour_profiles.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ChannelSwappingProfile;
using testing::ColordProfile;
using testing::Described;
using testing::MakePhotoLikeImage;
using testing::MaxChannelDifference;
using testing::TempDir;

// Copies a const image rather than taking one by value, so each fixture photo can be reused across
// cases.
Image Tagged(const Image& image, const IccBytes& profile) {
  Image copy = std::move(*image.Copy());
  copy.SetColour(Described(profile));
  return copy;
}

// Returns the profile bytes as a string, or an empty string for an untagged image, so gtest can
// compare it with AsText.
std::string ProfileOf(const Image& image) {
  return image.Colour()
             ? std::string(image.Colour()->iccProfile.begin(), image.Colour()->iccProfile.end())
             : "";
}
std::string AsText(const IccBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A TIFF written by libtiff, 8 bits a sample in strips of 4 rows, with the profile in its tag
// 34675; `sample(x, y, s)` gives each sample.
template <typename Sample>
Bytes TiffWithProfile(const TempDir& dir, int width, int height, int samples, int photometric,
                      const IccBytes& profile, Sample sample) {
  // Goes through a file because TIFFOpen works on paths. Each call reuses the same name in `dir`
  // and reads the file back as bytes.
  const std::string path = dir.File("tagged.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // LZW with 4-row strips splits the image into several compressed strips, which each decoder must
  // join.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
  // The ICC tag is set as a byte count followed by a pointer to the data.
  TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.data());
  std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(samples));
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = std::uint8_t(sample(int(i) / samples, y, int(i) % samples));
    // Rows are written in ascending order, one call each; the last argument is the sample plane, 0
    // for interleaved samples.
    TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
  }
  TIFFClose(tiff);
  return testing::ReadBytes(path);
}

// An RGB TIFF of the image's pixels.
Bytes TiffWithProfile(const TempDir& dir, const Image& image, const IccBytes& profile) {
  // Samples 0, 1 and 2 map to the red, green and blue of the image row.
  return TiffWithProfile(dir, image.Width(), image.Height(), 3, PHOTOMETRIC_RGB, profile,
                         [&](int x, int y, int s) {
                           const Pixel p = image.Row(y)[x];
                           return s == 0 ? PixelRed(p) : s == 1 ? PixelGreen(p) : PixelBlue(p);
                         });
}

TEST(FileColours, EncodersEmbedTheProfileAndDecodersReadItBackOnBothPaths) {
  const IccBytes profile = ColordProfile("AdobeRGB1998");
  const Image photo = Tagged(MakePhotoLikeImage(120, 90, 2), profile);
  // Asks for each side to be halved; the second member of the request is left at its default.
  const ShrinkRequest half{[](int w, int h) { return std::optional(std::make_pair(w / 2, h / 2)); },
                           {}};
  TempDir dir;
  struct Case {
    const char* name;
    Bytes file;
  };
  // Each format must carry the profile. The palette case uses a two-colour stripe image, so an
  // 8-bit PNG can hold it.
  const std::vector<Case> cases = {
      {"PNG 24", *EncodePng(photo, 24)},
      {"PNG 32", *EncodePng(photo, 32)},
      {"PNG palette",
       *EncodePng(Tagged(testing::MakeStripesImage(64, 64, 24,
                                                   {MakePixel(1, 2, 3), MakePixel(200, 100, 0)}),
                         profile),
                  8)},
      {"JPEG", *EncodeJpeg(photo, 90)},
      {"TIFF", TiffWithProfile(dir, photo, profile)},
  };
  for (const Case& c : cases) {
    // Each file is decoded twice, once whole and once through its decoder's shrinking path; both
    // must give back the same profile bytes.
    const std::optional<Image> whole = DecodeImageMemory(c.file);
    ASSERT_TRUE(whole) << c.name;
    EXPECT_EQ(ProfileOf(*whole), AsText(profile)) << c.name;
    const ImageDecoder* decoder = RecogniseImage(c.file);
    ASSERT_TRUE(decoder && decoder->decodeShrunk) << c.name;
    const std::optional<ShrunkImage> shrunk = decoder->decodeShrunk(c.file, half);
    ASSERT_TRUE(shrunk) << c.name;
    EXPECT_EQ(ProfileOf(shrunk->image), AsText(profile)) << c.name;
  }
  // BMP has no place for it; untagged images write none.
  EXPECT_FALSE(DecodeImageMemory(*EncodeBmp(photo, 24))->Colour());
  // A PNG made from an untagged image decodes untagged, so no profile is invented.
  EXPECT_FALSE(DecodeImageMemory(*EncodePng(MakePhotoLikeImage(8, 8), 24))->Colour());
}

// A CMYK TIFF of four 16-pixel-wide bands (no ink, cyan, magenta, black; 0 is no ink).
Bytes CmykTiffWithProfile(const TempDir& dir, const IccBytes& profile) {
  return TiffWithProfile(dir, 64, 16, 4, PHOTOMETRIC_SEPARATED, profile, [](int x, int, int s) {
    // Band 0 gets ink -1, which matches no sample. Bands 1 and 2 use samples 0 and 1, and band 3
    // uses sample 3. For example, x = 40 is band 2, ink 1, so only sample 1 is 255.
    const int band = x / 16;
    const int ink = band == 0 ? -1 : band == 3 ? 3 : band - 1;
    return s == ink ? 255 : 0;
  });
}

TEST(FileColours, CmykTiffWithAProfileIsConvertedByTheProfile) {
  // The profile exchanges what cyan and magenta take away, which plain CMYK never does.
  TempDir dir;
  const Bytes file = CmykTiffWithProfile(dir, testing::CmykProfileSwappingCyanAndMagenta());
  // With the profile exchanging cyan and magenta, the cyan band comes out as (255, 0, 255) and the
  // magenta band as (0, 255, 255). A plain CMYK reading would give the reverse.
  const Pixel expected[] = {MakePixel(255, 255, 255), MakePixel(255, 0, 255),
                            MakePixel(0, 255, 255), MakePixel(0, 0, 0)};
  const ShrinkRequest half{[](int w, int h) { return std::optional(std::make_pair(w / 2, h / 2)); },
                           {}};
  const std::optional<Image> whole = DecodeImageMemory(file);
  // Calls the TIFF decoder's shrinking path directly, so both paths are checked on the same file.
  const std::optional<ShrunkImage> shrunk = kTiffDecoder.decodeShrunk(file, half);
  ASSERT_TRUE(whole && shrunk);
  for (const Image* image : {&*whole, &shrunk->image}) {
    EXPECT_FALSE(image->Colour());  // sRGB now
    const int bandWidth = image->Width() / 4;
    for (int band = 0; band < 4; ++band) {
      // Samples the middle row at the centre of each band, away from band edges where shrinking
      // blends neighbours. The tolerance of 8 covers the profile's transform.
      const Pixel got = image->Row(image->Height() / 2)[band * bandWidth + bandWidth / 2];
      const Pixel want = expected[band];
      EXPECT_NEAR(int(PixelRed(got)), int(PixelRed(want)), 8) << band;
      EXPECT_NEAR(int(PixelGreen(got)), int(PixelGreen(want)), 8) << band;
      EXPECT_NEAR(int(PixelBlue(got)), int(PixelBlue(want)), 8) << band;
      EXPECT_EQ(PixelAlpha(got), 255u) << band;
    }
  }
}

// A loader of files in `dir` onto displays of the given size, converting to `output` when set.
ImageLoader LoaderFor(TempFileSet& temp, int display,
                      std::function<SharedColourDescription()> output) {
  LoaderEnvironment environment;
  // Reports one square display of the given size.
  environment.displays = [display] { return std::vector<DisplaySize>{{display, display}}; };
  environment.deferFullImage = true;
  // An empty function leaves colour management off, as the "off" case below uses. A function
  // returning an empty description means an sRGB display.
  environment.outputProfile = std::move(output);
  return ImageLoader(std::move(environment), temp);
}

TEST(ShownColours, TheShownImageIsConvertedAndTheFilesOwnPixelsAreKept) {
  TempDir dir;
  const Image photo = MakePhotoLikeImage(300, 200, 11);
  const std::string path =
      dir.Write("swapped.png", *EncodePng(Tagged(photo, ChannelSwappingProfile()), 24));
  for (int display : {1000, 100}) {  // as it is, then smart-shrunk
    SCOPED_TRACE(display);
    TempFileSet temp;
    ImageLoader loader = LoaderFor(temp, display, [] { return SharedColourDescription(); });
    std::optional<LoadedImage> loaded = loader.Load(path);
    ASSERT_TRUE(loaded && loaded->Image);
    const Image* shown = loaded->Image.get();
    // At 100 the 300 by 200 photo is larger than the display, so it is shrunk. At 1000 it is shown
    // at its own size.
    EXPECT_EQ(loaded->Shrunk, display == 100);
    // Red and green swapped on screen (the shrunk image converted after its shrink).
    const Image unconverted = std::move(*ResizedCopy(photo, shown->Width(), shown->Height()));
    for (int x : {0, 17, 66}) {
      const Pixel before = unconverted.Row(5)[x], after = shown->Row(5)[x];
      // The tolerance of 2 covers resampling and the transform's rounding.
      EXPECT_NEAR(int(PixelRed(after)), int(PixelGreen(before)), 2) << x;
      EXPECT_NEAR(int(PixelGreen(after)), int(PixelRed(before)), 2) << x;
    }
    EXPECT_FALSE(shown->Colour());
    // The full-size copy holds the file's values and profile.
    ASSERT_TRUE(loaded->FullImage);
    const Image* full = loaded->FullImage.Get();
    ASSERT_TRUE(full);
    // The full-size copy holds the file's pixels exactly, together with the swapping profile.
    EXPECT_EQ(MaxChannelDifference(*full, photo), 0);
    EXPECT_EQ(ProfileOf(*full), AsText(ChannelSwappingProfile()));
  }
}

TEST(ShownColours, NothingIsDoneWithColourManagementOffOrForUntaggedImagesOnSrgb) {
  TempDir dir;
  const Image photo = MakePhotoLikeImage(60, 40, 12);
  const std::string tagged =
      dir.Write("tagged.png", *EncodePng(Tagged(photo, ChannelSwappingProfile()), 24));
  const std::string untagged = dir.Write("plain.png", *EncodePng(photo, 24));
  struct Case {
    const char* name;
    std::string path;
    std::function<SharedColourDescription()> output;
  };
  const std::vector<Case> cases = {
      {"off", tagged, {}},
      {"untagged on sRGB", untagged, [] { return SharedColourDescription(); }},
      {"sRGB-tagged on sRGB",
       dir.Write("srgb.png", *EncodePng(Tagged(photo, ColordProfile("sRGB")), 24)),
       [] { return SharedColourDescription(); }},
  };
  for (const Case& c : cases) {
    TempFileSet temp;
    ImageLoader loader = LoaderFor(temp, 1000, c.output);
    const std::optional<LoadedImage> loaded = loader.Load(c.path);
    ASSERT_TRUE(loaded && loaded->Image) << c.name;
    // Each case shows the photo's exact pixels, so no conversion took place.
    EXPECT_EQ(MaxChannelDifference(*loaded->Image, photo), 0) << c.name;
    EXPECT_FALSE(loaded->FullImage) << c.name;  // no second copy held
  }
}

TEST(ShownColours, ADisplayProfileChangesWhatAnUntaggedImageShows) {
  TempDir dir;
  const Image photo = MakePhotoLikeImage(60, 40, 13);
  const std::string path = dir.Write("plain.png", *EncodePng(photo, 24));
  TempFileSet temp;
  const SharedColourDescription display = Described(ChannelSwappingProfile());
  // The lambda returns the captured display description on each call.
  ImageLoader loader = LoaderFor(temp, 1000, [display] { return display; });
  const std::optional<LoadedImage> loaded = loader.Load(path);
  ASSERT_TRUE(loaded && loaded->Image);
  // An untagged file is taken as sRGB, and the swapping display profile puts its green into red.
  // The tolerance of 3 covers rounding.
  EXPECT_NEAR(int(PixelRed(loaded->Image->Row(3)[5])), int(PixelGreen(photo.Row(3)[5])), 3);
  // An image from the clipboard (untagged, so sRGB) is shown through the display profile too.
  const std::optional<LoadedImage> pasted = loader.Adopt(std::move(*photo.Copy()));
  ASSERT_TRUE(pasted && pasted->Image);
  EXPECT_EQ(MaxChannelDifference(*pasted->Image, *loaded->Image), 0);
}

// The image the viewer shows from a load of `path`.
std::unique_ptr<ShownImage> Opened(ImageLoader& loader, const std::string& path) {
  auto shown = std::make_unique<ShownImage>();
  std::optional<LoadedImage> loaded = loader.Load(path);
  EXPECT_TRUE(loaded) << path;
  // The result of Show is discarded. A failed load leaves an empty ShownImage, which the caller's
  // HasImage assertion catches.
  if (loaded) static_cast<void>(shown->Show(std::move(*loaded)));
  return shown;
}

TEST(ShownColours, SaveWritesTheFilesOwnPixelsAndProfileAndTheClipboardGetsSrgb) {
  TempDir dir;
  const Image photo = MakePhotoLikeImage(80, 60, 14);
  const IccBytes profile = ChannelSwappingProfile();
  // A TIFF, which every one of these saves encodes anew.
  const std::string path = dir.Write("swapped.tif", TiffWithProfile(dir, photo, profile));
  for (int display : {1000, 50}) {
    SCOPED_TRACE(display);
    TempFileSet temp;
    ImageLoader loader = LoaderFor(temp, display, [] { return SharedColourDescription(); });
    const std::unique_ptr<ShownImage> shown = Opened(loader, path);
    const CurrentImageRecord& current = shown->Current();
    ASSERT_TRUE(current.HasImage());
    for (const char* name : {"again.bmp", "again.png", "again.jpg"}) {
      const std::string target = dir.File(name);
      // None of these formats is TIFF, so each save must encode anew, giving SaveOutcome::Encoded.
      ASSERT_EQ(SaveCurrentImageTo(current, target), SaveOutcome::Encoded) << name;
      const std::optional<Image> saved = LoadImageGeneral(target);
      ASSERT_TRUE(saved) << name;
      // JPEG is lossy, so up to 40 is allowed. BMP and PNG must be exact, which shows the file's
      // own pixels were written, not the converted ones shown, even from the shrunk display of 50.
      EXPECT_LE(MaxChannelDifference(*saved, photo), std::string(name).ends_with(".jpg") ? 40 : 0)
          << name;
      // BMP has no place for a profile, so only PNG and JPEG are checked for it.
      if (!std::string(name).ends_with(".bmp")) {
        EXPECT_EQ(ProfileOf(*saved), AsText(profile)) << name;
      }
    }
    // Turned, the save encodes the file's own pixels turned.
    const std::unique_ptr<ShownImage> turnedShown = Opened(loader, path);
    // A turn of 1 is compared below with RotateImage(photo, 1): the save must hold the file's own
    // pixels turned and its profile.
    ASSERT_TRUE(turnedShown->Turn(1).turned);
    const std::string target = dir.File("turned.png");
    ASSERT_EQ(SaveCurrentImageTo(turnedShown->Current(), target), SaveOutcome::Encoded);
    const std::optional<Image> saved = LoadImageGeneral(target);
    ASSERT_TRUE(saved);
    EXPECT_EQ(MaxChannelDifference(*saved, *RotateImage(photo, 1)), 0);
    EXPECT_EQ(ProfileOf(*saved), AsText(profile));

    std::optional<Image> turned, converted;
    // The clipboard path: FullSizeShownImage gives the full-size image, with `turned` available as
    // its storage. InSrgb then converts it into `converted`.
    const Image* full = FullSizeShownImage(current, turned);
    ASSERT_TRUE(full);
    const Image* srgb = InSrgb(*full, converted);
    ASSERT_TRUE(srgb);
    // The width equals the photo's even at display 50, so the full-size image is used, not the
    // shrunk one shown.
    EXPECT_EQ(srgb->Width(), photo.Width());
    // The copy is in sRGB, so the swap shows: the red channel here is the photo's green.
    EXPECT_NEAR(int(PixelRed(srgb->Row(5)[5])), int(PixelGreen(photo.Row(5)[5])), 2);
  }
}

}  // namespace
}  // namespace vexlor
