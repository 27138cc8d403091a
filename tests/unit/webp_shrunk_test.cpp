// A WebP still shown smaller than it is decoded by libwebp straight into the shown size, close
// to our shrink of its full decode; the cases left to the whole decode.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "imaging/resample.h"
#include "support/fixtures.h"
#include "support/format_tools.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::EncodeWith;
using testing::FormatTools;
using testing::TempDir;

ShrinkRequest FixedSize(std::pair<int, int> size) {
  return ShrinkRequest{[size](int, int) { return std::optional(size); }, {}};
}

const FormatTools kWebp = {"webp", "webp", "cwebp -quiet -q 90 IN -o OUT", "", 0};
const FormatTools kWebpAlpha = {"webp", "webp", "cwebp -quiet -q 90 -alpha_q 100 IN -o OUT", "", 0};

TEST(WebpShrunk, TheLibrarysShrinkIsCloseToOurs) {
  TempDir dir;
  struct Size {
    int width, height;
    std::pair<int, int> shown;
  };
  for (const Size& s : {Size{400, 300, {256, 192}}, Size{401, 257, {100, 64}}}) {
    SCOPED_TRACE(s.width);
    const std::optional<Bytes> file =
        EncodeWith(kWebp, dir, "photo", testing::MakeGradientImage(s.width, s.height, 24));
    ASSERT_TRUE(file);
    const std::optional<Image> full = DecodeImageMemory(*file);
    ASSERT_TRUE(full);
    const std::optional<Image> usual = ResizedCopy(*full, s.shown.first, s.shown.second);
    const std::optional<ShrunkImage> shrunk = kWebpDecoder.decodeShrunk(*file, FixedSize(s.shown));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->fullWidth, s.width);
    EXPECT_EQ(shrunk->fullHeight, s.height);
    EXPECT_EQ(shrunk->image.Depth(), 24);
    EXPECT_EQ(shrunk->image.SourceDepth(), 24);
    ASSERT_EQ(shrunk->image.Width(), s.shown.first);
    ASSERT_EQ(shrunk->image.Height(), s.shown.second);
    // The library shrinks the planes before they become colours: a few levels at most.
    EXPECT_LE(testing::MaxChannelDifference(shrunk->image, *usual), 3);
    EXPECT_LT(testing::MeanChannelDifference(shrunk->image, *usual), 1.0);
  }
  // A photograph's noise is averaged a little differently, but not its picture.
  const std::optional<Bytes> photo =
      EncodeWith(kWebp, dir, "noisy", testing::MakePhotoLikeImage(400, 300));
  ASSERT_TRUE(photo);
  const std::optional<Image> usual = ResizedCopy(*DecodeImageMemory(*photo), 160, 120);
  const std::optional<ShrunkImage> shrunk =
      kWebpDecoder.decodeShrunk(*photo, FixedSize({160, 120}));
  ASSERT_TRUE(shrunk);
  EXPECT_LT(testing::MeanChannelDifference(shrunk->image, *usual), 1.0);
}

TEST(WebpShrunk, LeftToTheWholeDecodeWhenNotShrunkStoppedCutOrWithAlpha) {
  TempDir dir;
  const ShrinkRequest leave{[](int, int) { return std::optional<std::pair<int, int>>(); }, {}};
  const ShrinkRequest stopped{[](int, int) { return std::optional(std::make_pair(20, 15)); },
                              [] { return true; }};
  const std::optional<Bytes> file =
      EncodeWith(kWebp, dir, "photo", testing::MakePhotoLikeImage(120, 90));
  ASSERT_TRUE(file);
  const ByteSpan bytes(*file);
  EXPECT_TRUE(kWebpDecoder.decodeShrunk(bytes, FixedSize({20, 15})));
  EXPECT_FALSE(kWebpDecoder.decodeShrunk(bytes, leave));
  EXPECT_FALSE(kWebpDecoder.decodeShrunk(bytes, stopped));
  EXPECT_FALSE(kWebpDecoder.decodeShrunk(bytes.first(bytes.size() / 2), FixedSize({20, 15})));
  // Our shrink weights colours by their alpha, which the library's does not.
  const std::optional<Bytes> alpha =
      EncodeWith(kWebpAlpha, dir, "alpha", testing::MakeGradientImage(64, 48, 32));
  ASSERT_TRUE(alpha);
  EXPECT_FALSE(kWebpDecoder.decodeShrunk(*alpha, FixedSize({32, 24})));
}

}  // namespace
}  // namespace vexlor
