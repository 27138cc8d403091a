#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/fixtures.h"
#include "view/visible_part.h"

namespace vexlor {
namespace {

// A big part is shared between two threads; each row must come out as when it is made alone.
TEST(VisiblePart, ABigPartEqualsItsRowsMadeOneByOne) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    Image image = testing::MakePhotoLikeImage(800, 600, 5);
    if (alpha) {
      image.SetDepth(32);
      for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
          image.Row(y)[x] = (image.Row(y)[x] & 0x00FFFFFFu) | (Pixel((x + y) & 0xFF) << 24);
        }
      }
    }
    const ScaledRect part{20, 10, 560, 400};  // of the image shown at 600 x 450
    std::vector<Pixel> whole;
    ASSERT_TRUE(ResampleScaledPart(image, 600, 450, part, whole));
    ASSERT_EQ(whole.size(), std::size_t(part.width) * std::size_t(part.height));
    std::vector<Pixel> row;
    for (int y = 0; y < part.height; ++y) {
      ASSERT_TRUE(
          ResampleScaledPart(image, 600, 450, ScaledRect{part.x, part.y + y, part.width, 1}, row));
      ASSERT_TRUE(
          std::equal(row.begin(), row.end(), whole.begin() + std::ptrdiff_t(y) * part.width))
          << "row " << y;
    }
  }
}

DrawPlan FittedPlan(int scaledWidth, int scaledHeight) {
  DrawPlan plan;
  plan.drawImage = true;
  plan.scaledWidth = scaledWidth;
  plan.scaledHeight = scaledHeight;
  plan.destination = ViewRect{0, 0, scaledWidth, scaledHeight};
  return plan;
}

// A part made ahead on its own thread is the part a paint would make, and the paint of the same
// part then takes it as made: changed pixels show only once the cache is cleared.
TEST(VisiblePart, APartMadeAheadIsTheOneThePaintReuses) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    Image image = testing::MakePhotoLikeImage(700, 525, 9);
    if (alpha) image.SetDepth(32);
    const DrawPlan plan = FittedPlan(613, 460);
    std::vector<Pixel> expected;
    ASSERT_TRUE(ResampleScaledPart(image, 613, 460, VisibleScaledRect(plan), expected));

    VisiblePartCache cache;
    cache.RenderAhead(image, plan);
    cache.Settle();
    std::fill_n(image.Row(0), image.Width(), MakePixel(1, 2, 3));
    const std::vector<Pixel>* drawn = cache.Render(image, plan);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(*drawn, expected);

    cache.Clear();
    drawn = cache.Render(image, plan);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(*drawn, expected);
  }
}

// A paint of another part than the one made ahead (a resize came first) makes its own, and a
// clear while a part is being made waits for it and keeps nothing.
TEST(VisiblePart, APartMadeAheadForAnotherPlanIsNotShown) {
  const Image image = testing::MakePhotoLikeImage(700, 525, 4);
  VisiblePartCache cache;
  cache.RenderAhead(image, FittedPlan(613, 460));
  const DrawPlan resized = FittedPlan(500, 375);
  std::vector<Pixel> expected;
  ASSERT_TRUE(ResampleScaledPart(image, 500, 375, VisibleScaledRect(resized), expected));
  const std::vector<Pixel>* drawn = cache.Render(image, resized);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(*drawn, expected);

  cache.RenderAhead(image, FittedPlan(613, 460));
  cache.Clear();
  drawn = cache.Render(image, resized);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(*drawn, expected);
}

}  // namespace
}  // namespace vexlor
