/*
 * Checks the clipboard image helpers: which offered types count as images, which offered type is
 * read, how encoded bytes become an Image, and at which depth that image is pasted. The round
 * trips go through the project's own PNG and BMP encoders on fixture gradients, so each decode can
 * be compared with a known source.
 */
#include "imaging/clipboard_image.h"

#include <gtest/gtest.h>

#include "imaging/encoders/encoders.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::MakeGradientImage;
using testing::MaxChannelDifference;

TEST(ClipboardImage, OurTypesAreRecognisedInAnyCase) {
  EXPECT_TRUE(IsClipboardImageType("image/png"));
  EXPECT_TRUE(IsClipboardImageType("IMAGE/JPEG"));
  EXPECT_TRUE(IsClipboardImageType("image/bmp"));
  EXPECT_FALSE(IsClipboardImageType("image/gif"));
  EXPECT_FALSE(IsClipboardImageType("text/plain"));
  EXPECT_FALSE(IsClipboardImageType(""));
}

TEST(ClipboardImage, TheFirstOfferedTypeOfOursIsRead) {
  // The answer is 1, not 2: the first of our types in offer order wins, so a BMP offered before a
  // PNG is the one read.
  EXPECT_EQ(FirstClipboardImageType({"TARGETS", "image/bmp", "image/png"}), 1u);
  EXPECT_EQ(FirstClipboardImageType({"image/png", "image/bmp"}), 0u);
  // An offer with none of our types gives an empty optional, which is distinct from index 0.
  EXPECT_FALSE(FirstClipboardImageType({"TARGETS", "text/plain", "UTF8_STRING"}));
  EXPECT_FALSE(FirstClipboardImageType({}));
}

TEST(ClipboardImage, AnImageWithAlphaIsPastedAt32Bits) {
  const Image source = MakeGradientImage(10, 6, 32);
  const EncodedBytes png = EncodePng(source, 32).value();
  std::optional<Image> image = DecodeClipboardImage(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(ClipboardImageDepth(*image), 32);
  EXPECT_EQ(MaxChannelDifference(*image, source), 0);
}

TEST(ClipboardImage, AnOpaqueImageIsPastedAt24Bits) {
  const EncodedBytes bmp = EncodeBmp(MakeGradientImage(10, 6, 24), 24).value();
  std::optional<Image> image = DecodeClipboardImage(bmp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 24);
  EXPECT_EQ(ClipboardImageDepth(*image), 24);
}

TEST(ClipboardImage, AlphaThatIsZeroEverywhereBecomesOpaque) {
  std::optional<Image> clear = Image::Create(4, 3, 32, MakePixel(10, 20, 30, 0));
  ASSERT_TRUE(clear);
  const EncodedBytes png = EncodePng(*clear, 32).value();
  std::optional<Image> image = DecodeClipboardImage(png);
  ASSERT_TRUE(image);
  // An alpha of zero on every pixel is treated as no alpha at all. Pixel 5 of the 4 by 3 fill
  // comes back with its colour intact and alpha 255.
  EXPECT_EQ(image->Pixels()[5], MakePixel(10, 20, 30, 255));
}

TEST(ClipboardImage, BytesThatAreNoImageGiveNone) {
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(DecodeClipboardImage(text));
  // Plain text and zero bytes are both refused, rather than decoding to an empty image.
  EXPECT_FALSE(DecodeClipboardImage(ByteSpan()));
}

}  // namespace
}  // namespace vexlor
