/*
 * Checks ResampleScaledPart, which scales an Image to a given size but returns only a rectangle of
 * that scaled image, and VisiblePartCache, which renders the part a DrawPlan shows. Parts are
 * compared with crops of the whole scaled image, with flat colours and with the general resizer.
 * With alpha, output is premultiplied. The cache keeps its result until the plan's part changes or
 * Clear is called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/resample.h"
#include "support/fixtures.h"
#include "view/visible_part.h"

namespace vexlor {
namespace {

using testing::MakeGradientImage;
using testing::MakePhotoLikeImage;

// Scales the whole image through the part function as a reference for crops; on failure the test
// is marked and the vector is returned anyway.
std::vector<Pixel> Whole(const Image& image, int w, int h) {
  std::vector<Pixel> out;
  EXPECT_TRUE(ResampleScaledPart(image, w, h, ScaledRect{0, 0, w, h}, out));
  return out;
}

TEST(VisiblePart, OneToOneGivesTheImagePixels) {
  // At the same size the resampler must pass the pixels through unchanged.
  const Image image = MakeGradientImage(31, 17, 24);
  const std::vector<Pixel> out = Whole(image, 31, 17);
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 31; ++x) ASSERT_EQ(out[std::size_t(y * 31 + x)], image.Row(y)[x]);
  }
}

// Scrolling shows parts of one scaled image: every part must equal the same crop of the whole,
// whether the axis shrinks or grows, so that no seam or shift appears while panning.
TEST(VisiblePart, PartsAreCropsOfTheWholeScaledImage) {
  const Image image = MakePhotoLikeImage(100, 60, 7);
  struct Size {
    int w, h;
  };
  // Sizes below and above 100 x 60, one growing in width while shrinking in height, and the
  // identity.
  for (const Size scaled : {Size{37, 23}, Size{173, 101}, Size{250, 41}, Size{100, 60}}) {
    const std::vector<Pixel> whole = Whole(image, scaled.w, scaled.h);
    // A corner part, an inner part and one touching the far edges.
    for (const ScaledRect part : {ScaledRect{0, 0, 5, 3}, ScaledRect{3, 2, 11, 7},
                                  ScaledRect{scaled.w - 9, scaled.h - 4, 9, 4}}) {
      std::vector<Pixel> out;
      ASSERT_TRUE(ResampleScaledPart(image, scaled.w, scaled.h, part, out));
      for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
          // Row y of the part is row part.y + y of the whole, offset by part.x.
          ASSERT_EQ(out[std::size_t(y * part.width + x)],
                    whole[std::size_t((part.y + y) * scaled.w + part.x + x)])
              << scaled.w << "x" << scaled.h << " at " << x << "," << y;
        }
      }
    }
  }
}

// Also at the ends of the byte range, where rounding must neither overflow nor go below zero,
// and with alpha, where the result is premultiplied.
TEST(VisiblePart, FlatColourStaysFlatWhenShrunkOrEnlarged) {
  struct Case {
    int depth;
    Pixel colour;
    Pixel shown;
  };
  // For alpha 51 the shown colour is the colour times 51 / 255: 200 -> 40, 100 -> 20, 50 -> 10;
  // alpha 0 zeroes the colour.
  for (const Case c : {Case{24, MakePixel(200, 100, 50), MakePixel(200, 100, 50)},
                       Case{24, MakePixel(255, 255, 255), MakePixel(255, 255, 255)},
                       Case{24, MakePixel(0, 0, 0), MakePixel(0, 0, 0)},
                       Case{32, MakePixel(255, 255, 255, 255), MakePixel(255, 255, 255, 255)},
                       Case{32, MakePixel(200, 100, 50, 51), MakePixel(40, 20, 10, 51)},
                       Case{32, MakePixel(255, 0, 255, 0), MakePixel(0, 0, 0, 0)}}) {
    std::optional<Image> flat = Image::Create(40, 30, c.depth, c.colour);
    ASSERT_TRUE(flat);
    // One shrink and one enlargement of the 40 x 30 image.
    for (const auto& [w, h] : {std::pair{13, 7}, std::pair{97, 89}}) {
      for (const Pixel p : Whole(*flat, w, h)) {
        ASSERT_EQ(p, c.shown) << std::hex << c.colour << " at " << std::dec << w << "x" << h;
      }
    }
  }
}

TEST(VisiblePart, AgreesWithTheImageResizer) {
  const Image image = MakePhotoLikeImage(120, 90, 3);
  for (const auto& [w, h] : {std::pair{50, 37}, std::pair{300, 211}}) {
    // The resizer changes the image it is given, so it works on a copy.
    std::optional<Image> resized = image.Copy();
    ASSERT_TRUE(resized);
    ASSERT_TRUE(ResizeImage(*resized, w, h));
    const std::vector<Pixel> out = Whole(image, w, h);
    std::optional<Image> mine = Image::Create(w, h, 24, 0);
    std::copy(out.begin(), out.end(), mine->Pixels());
    // Allowed gap: a mean under one level and no channel off by more than 8.
    EXPECT_LE(testing::MeanChannelDifference(*mine, *resized), 1.0);
    EXPECT_LE(testing::MaxChannelDifference(*mine, *resized), 8);
  }
}

TEST(VisiblePart, TransparentPixelsDoNotTintTheirNeighbours) {
  std::optional<Image> image = Image::Create(2, 1, 32, 0);
  ASSERT_TRUE(image);
  image->Row(0)[0] = MakePixel(255, 0, 0, 0);  // invisible red
  image->Row(0)[1] = MakePixel(0, 0, 255, 255);
  // Half covered by opaque blue: premultiplied, blue equals alpha and no red leaks in.
  const std::vector<Pixel> out = Whole(*image, 1, 1);
  EXPECT_EQ(PixelRed(out[0]), 0u);
  EXPECT_NEAR(int(PixelAlpha(out[0])), 128, 1);
  EXPECT_EQ(PixelBlue(out[0]), PixelAlpha(out[0]));
}

TEST(VisiblePart, OneToOneWithAlphaGivesPremultipliedPixels) {
  std::optional<Image> image = Image::Create(3, 1, 32, 0);
  ASSERT_TRUE(image);
  image->Row(0)[0] = MakePixel(200, 100, 50, 255);
  image->Row(0)[1] = MakePixel(200, 100, 50, 51);
  image->Row(0)[2] = MakePixel(255, 255, 255, 0);
  const std::vector<Pixel> out = Whole(*image, 3, 1);
  EXPECT_EQ(out[0], MakePixel(200, 100, 50, 255));
  EXPECT_EQ(out[1], MakePixel(40, 20, 10, 51));
  EXPECT_EQ(out[2], MakePixel(0, 0, 0, 0));
}

TEST(VisiblePart, RefusesPartsOutsideTheScaledImage) {
  const Image image = MakeGradientImage(10, 10, 24);
  std::vector<Pixel> out;
  // Refused: a part past the right edge (15 + 6 > 20), a negative x, an empty part, a zero scaled
  // width and an empty image.
  EXPECT_FALSE(ResampleScaledPart(image, 20, 20, ScaledRect{15, 0, 6, 5}, out));
  EXPECT_FALSE(ResampleScaledPart(image, 20, 20, ScaledRect{-1, 0, 5, 5}, out));
  EXPECT_FALSE(ResampleScaledPart(image, 20, 20, ScaledRect{0, 0, 0, 5}, out));
  EXPECT_FALSE(ResampleScaledPart(image, 0, 20, ScaledRect{0, 0, 1, 1}, out));
  EXPECT_FALSE(ResampleScaledPart(Image(), 20, 20, ScaledRect{0, 0, 1, 1}, out));
}

// Builds a drawable plan by hand; left and top place the scaled image against the destination,
// like negated scroll offsets.
DrawPlan PlanFor(int scaledW, int scaledH, ViewRect destination, int left, int top) {
  DrawPlan plan;
  plan.drawImage = true;
  plan.scaledWidth = scaledW;
  plan.scaledHeight = scaledH;
  plan.imageLeft = left;
  plan.imageTop = top;
  plan.destination = destination;
  return plan;
}

TEST(VisiblePartCache, ReusesTheLastResultUntilTheViewChanges) {
  Image image = MakeGradientImage(64, 64, 24);
  VisiblePartCache cache;
  const DrawPlan plan = PlanFor(32, 32, ViewRect{0, 0, 16, 16}, -4, -4);
  // A 16 x 16 destination gives 256 pixels.
  const std::vector<Pixel>* first = cache.Render(image, plan);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->size(), 256u);
  const Pixel before = (*first)[0];

  // Changed in place behind the cache's back: the cached pixels are what a repaint shows.
  for (std::size_t i = 0; i < image.PixelCount(); ++i) image.Pixels()[i] = MakePixel(1, 2, 3);
  EXPECT_EQ((*cache.Render(image, plan))[0], before);

  // A scroll (another visible part) resamples.
  EXPECT_EQ((*cache.Render(image, PlanFor(32, 32, ViewRect{0, 0, 16, 16}, -5, -4)))[0],
            MakePixel(1, 2, 3));
  // Clear drops the kept part, so the same plan is resampled from the changed pixels.
  cache.Clear();
  EXPECT_EQ((*cache.Render(image, plan))[0], MakePixel(1, 2, 3));
}

TEST(VisiblePartCache, NothingToDrawGivesNull) {
  const Image image = MakeGradientImage(8, 8, 24);
  VisiblePartCache cache;
  // A default plan does not draw, so the cache gives null rather than a buffer.
  EXPECT_EQ(cache.Render(image, DrawPlan{}), nullptr);
}

}  // namespace
}  // namespace vexlor
