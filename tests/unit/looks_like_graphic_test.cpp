#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "imaging/image_ops.h"
#include "imaging/looks_like_graphic.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::MakePhotoLikeImage;

// Gives the pixels of row y from x to x + 5 one colour, so that a sample at (x, y) is equal.
void Flatten(Image& image, int x, int y) {
  for (int i = 0; i <= 5; ++i) WritePixel(image, x + i, y, MakePixel(30, 60, unsigned(y)));
}

TEST(LooksLikeGraphic, SmallImagesAlwaysDo) {
  for (auto [w, h] : {std::pair{48, 48}, {1, 1}, {10, 48}, {48, 3}}) {
    EXPECT_TRUE(LooksLikeGraphic(MakePhotoLikeImage(w, h))) << w << "x" << h;
  }
  EXPECT_FALSE(LooksLikeGraphic(MakePhotoLikeImage(49, 48)));
  EXPECT_FALSE(LooksLikeGraphic(MakePhotoLikeImage(48, 49)));
}

TEST(LooksLikeGraphic, FlatScreenshotsDoPhotographsDoNot) {
  EXPECT_FALSE(LooksLikeGraphic(MakePhotoLikeImage(640, 480)));
  EXPECT_FALSE(LooksLikeGraphic(MakePhotoLikeImage(1200, 50, 7)));

  // A window: a flat background, a title bar and a few lines of "text".
  Image screenshot = *Image::Create(800, 600, 24, MakePixel(240, 240, 240));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 800; ++x) WritePixel(screenshot, x, y, MakePixel(40, 80, 160));
  }
  for (int line = 0; line < 20; ++line) {
    for (int x = 40; x < 700; x += 3) WritePixel(screenshot, x, 60 + line * 25, MakePixel(0, 0, 0));
  }
  EXPECT_TRUE(LooksLikeGraphic(screenshot));

  // Alpha is not compared: one colour whose alpha changes along every row.
  Image fading = *Image::Create(100, 100, 32, 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) WritePixel(fading, x, y, MakePixel(9, 9, 9, unsigned(x * 2)));
  }
  EXPECT_TRUE(LooksLikeGraphic(fading));
}

TEST(LooksLikeGraphic, SevenEqualSamplesOfTwentyAreEnough) {
  // On a 100 x 100 image the samples above row 19 are those of j = 0, 1, 2, 18, 19; j = 3 and
  // j = 17 sit at (82, 26) and (18, 26).
  struct Case {
    std::vector<std::pair<int, int>> extra;
    bool graphic;
  };
  const Case cases[] = {{{}, false}, {{{82, 26}}, false}, {{{82, 26}, {18, 26}}, true}};
  for (const Case& c : cases) {
    Image image = MakePhotoLikeImage(100, 100, 3);
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 100; x += 6) Flatten(image, x, y);
    }
    for (auto [x, y] : c.extra) Flatten(image, x, y);
    EXPECT_EQ(LooksLikeGraphic(image), c.graphic) << c.extra.size();
  }
}

}  // namespace
}  // namespace vexlor
