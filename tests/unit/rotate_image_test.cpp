/*
 * Checks RotateImage and NormalizeQuarterTurns against a mapping worked out by hand. Numbered
 * gives each pixel its own value, and Turned says where a pixel must land after k clockwise
 * quarter turns. The tests compare every pixel of each result with the source through that
 * mapping, at depths 24 and 32 and for negative and over-full turn counts. TwoColourFrames stands
 * in for an animated image, which RotateImage must refuse to turn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "imaging/image_ops.h"
#include "imaging/rotate_image.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

// Every pixel different, alpha included at depth 32.
Image Numbered(int width, int height, int depth) {
  // The first two values given to MakePixel are x and y cut to a byte, so pixels stay distinct
  // while both sides are at most 256, which holds for every size used here.
  auto image = Image::Create(width, height, depth, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      WritePixel(*image, x, y,
                 MakePixel(x & 0xFF, y & 0xFF, (x * 7 + y) & 0xFF, (x * 13 + y * 5 + 1) & 0xFF));
    }
  }
  return std::move(*image);
}

// Where pixel (x, y) of a w x h image goes after k quarter turns clockwise.
std::pair<int, int> Turned(int x, int y, int w, int h, int k) {
  // For k = 1 on a 3 x 2 image, (0, 0) lands at (1, 0) and (0, 1) lands at (0, 0), the two cases
  // checked one by one below. Any k outside 1 to 3 means no turn, so callers pass a normalized
  // count.
  switch (k) {
    case 1: return {h - 1 - y, x};
    case 2: return {w - 1 - x, h - 1 - y};
    case 3: return {y, w - 1 - x};
    default: return {x, y};
  }
}

// Two frames that fill the canvas with one colour each.
class TwoColourFrames : public FrameSequence {
 public:
  int FrameCount() const override { return 2; }
  int FrameDelayMs(int) const override { return 100; }
  int CanvasWidth() const override { return 3; }
  int CanvasHeight() const override { return 2; }
  // The canvas is 3 x 2, so writing six pixels fills it.
  bool ComposeFrame(int index, Pixel* canvas, int) override {
    std::fill_n(canvas, 6, index == 0 ? MakePixel(255, 0, 0) : MakePixel(0, 0, 255));
    return true;
  }
  std::unique_ptr<FrameSequence> Clone() const override {
    return std::make_unique<TwoColourFrames>();
  }
};

TEST(NormalizeQuarterTurns, GivesZeroToThree) {
  // INT_MAX is 2^31 - 1, which leaves 3 once whole turns are taken off, and INT_MIN is -2^31, a
  // multiple of 4. Both -1 and -5 give 3, so the result is never negative.
  const std::pair<int, int> cases[] = {{0, 0},  {1, 1},       {3, 3},      {4, 0},
                                       {5, 1},  {-1, 3},      {-3, 1},     {-4, 0},
                                       {-5, 3}, {INT_MAX, 3}, {INT_MIN, 0}};
  for (auto [turns, normal] : cases) EXPECT_EQ(NormalizeQuarterTurns(turns), normal) << turns;
}

TEST(RotateImage, AThreeByTwoImageTurnedClockwiseIsTwoByThree) {
  const Image source = Numbered(3, 2, 24);
  const auto turned = RotateImage(source, 1);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->Width(), 2);
  EXPECT_EQ(turned->Height(), 3);
  EXPECT_EQ(*ReadPixel(*turned, 1, 0), *ReadPixel(source, 0, 0));  // top left
  EXPECT_EQ(*ReadPixel(*turned, 0, 0), *ReadPixel(source, 0, 1));  // bottom left
}

TEST(RotateImage, EveryPixelLandsInItsPlaceForEachTurn) {
  // Sizes below, at and across the blocks the turn works in.
  const std::pair<int, int> sizes[] = {{3, 2}, {1, 5}, {64, 64}, {131, 67}};
  for (auto [w, h] : sizes) {
    for (int depth : {24, 32}) {
      Image source = Numbered(w, h, depth);
      // A source depth different from both pixel depths shows that the turned copy carries it over
      // rather than taking its pixel depth.
      source.SetSourceDepth(8);
      for (int turns = -2; turns <= 5; ++turns) {
        SCOPED_TRACE(::testing::Message()
                     << w << "x" << h << " depth " << depth << " turns " << turns);
        const auto turned = RotateImage(source, turns);
        ASSERT_TRUE(turned);
        const int k = NormalizeQuarterTurns(turns);
        // An odd number of quarter turns swaps width and height; an even number keeps them.
        EXPECT_EQ(turned->Width(), k % 2 ? h : w);
        EXPECT_EQ(turned->Height(), k % 2 ? w : h);
        EXPECT_EQ(turned->Depth(), depth);
        EXPECT_EQ(turned->SourceDepth(), 8);
        int misplaced = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            const auto [tx, ty] = Turned(x, y, w, h, k);
            // Each mismatch adds one, so a single expectation reports how many pixels landed
            // wrongly instead of failing once per pixel.
            misplaced += ReadPixel(*turned, tx, ty) != ReadPixel(source, x, y);
          }
        }
        EXPECT_EQ(misplaced, 0);
      }
    }
  }
}

TEST(RotateImage, TurningBackAndForthGivesIdenticalPixels) {
  const Image source = Numbered(37, 23, 32);
  // Each pair adds up to a multiple of 4, one of them with a negative turn, so the second turn
  // must undo the first exactly.
  for (auto [there, back] : {std::pair{1, 3}, {3, 1}, {2, 2}, {1, -1}}) {
    const auto turned = RotateImage(source, there);
    ASSERT_TRUE(turned);
    const auto returned = RotateImage(*turned, back);
    ASSERT_TRUE(returned);
    EXPECT_EQ(testing::MaxChannelDifference(source, *returned), 0) << there << " " << back;
  }
}

TEST(RotateImage, AnAnimationIsNotTurned) {
  auto animation = Image::Create(3, 2, 24, 0);
  animation->SetFrames(std::make_unique<TwoColourFrames>());
  ASSERT_TRUE(animation->IsAnimated());
  // 4 normalizes to 0, so the only accepted count returns a copy that still holds both frames.
  for (int turns : {1, 2, 3, -1}) EXPECT_FALSE(RotateImage(*animation, turns)) << turns;
  const auto copy = RotateImage(*animation, 4);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->FrameCount(), 2);
}

}  // namespace
}  // namespace vexlor
