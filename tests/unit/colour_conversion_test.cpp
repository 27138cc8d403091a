/*
 * Checks the conversion of image colours to sRGB or to a display profile. Each tagged result is
 * compared with ReferenceConversion, which runs Little CMS pixel by pixel on three packed bytes,
 * so a mismatch points at the pixel layout or the transform setup. Profiles come from test
 * fixtures: the shipped colord profiles, a channel-swapping profile and a linear grey one. The
 * cases cover images left alone, broken profiles, grey, alpha, large images split across threads,
 * InSrgb's separate copy and animated images.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/file_colours.h"
#include "imaging/colour/image_colours.h"
#include "support/colour_profiles.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::ChannelSwappingProfile;
using testing::ColordProfile;
using testing::Described;
using testing::MakePhotoLikeImage;
using testing::MaxChannelDifference;

// Takes the image by value, so the caller's image stays untagged; the profile is attached through
// Described.
Image Tagged(Image image, const IccBytes& profile) {
  image.SetColour(Described(profile));
  return image;
}

Image Copied(const Image& image) { return std::move(*image.Copy()); }

// The same conversion made by Little CMS directly on packed RGB bytes, as a second opinion
// on our pixel layout.
Image ReferenceConversion(const Image& image, const IccBytes& from, const IccBytes& to) {
  // An empty profile stands for sRGB on either side, matching how an untagged image or an empty
  // display is treated in these tests.
  cmsHPROFILE source = from.empty()
                           ? cmsCreate_sRGBProfile()
                           : cmsOpenProfileFromMem(from.data(), cmsUInt32Number(from.size()));
  cmsHPROFILE target = to.empty() ? cmsCreate_sRGBProfile()
                                  : cmsOpenProfileFromMem(to.data(), cmsUInt32Number(to.size()));
  // Uses 8-bit RGB on both sides with perceptual intent. The tests allow a difference of 1 per
  // channel against this result.
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, TYPE_RGB_8, target, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  Image out = Copied(image);
  for (std::size_t i = 0; i < out.PixelCount(); ++i) {
    const Pixel p = out.Pixels()[i];
    // Alpha is held back and put back after the transform, because TYPE_RGB_8 carries three
    // channels only.
    std::uint8_t rgb[3] = {std::uint8_t(PixelRed(p)), std::uint8_t(PixelGreen(p)),
                           std::uint8_t(PixelBlue(p))};
    // Converts one pixel per call, in place within the three-byte buffer.
    cmsDoTransform(transform, rgb, rgb, 1);
    out.Pixels()[i] = MakePixel(rgb[0], rgb[1], rgb[2], PixelAlpha(p));
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(source);
  cmsCloseProfile(target);
  return out;
}

TEST(ColourConversion, AChannelSwappingProfileSwapsRedAndGreen) {
  const std::vector<Pixel> colours = {MakePixel(255, 0, 0), MakePixel(0, 255, 0),
                                      MakePixel(200, 50, 10), MakePixel(30, 220, 140),
                                      MakePixel(128, 128, 128)};
  Image image = Tagged(testing::MakeStripesImage(int(colours.size()), 1, 24, colours),
                       ChannelSwappingProfile());
  // A null display profile makes sRGB the target, so the profile's red and green swap shows up in
  // the pixels. The tolerance of 1 allows for rounding in the transform.
  ASSERT_TRUE(ConvertImageColours(image, nullptr));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Pixel got = image.Pixels()[i];
    EXPECT_NEAR(int(PixelRed(got)), int(PixelGreen(colours[i])), 1) << i;
    EXPECT_NEAR(int(PixelGreen(got)), int(PixelRed(colours[i])), 1) << i;
    EXPECT_NEAR(int(PixelBlue(got)), int(PixelBlue(colours[i])), 1) << i;
  }
  EXPECT_FALSE(image.Colour());  // now sRGB
}

TEST(ColourConversion, ShippedProfilesConvertAsLittleCmsDoesOnPackedRgb) {
  const Image photo = MakePhotoLikeImage(64, 48, 7);
  // Each shipped profile is checked against the reference with an empty target, that is, sRGB.
  for (const char* name : {"AdobeRGB1998", "ProPhotoRGB", "WideGamutRGB", "Rec709", "BestRGB"}) {
    const IccBytes profile = ColordProfile(name);
    ASSERT_FALSE(profile.empty()) << name;
    Image image = Tagged(Copied(photo), profile);
    ASSERT_TRUE(ConvertImageColours(image, nullptr)) << name;
    EXPECT_LE(MaxChannelDifference(image, ReferenceConversion(photo, profile, {})), 1) << name;
  }
  // Wide-gamut values look more saturated once they are meant as such: Adobe RGB's pure green
  // is beyond sRGB's, so it comes out as sRGB's own green.
  Image green =
      Tagged(*Image::Create(1, 1, 24, MakePixel(0, 255, 0)), ColordProfile("AdobeRGB1998"));
  ConvertImageColours(green, nullptr);
  // Adobe RGB's green lies outside sRGB, so it clips: red and blue come out at most 1, and green
  // stays 255.
  EXPECT_LE(PixelRed(green.Pixels()[0]), 1u);
  EXPECT_EQ(PixelGreen(green.Pixels()[0]), 255u);
  EXPECT_LE(PixelBlue(green.Pixels()[0]), 1u);
}

TEST(ColourConversion, UntaggedAndSrgbTaggedImagesAreLeftAlone) {
  const Image photo = MakePhotoLikeImage(32, 32, 3);
  for (const IccBytes& profile : {IccBytes{}, ColordProfile("sRGB")}) {
    Image image = profile.empty() ? Copied(photo) : Tagged(Copied(photo), profile);
    // An image with no profile and one tagged sRGB both match the sRGB target. So nothing is
    // converted, the pixels are untouched, and InSrgb returns the image itself without filling
    // `converted`.
    EXPECT_FALSE(ColoursDiffer(image, nullptr));
    EXPECT_FALSE(ConvertImageColours(image, nullptr));
    EXPECT_EQ(MaxChannelDifference(image, photo), 0);
    std::optional<Image> converted;
    EXPECT_EQ(InSrgb(image, converted), &image);
  }
  // The same profile on both sides is no work either, whatever it is.
  const Image adobe = Tagged(Copied(photo), ColordProfile("AdobeRGB1998"));
  // ColoursDiffer compares the image's profile with the target, so matching non-sRGB profiles need
  // no work either.
  EXPECT_FALSE(ColoursDiffer(adobe, Described(ColordProfile("AdobeRGB1998"))));
}

TEST(ColourConversion, UntaggedImagesAreConvertedToADisplayProfile) {
  const Image photo = MakePhotoLikeImage(40, 30, 5);
  const IccBytes display = ColordProfile("WideGamutRGB");
  Image image = Copied(photo);
  // An untagged image is taken as sRGB and converted to the display profile. Afterwards it carries
  // that profile, as the next two checks show.
  ASSERT_TRUE(ConvertImageColours(image, Described(display)));
  EXPECT_LE(MaxChannelDifference(image, ReferenceConversion(photo, {}, display)), 1);
  ASSERT_TRUE(image.Colour());
  EXPECT_EQ(image.Colour()->iccProfile, display);
}

TEST(ColourConversion, BrokenAndUnusableProfilesAreIgnored) {
  const IccBytes adobe = ColordProfile("AdobeRGB1998");
  // Every byte after the 128-byte header is overwritten and the header is kept, so only the tag
  // data is unreadable.
  IccBytes garbageAfterHeader = adobe;
  for (std::size_t i = 128; i < garbageAfterHeader.size(); ++i)
    garbageAfterHeader[i] = std::uint8_t(i * 31);
  IccBytes lyingTagTable = adobe;
  lyingTagTable[131] = 0xFF;  // far more tags than the profile holds
  IccBytes hugeDeclaredSize = adobe;
  // Sets the first byte of the header's big-endian size field, so the declared size is far larger
  // than the bytes held.
  hugeDeclaredSize[0] = 0x7F;
  const std::vector<std::pair<std::string, IccBytes>> cases = {
      {"a few bytes", IccBytes{1, 2, 3}},
      {"the header alone", IccBytes(adobe.begin(), adobe.begin() + 128)},
      {"cut in half", IccBytes(adobe.begin(), adobe.begin() + std::ptrdiff_t(adobe.size() / 2))},
      {"garbage after the header", garbageAfterHeader},
      {"lying tag count", lyingTagTable},
      {"lying size", hugeDeclaredSize},
      {"no colour space", IccBytes(128, 0)},
  };
  const Image photo = MakePhotoLikeImage(16, 16, 9);
  for (const auto& [name, profile] : cases) {
    Image image = Tagged(Copied(photo), profile);
    // For each bad profile, ConvertImageColours must report no conversion and leave every pixel as
    // it was.
    EXPECT_FALSE(ConvertImageColours(image, nullptr)) << name;
    EXPECT_EQ(MaxChannelDifference(image, photo), 0) << name;
    // A broken display profile is the same: the image is shown as it is.
    Image untagged = Copied(photo);
    EXPECT_FALSE(ConvertImageColours(untagged, Described(profile))) << name;
  }
  // An all-zero header gives no description at all.
  EXPECT_FALSE(DescriptionOf(IccBytes(128, 0)));
  // An RGB profile is refused as the source of a CMYK conversion.
  EXPECT_FALSE(CmykToSrgb::For(adobe));
}

TEST(ColourConversion, GreyImagesAreConvertedThroughTheirGreyProfile) {
  // A linear grey profile: half the light is sRGB's 188.
  const std::vector<Pixel> greys = {MakePixel(0, 0, 0), MakePixel(128, 128, 128),
                                    MakePixel(255, 255, 255)};
  Image image = Tagged(testing::MakeStripesImage(3, 2, 24, greys), testing::GreyProfile(1.0));
  ASSERT_TRUE(ConvertImageColours(image, nullptr));
  // For the middle stripe, 128/255 is about 0.502 of the light. The sRGB curve encodes that as
  // about 0.735, and 0.735 × 255 is about 188. The tolerance of 2 covers the transform's rounding.
  const int expected[] = {0, 188, 255};
  for (int x = 0; x < 3; ++x) {
    // Reads row 1 of the two rows, so more than the first row must be converted.
    const Pixel p = image.Row(1)[x];
    EXPECT_NEAR(int(PixelRed(p)), expected[x], 2) << x;
    // Grey must stay grey: all three channels equal after the conversion.
    EXPECT_EQ(PixelRed(p), PixelGreen(p)) << x;
    EXPECT_EQ(PixelGreen(p), PixelBlue(p)) << x;
  }
}

TEST(ColourConversion, AlphaIsKeptAndLargeImagesSplitAcrossThreadsConvertTheSame) {
  Image large = testing::MakeGradientImage(800, 700, 32);  // past the two-thread size
  const Image original = Copied(large);
  const IccBytes profile = ColordProfile("ProPhotoRGB");
  large.SetColour(Described(profile));
  ASSERT_TRUE(ConvertImageColours(large, nullptr));
  // The split conversion must match the single-call reference within 1, so the parts must join
  // without seams.
  EXPECT_LE(MaxChannelDifference(large, ReferenceConversion(original, profile, {})), 1);
  // A step of 997 does not divide the 800-pixel width, so the sampled pixels fall at varying
  // columns across the rows.
  for (std::size_t i = 0; i < large.PixelCount(); i += 997) {
    EXPECT_EQ(PixelAlpha(large.Pixels()[i]), PixelAlpha(original.Pixels()[i])) << i;
  }
}

TEST(ColourConversion, InSrgbConvertsACopyAndLeavesTheImage) {
  const Image photo = MakePhotoLikeImage(20, 20, 4);
  const Image swapped = Tagged(Copied(photo), ChannelSwappingProfile());
  std::optional<Image> converted;
  // The const source cannot be converted in place, so the result goes into `converted`, and the
  // returned pointer differs from `&swapped`.
  const Image* srgb = InSrgb(swapped, converted);
  ASSERT_NE(srgb, nullptr);
  ASSERT_NE(srgb, &swapped);
  EXPECT_EQ(MaxChannelDifference(swapped, photo), 0);
  EXPECT_FALSE(srgb->Colour());
  const Pixel before = photo.Pixels()[7], after = srgb->Pixels()[7];
  // Pixel 7 is compared with the untagged photo: the red channel after conversion is the green
  // channel before it.
  EXPECT_NEAR(int(PixelRed(after)), int(PixelGreen(before)), 1);
}

TEST(ColourConversion, AnimatedImagesAreNotConverted) {
  // Their frames are composited into the pixels later, from data that was never converted.
  struct TwoFrames final : FrameSequence {
    int FrameCount() const override { return 2; }
    int FrameDelayMs(int) const override { return 100; }
    int CanvasWidth() const override { return 2; }
    int CanvasHeight() const override { return 2; }
    // Each frame is the same flat 2 by 2 canvas; only the frame count matters here.
    bool ComposeFrame(int, Pixel* canvas, int) override {
      std::fill_n(canvas, 4, MakePixel(10, 20, 30));
      return true;
    }
    std::unique_ptr<FrameSequence> Clone() const override { return std::make_unique<TwoFrames>(); }
  };
  Image image = *Image::Create(2, 2, 24, MakePixel(10, 20, 30));
  image.SetFrames(std::make_unique<TwoFrames>());
  image.SetColour(Described(ChannelSwappingProfile()));
  // The swapping profile would change these pixels, so false here means that having frames alone
  // stops the conversion.
  EXPECT_FALSE(ConvertImageColours(image, nullptr));
}

}  // namespace
}  // namespace vexlor
