/*
 * Tests ResamplePixels, which scales a buffer of 32-bit pixels to a new size, and the Image
 * wrappers ResizeImage and ResizedCopy built on it. Shrinking is checked against reference models
 * computed here: an exact area average and exact block means. Enlarging is checked by properties:
 * flat colours stay flat, gradients stay monotonic and their ends are unchanged. The alpha flag
 * chooses between weighting colour by alpha, so transparent pixels give no colour to their
 * neighbours, and ignoring alpha, where every output is made opaque. Further cases cover tiny and
 * very long sizes, rejected arguments, and a big output made by two threads matching rows made one
 * at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/image_ops.h"
#include "imaging/resample.h"

namespace vexlor {
namespace {

struct Size {
  int w;
  int h;
};

std::vector<Pixel> Resample(const std::vector<Pixel>& src, Size from, Size to, bool alpha) {
  // The destination is prefilled with a marker value, so any pixel the resampler leaves unwritten
  // shows up as a mismatch; a failed call is recorded as a failure without stopping the test.
  std::vector<Pixel> dst(std::size_t(to.w) * to.h, 0x12345678u);
  EXPECT_TRUE(ResamplePixels(src.data(), from.w, from.h, dst.data(), to.w, to.h, alpha));
  return dst;
}

std::vector<Pixel> RandomPixels(Size size, unsigned seed, bool opaque) {
  std::mt19937 random(seed);
  std::vector<Pixel> pixels(std::size_t(size.w) * size.h);
  // With opaque false the alpha byte is random too.
  for (Pixel& p : pixels) p = Pixel(random()) | (opaque ? 0xFF000000u : 0u);
  return pixels;
}

// Channel 0 is the lowest byte; channel 2 is compared below with PixelRed.
unsigned Channel(Pixel p, int c) { return (p >> (8 * c)) & 0xFF; }

// The exact area average of one channel over the source rectangle each output pixel covers.
double AreaAverage(const std::vector<Pixel>& src, Size from, Size to, int x, int y, int c) {
  // The share of source cell [j, j + 1) that lies inside the span [i * n / m, (i + 1) * n / m)
  // covered by output cell i; for example 1000 to 333 gives output 0 the span [0, 3.003), so
  // source cells 0 to 3 get weights 1, 1, 1 and about 0.003.
  const auto coverage = [](int n, int m, int i, int j) {
    const double lo = double(i) * n / m;
    const double hi = double(i + 1) * n / m;
    return std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, double(j)));
  };
  double sum = 0.0;
  for (int sy = 0; sy < from.h; ++sy) {
    const double wy = coverage(from.h, to.h, y, sy);
    if (wy == 0.0) continue;
    for (int sx = 0; sx < from.w; ++sx) {
      const double wx = coverage(from.w, to.w, x, sx);
      if (wx != 0.0) sum += wx * wy * Channel(src[std::size_t(sy) * from.w + sx], c);
    }
  }
  // Dividing by the span per axis, n / m, turns the weighted sum into a mean; for 10 to 5 every
  // weight is 1 or 0 and the span is 2, so the result is the plain mean of a 2 x 2 block.
  return sum / (double(from.w) / to.w) / (double(from.h) / to.h);
}

TEST(Resample, UniformColourStaysExact) {
  const Size cases[][2] = {{{7, 5}, {3, 2}}, {{3, 2}, {11, 9}},    {{10, 3}, {4, 8}},
                           {{1, 1}, {5, 3}}, {{10000, 1}, {1, 1}}, {{50, 40}, {1, 1}},
                           {{4, 4}, {4, 9}}, {{300, 2}, {7, 2}}};
  const Pixel colours[] = {MakePixel(0, 0, 0), MakePixel(255, 255, 255), MakePixel(1, 254, 77),
                           MakePixel(200, 100, 50, 128), MakePixel(9, 131, 250, 64)};
  for (const auto& c : cases) {
    for (Pixel colour : colours) {
      SCOPED_TRACE(::testing::Message() << c[0].w << "x" << c[0].h << " -> " << c[1].w << "x"
                                        << c[1].h << " colour " << std::hex << colour);
      const std::vector<Pixel> src(std::size_t(c[0].w) * c[0].h, colour);
      // Without alpha the output is forced opaque, so the expected value gets alpha 255; with
      // alpha the colour, alpha included, must come back unchanged.
      for (Pixel p : Resample(src, c[0], c[1], false)) ASSERT_EQ(p, colour | 0xFF000000u);
      for (Pixel p : Resample(src, c[0], c[1], true)) ASSERT_EQ(p, colour);
    }
  }
}

TEST(Resample, OpaqueColoursSurviveTheAlphaPath) {
  std::vector<Pixel> src;
  for (unsigned v = 0; v < 256; ++v) src.push_back(MakePixel(v, 255 - v, v / 2));
  std::vector<Pixel> blocks;  // each colour as a 2 x 2 block, shrunk back to one pixel
  for (int y = 0; y < 2; ++y)
    for (Pixel p : src) blocks.insert(blocks.end(), {p, p});
  // At alpha 255 the alpha path must give back the exact colours, with no rounding drift from
  // weighting by alpha.
  const auto out = Resample(blocks, {512, 2}, {256, 1}, true);
  for (std::size_t i = 0; i < src.size(); ++i) EXPECT_EQ(out[i], src[i]) << i;
}

TEST(Resample, ShrinkingByTwoIsTheMeanOfEachBlock) {
  const Size from{10, 8};
  const std::vector<Pixel> src = RandomPixels(from, 1, true);
  const auto out = Resample(src, from, {5, 4}, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      for (int c = 0; c < 3; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += Channel(src[std::size_t(2 * y + dy) * from.w + 2 * x + dx], c);
        // The mean is rounded half up: a block sum of 5 gives 1 (1.25) and a sum of 6 gives 2
        // (1.5).
        EXPECT_EQ(Channel(out[std::size_t(y) * 5 + x], c), (sum + 2) / 4) << x << "," << y;
      }
      EXPECT_EQ(PixelAlpha(out[std::size_t(y) * 5 + x]), 255u);
    }
  }
}

// Covers ratios below and above the point where the fixed-point path hands over to the float
// path (a factor of 64), and both axes shrunk by different amounts.
TEST(Resample, ShrinkingAveragesTheCoveredArea) {
  const Size cases[][2] = {{{37, 23}, {10, 7}}, {{64, 9}, {63, 4}}, {{93, 5}, {3, 5}},
                           {{99, 2}, {2, 1}},   {{7, 200}, {3, 5}}, {{1000, 3}, {333, 2}},
                           {{191, 3}, {3, 1}},  {{5, 700}, {2, 7}}, {{260, 130}, {2, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c[0].w << "x" << c[0].h << " -> " << c[1].w << "x" << c[1].h);
    const std::vector<Pixel> src = RandomPixels(c[0], 5, true);
    const auto out = Resample(src, c[0], c[1], false);
    for (int y = 0; y < c[1].h; ++y)
      for (int x = 0; x < c[1].w; ++x)
        for (int c3 = 0; c3 < 3; ++c3)
          ASSERT_NEAR(Channel(out[std::size_t(y) * c[1].w + x], c3),
                      AreaAverage(src, c[0], c[1], x, y, c3), 1.0)
              << x << "," << y << " channel " << c3;
  }
}

// One-pixel stripes shrunk by a non-integer factor: no output may be a pure stripe value, as a
// point sampler would give; each is the exact share of white its area covers. An area of just
// over 3 pixels holds 1 or 2 white ones, so the outputs keep within 1/3 of full scale of grey.
TEST(Resample, FineStripesBecomeTheirCoveredShareOfGrey) {
  const Size from{1000, 4};
  const Size to{333, 4};
  std::vector<Pixel> src(std::size_t(from.w) * from.h);
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x)
      src[std::size_t(y) * from.w + x] = x % 2 ? MakePixel(255, 255, 255) : MakePixel(0, 0, 0);
  for (bool alpha : {false, true}) {
    const auto out = Resample(src, from, to, alpha);
    for (int x = 0; x < to.w; ++x) {
      // Reads row 1; every row is the same because the stripes run down the whole image.
      const unsigned grey = PixelRed(out[std::size_t(to.w) + x]);
      EXPECT_NEAR(grey, AreaAverage(src, from, to, x, 1, 2), 1.0) << x;
      EXPECT_LE(std::abs(2 * int(grey) - 255), 86) << x;
    }
  }
  // Two pixels per output: every output is exactly mid-grey.
  for (Pixel p : Resample(src, from, {500, 4}, false)) EXPECT_EQ(PixelRed(p), 128u);
}

TEST(Resample, TransparentPixelsDoNotDarkenTheirNeighbours) {
  const Pixel red = MakePixel(255, 0, 0);
  const std::vector<Pixel> src = {0, red, red, 0};  // transparent black around opaque red
  // Each output covers one transparent and one red pixel: weighting by alpha leaves the colour
  // pure red, and the alpha is 255 / 2 = 127.5, about 128.
  const auto shrunk = Resample(src, {4, 1}, {2, 1}, true);
  for (Pixel p : shrunk) {
    EXPECT_EQ(p & 0x00FFFFFFu, red & 0x00FFFFFFu);
    EXPECT_NEAR(PixelAlpha(p), 128, 1);
  }
  // Blended pixels at the edges may have any alpha, but any visible one must still be pure red.
  for (Pixel p : Resample(src, {4, 1}, {13, 3}, true)) {
    if (PixelAlpha(p) > 0) {
      EXPECT_EQ(p & 0x00FFFFFFu, red & 0x00FFFFFFu);
    }
  }
  // All four pixels: alpha (0 + 255 + 255 + 0) / 4 = 127.5 gives exactly 128, and the colour is
  // still red.
  for (Pixel p : Resample(src, {4, 1}, {1, 1}, true)) EXPECT_EQ(p, MakePixel(255, 0, 0, 128));
  // Without alpha the black counts as a colour.
  for (Pixel p : Resample(src, {4, 1}, {2, 1}, false)) EXPECT_EQ(p, MakePixel(128, 0, 0));
}

TEST(Resample, EnlargingKeepsAGradientMonotonicAndItsEnds) {
  for (const auto& [from, to] : {std::pair{5, 17}, std::pair{16, 100}, std::pair{2, 3}}) {
    std::vector<Pixel> src;
    for (int x = 0; x < from; ++x) {
      // Red rises from 40 to 220 and green falls from 215 to 35; for from = 5 the reds are 40, 85,
      // 130, 175 and 220.
      const unsigned v = 40 + unsigned(x * 180 / (from - 1));
      src.push_back(MakePixel(v, 255 - v, v, 255));
    }
    const auto out = Resample(src, {from, 1}, {to, 1}, true);
    // The first and last outputs must equal the first and last source pixels exactly.
    EXPECT_EQ(out.front(), src.front());
    EXPECT_EQ(out.back(), src.back());
    for (int x = 1; x < to; ++x) {
      EXPECT_GE(PixelRed(out[x]), PixelRed(out[x - 1])) << x;
      EXPECT_LE(PixelGreen(out[x]), PixelGreen(out[x - 1])) << x;
    }
    // The same along the other axis.
    const auto tall = Resample(src, {1, from}, {3, to}, false);
    // Only column 0 of each row is checked; 3 * y is the index where row y starts.
    for (int y = 1; y < to; ++y) EXPECT_GE(PixelRed(tall[3 * y]), PixelRed(tall[3 * (y - 1)]));
  }
}

TEST(Resample, EnlargingAnEdgeStaysInRange) {
  const std::vector<Pixel> src = {MakePixel(0, 0, 0), MakePixel(0, 0, 0), MakePixel(255, 255, 255),
                                  MakePixel(255, 255, 255)};
  const auto out = Resample(src, {4, 1}, {40, 1}, false);
  EXPECT_EQ(out.front(), MakePixel(0, 0, 0));
  EXPECT_EQ(out.back(), MakePixel(255, 255, 255));
  // Every source pixel is grey, so every output must be too; red and blue differing would mean the
  // channels were computed or clamped differently.
  for (Pixel p : out) EXPECT_EQ(PixelRed(p), PixelBlue(p));
}

TEST(Resample, OneAxisEnlargedWhileTheOtherShrinks) {
  // Colour varies with x only: the columns stay constant and follow the area average.
  const Size from{40, 3};
  std::vector<Pixel> src;
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x) src.push_back(MakePixel(x * 6, 0, 255 - x * 6));
  const Size to{7, 25};
  const auto out = Resample(src, from, to, false);
  for (int x = 0; x < to.w; ++x) {
    EXPECT_NEAR(PixelRed(out[x]), AreaAverage(src, from, to, x, 0, 2), 1.0);
    // With x fixed every row must be the same, since the rows of the source are.
    for (int y = 1; y < to.h; ++y) EXPECT_EQ(out[std::size_t(y) * to.w + x], out[x]);
  }
  // And the transpose: shrink the rows, enlarge the columns.
  std::vector<Pixel> transposed;
  for (int x = 0; x < from.w; ++x)
    for (int y = 0; y < from.h; ++y) transposed.push_back(src[std::size_t(y) * from.w + x]);
  // out2 is 25 wide and 7 tall; its row y must equal the constant value of column y of out, so
  // both axes follow the same rule.
  const auto out2 = Resample(transposed, {from.h, from.w}, {to.h, to.w}, false);
  for (int y = 0; y < to.w; ++y)
    for (int x = 0; x < to.h; ++x) EXPECT_EQ(out2[std::size_t(y) * to.h + x], out[y]);
}

TEST(Resample, TinyAndExtremeSizes) {
  const Pixel c = MakePixel(10, 20, 30, 40);
  EXPECT_EQ(Resample({c}, {1, 1}, {1, 1}, true), std::vector<Pixel>{c});
  EXPECT_EQ(Resample({c}, {1, 1}, {3, 2}, true), std::vector<Pixel>(6, c));
  // Two identical pixels average to the colour itself, made opaque because alpha is off.
  EXPECT_EQ(Resample({c, c}, {1, 2}, {1, 1}, false), std::vector<Pixel>{c | 0xFF000000u});

  // 10000 x 1 and 1 x 10000 to a single pixel: the mean of every pixel.
  const std::vector<Pixel> line = RandomPixels({10000, 1}, 9, true);
  for (Size from : {Size{10000, 1}, Size{1, 10000}}) {
    const auto out = Resample(line, from, {1, 1}, false);
    for (int ch = 0; ch < 3; ++ch) {
      double sum = 0;
      for (Pixel p : line) sum += Channel(p, ch);
      // The expected value is the plain mean of all 10000 pixels, within 1.
      EXPECT_NEAR(Channel(out[0], ch), sum / line.size(), 1.0);
    }
  }
  // And back up to a long line: every output is the one colour.
  for (Pixel p : Resample({c}, {1, 1}, {10000, 1}, true)) ASSERT_EQ(p, c);
}

TEST(Resample, RefusesBadArguments) {
  Pixel one = 0;
  // Null buffers and a zero or negative size are rejected.
  EXPECT_FALSE(ResamplePixels(nullptr, 1, 1, &one, 1, 1, false));
  EXPECT_FALSE(ResamplePixels(&one, 1, 1, nullptr, 1, 1, false));
  EXPECT_FALSE(ResamplePixels(&one, 0, 1, &one, 1, 1, false));
  EXPECT_FALSE(ResamplePixels(&one, 1, 1, &one, 1, -3, false));
}

// Big outputs are made by two threads; each row must come out as if made alone.
TEST(Resample, RowsOfABigOutputMatchTheRowsMadeAlone) {
  const Size from{1500, 1000};
  const Size to{1100, 1000};
  const std::vector<Pixel> src = RandomPixels(from, 3, false);
  // The heights match, so each output row depends only on the source row with the same index,
  // which lets a resample of that one row serve as the reference.
  const auto out = Resample(src, from, to, true);
  // Rows at both ends and around the middle of the output.
  for (int y : {0, 1, 499, 500, 501, 999}) {
    const std::vector<Pixel> row(src.begin() + std::ptrdiff_t(y) * from.w,
                                 src.begin() + std::ptrdiff_t(y + 1) * from.w);
    const auto alone = Resample(row, {from.w, 1}, {to.w, 1}, true);
    ASSERT_TRUE(std::equal(alone.begin(), alone.end(), out.begin() + std::ptrdiff_t(y) * to.w))
        << "row " << y;
  }
}

TEST(ResizeImage, ResizesInPlaceAndKeepsTheDepth) {
  for (int depth : {24, 32}) {
    auto image = Image::Create(8, 6, depth, MakePixel(90, 80, 70, 60));
    ASSERT_TRUE(image);
    // 3 x 13 shrinks one axis and enlarges the other.
    ASSERT_TRUE(ResizeImage(*image, 3, 13));
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 13);
    EXPECT_EQ(image->Depth(), depth);
    // A 24-bit image reads back with alpha 255; a 32-bit one keeps its alpha of 60.
    EXPECT_EQ(*ReadPixel(*image, 2, 12), MakePixel(90, 80, 70, depth == 32 ? 60 : 255));
  }
}

TEST(ResizedCopy, LeavesTheSourceAndKeepsDepthAndSourceDepth) {
  auto image = Image::Create(8, 6, 32, MakePixel(90, 80, 70, 60));
  ASSERT_TRUE(image);
  image->SetSourceDepth(8);
  // The copy keeps both Depth and the recorded SourceDepth, and the source stays 8 wide.
  auto copy = ResizedCopy(*image, 4, 3);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_EQ(copy->Depth(), 32);
  EXPECT_EQ(copy->SourceDepth(), 8);
  EXPECT_EQ(*ReadPixel(*copy, 3, 2), MakePixel(90, 80, 70, 60));
  EXPECT_EQ(image->Width(), 8);
  // A zero width gives no copy.
  EXPECT_FALSE(ResizedCopy(*image, 0, 3));
}

TEST(ResizeImage, RefusesUnacceptableSizesAndLeavesTheImage) {
  auto image = Image::Create(4, 4, 24, MakePixel(1, 2, 3));
  ASSERT_TRUE(image);
  EXPECT_FALSE(ResizeImage(*image, 0, 4));
  // 65536 x 16384 is 2^30 pixels and is refused; neither refusal changes the image.
  EXPECT_FALSE(ResizeImage(*image, 1 << 16, 1 << 14));
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(*ReadPixel(*image, 3, 3), MakePixel(1, 2, 3));
  // A default-constructed Image has no pixels to resize.
  Image empty;
  EXPECT_FALSE(ResizeImage(empty, 2, 2));
}

}  // namespace
}  // namespace vexlor
