// HEIF and WebP stills shown smaller than they are decoded straight into the shown size: a
// HEIF's rows are shrunk as they are converted, exactly as the shrink of its full decode; a
// WebP is shrunk by its library, close to that; and the cases left to the whole decode.

#include <gtest/gtest.h>

#include <cstring>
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

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

const FormatTools kHeic = {"heif", "heic", "heif-enc -q 80 IN -o OUT", "", 0};
// A turned and mirrored AV1-coded picture, which libheif turns as it decodes.
const FormatTools kTurnedAv1 = {"heif", "avif", "avifenc -s 10 --irot 1 --imir 1 IN OUT", "", 0};
const FormatTools kWebp = {"webp", "webp", "cwebp -quiet -q 90 IN -o OUT", "", 0};
const FormatTools kWebpAlpha = {"webp", "webp", "cwebp -quiet -q 90 -alpha_q 100 IN -o OUT", "", 0};

// Replaces the "avif" brands of a file's type box with "mif1": an AV1-coded HEIF file.
void RebrandAsHeif(Bytes& file) {
  const std::size_t box = (std::size_t(file[0]) << 24) | (std::size_t(file[1]) << 16) |
                          (std::size_t(file[2]) << 8) | file[3];
  for (std::size_t at = 8; at + 4 <= std::min(box, file.size()); at += 4) {
    if (std::memcmp(&file[at], "avif", 4) == 0) std::memcpy(&file[at], "mif1", 4);
  }
}

struct Case {
  const char* name;
  Bytes file;
  std::pair<int, int> size;
};

std::vector<Case> HeifFiles(const TempDir& dir) {
  std::vector<Case> cases;
  cases.push_back({"photo",
                   *EncodeWith(kHeic, dir, "photo", testing::MakePhotoLikeImage(301, 203)),
                   {100, 67}});
  cases.push_back({"alpha",
                   *EncodeWith(kHeic, dir, "alpha", testing::MakeGradientImage(240, 180, 32)),
                   {64, 48}});
  Bytes turned = *EncodeWith(kTurnedAv1, dir, "turned", testing::MakePhotoLikeImage(90, 60));
  RebrandAsHeif(turned);
  cases.push_back({"turned", std::move(turned), {40, 60}});
  return cases;
}

TEST(TodaysFormatsShrunk, AHeifIsExactlyTheShrinkOfItsFullDecode) {
  TempDir dir;
  for (const Case& c : HeifFiles(dir)) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RecogniseImage(c.file), &kHeifDecoder);
    const std::optional<Image> full = DecodeImageMemory(c.file);
    ASSERT_TRUE(full);
    const std::optional<Image> usual = ResizedCopy(*full, c.size.first, c.size.second);
    ASSERT_TRUE(usual);
    const std::optional<ShrunkImage> shrunk = kHeifDecoder.decodeShrunk(c.file, FixedSize(c.size));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->fullWidth, full->Width());
    EXPECT_EQ(shrunk->fullHeight, full->Height());
    EXPECT_EQ(shrunk->image.Depth(), full->Depth());
    EXPECT_EQ(shrunk->image.SourceDepth(), full->SourceDepth());
    EXPECT_EQ(PixelsOf(shrunk->image), PixelsOf(*usual));
  }
}

TEST(TodaysFormatsShrunk, AWebpShrunkByItsLibraryIsCloseToOurShrink) {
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

TEST(TodaysFormatsShrunk, LeftToTheWholeDecodeWhenNotShrunkStoppedCutOrWithAlpha) {
  TempDir dir;
  const ShrinkRequest leave{[](int, int) { return std::optional<std::pair<int, int>>(); }, {}};
  const ShrinkRequest stopped{[](int, int) { return std::optional(std::make_pair(20, 15)); },
                              [] { return true; }};
  std::vector<std::pair<const ImageDecoder*, Bytes>> files;
  files.emplace_back(&kHeifDecoder, std::move(HeifFiles(dir)[0].file));
  files.emplace_back(&kWebpDecoder,
                     *EncodeWith(kWebp, dir, "photo", testing::MakePhotoLikeImage(120, 90)));
  for (const auto& [decoder, file] : files) {
    SCOPED_TRACE(decoder->name);
    const ByteSpan bytes(file);
    EXPECT_FALSE(decoder->decodeShrunk(bytes, leave));
    EXPECT_FALSE(decoder->decodeShrunk(bytes, stopped));
    EXPECT_FALSE(decoder->decodeShrunk(bytes.first(bytes.size() / 2), FixedSize({20, 15})));
    EXPECT_TRUE(decoder->decodeShrunk(bytes, FixedSize({20, 15})));
  }
  // Our shrink weights colours by their alpha, which the library's does not.
  const std::optional<Bytes> alpha =
      EncodeWith(kWebpAlpha, dir, "alpha", testing::MakeGradientImage(64, 48, 32));
  ASSERT_TRUE(alpha);
  EXPECT_FALSE(kWebpDecoder.decodeShrunk(*alpha, FixedSize({32, 24})));
}

}  // namespace
}  // namespace vexlor
