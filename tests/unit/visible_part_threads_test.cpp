#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vexlor
