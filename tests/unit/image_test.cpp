/*
 * Checks that Image::Create fills new images, forces alpha to 255 at 24 bits and refuses bad sizes
 * and depths, that DrawImageCopy copies all four channels and clips to the destination, and what
 * CompositeOverWhite gives for several alpha values.
 */
#include <gtest/gtest.h>

#include "imaging/image.h"
#include "imaging/image_ops.h"

namespace vexlor {
namespace {

TEST(Image, CreateFillsAndForcesOpaqueAt24Bits) {
  auto image = Image::Create(3, 2, 24, MakePixel(10, 20, 30, 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  // Alpha 0 was asked for, but a 24-bit image reads back 255.
  EXPECT_EQ(*ReadPixel(*image, 2, 1), MakePixel(10, 20, 30, 255));
  auto transparent = Image::Create(3, 2, 32, 0);
  ASSERT_TRUE(transparent);
  EXPECT_EQ(*ReadPixel(*transparent, 0, 0), 0u);
}

TEST(Image, RefusesHostileSizes) {
  EXPECT_FALSE(Image::Create(0, 5, 24, 0));
  EXPECT_FALSE(Image::Create(-1, 5, 24, 0));
  EXPECT_FALSE(Image::Create(1 << 16, 1 << 14, 32, 0));  // 2^30 pixels
  // Depth 16 is refused even at a small size.
  EXPECT_FALSE(Image::Create(4, 4, 16, 0));
}

TEST(Image, DrawCopyKeepsAllFourChannelsAndClips) {
  auto dst = Image::Create(4, 4, 32, MakePixel(1, 2, 3, 4));
  auto src = Image::Create(3, 3, 32, MakePixel(200, 100, 50, 7));
  ASSERT_TRUE(dst && src);
  // Placed at (2, -1), the 3 x 3 source covers destination columns 2 and 3 and rows 0 and 1; the
  // rest is clipped.
  DrawImageCopy(*dst, *src, 2, -1);
  EXPECT_EQ(*ReadPixel(*dst, 2, 0), MakePixel(200, 100, 50, 7));
  EXPECT_EQ(*ReadPixel(*dst, 3, 1), MakePixel(200, 100, 50, 7));
  EXPECT_EQ(*ReadPixel(*dst, 1, 0), MakePixel(1, 2, 3, 4));
  EXPECT_EQ(*ReadPixel(*dst, 2, 2), MakePixel(1, 2, 3, 4));
  // Column 4 is outside a 4-wide image, so there is no pixel.
  EXPECT_FALSE(ReadPixel(*dst, 4, 0));
}

TEST(Image, CompositeOverWhite) {
  EXPECT_EQ(CompositeOverWhite(MakePixel(0, 0, 0, 0)), MakePixel(255, 255, 255));
  EXPECT_EQ(CompositeOverWhite(MakePixel(0, 100, 200, 255)), MakePixel(0, 100, 200));
  // Alpha 128 leaves 127/255 of the white: 255 * 127 / 255 = 127.
  EXPECT_EQ(CompositeOverWhite(MakePixel(0, 0, 0, 128)), MakePixel(127, 127, 127));
}

}  // namespace
}  // namespace vexlor
