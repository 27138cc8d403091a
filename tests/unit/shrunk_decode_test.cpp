#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "support/fixtures.h"
#include "support/format_tools.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MakeGradientImage;
using testing::MakePhotoLikeImage;

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

ShrinkRequest FixedSize(std::pair<int, int> size) {
  return ShrinkRequest{[size](int, int) { return std::optional(size); }, {}};
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

Bytes Encoded(std::optional<EncodedBytes> bytes) {
  EXPECT_TRUE(bytes);
  return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
}

// A 24-bit BMP as our encoder writes it (bottom-up), turned into the same picture stored
// top-down: the rows reversed and the height negated.
Bytes TopDownBmp(const Image& image) {
  Bytes file = Encoded(EncodeBmp(image, 24));
  const std::size_t offset = file[10] | (file[11] << 8) | (file[12] << 16);
  const std::size_t stride = (std::size_t(image.Width()) * 3 + 3) / 4 * 4;
  Bytes flipped = file;
  for (int y = 0; y < image.Height(); ++y) {
    std::copy_n(
        file.begin() + std::ptrdiff_t(offset + std::size_t(y) * stride), stride,
        flipped.begin() + std::ptrdiff_t(offset + std::size_t(image.Height() - 1 - y) * stride));
  }
  Put32(flipped, 22, std::uint32_t(-image.Height()));
  return flipped;
}

// An RLE8 BMP of width x height with a three-colour table: runs, absolute runs, deltas that skip
// rows and move along them, and an end of bitmap after `rows` stored rows.
Bytes RleBmp(int width, int height, int rows) {
  Bytes codes;
  for (int y = 0; y < height; ++y) {
    if (y == rows) break;
    if (y % 9 == 4) {
      codes.insert(codes.end(), {0, 2, std::uint8_t(y % 5), 2});  // delta: right, two rows up
      y += 1;
    }
    for (int x = 0; x + 20 <= width; x += 20) {
      codes.insert(codes.end(), {std::uint8_t(7 + y % 5), std::uint8_t((x / 20 + y) % 3)});
      codes.insert(codes.end(), {0, 4, 2, 1, 0, std::uint8_t(y % 3)});
    }
    codes.insert(codes.end(), {0, 0});
  }
  codes.insert(codes.end(), {0, 1});
  Bytes file(14 + 40 + 12, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, std::uint32_t(file.size() + codes.size()));
  Put32(file, 10, std::uint32_t(file.size()));
  Put32(file, 14, 40);
  Put32(file, 18, std::uint32_t(width));
  Put32(file, 22, std::uint32_t(height));
  file[26] = 1;
  file[28] = 8;
  Put32(file, 30, 1);  // RLE8
  Put32(file, 46, 3);
  const Pixel colours[] = {MakePixel(200, 30, 30), MakePixel(20, 180, 40), MakePixel(10, 20, 220)};
  for (int i = 0; i < 3; ++i) {
    file[54 + 4 * i] = std::uint8_t(PixelBlue(colours[i]));
    file[55 + 4 * i] = std::uint8_t(PixelGreen(colours[i]));
    file[56 + 4 * i] = std::uint8_t(PixelRed(colours[i]));
  }
  const std::size_t at = file.size();
  file.resize(at + codes.size());
  std::copy(codes.begin(), codes.end(), file.begin() + std::ptrdiff_t(at));
  return file;
}

struct ShrunkCase {
  std::string name;
  Bytes file;
  std::pair<int, int> size;
};

// HEIF files made by libheif's and libavif's encoders: a photo, one with alpha, and an
// AV1-coded picture turned and mirrored by its item properties (shown 60 x 90).
std::vector<ShrunkCase> HeifFiles(const Image& photo, const Image& alpha) {
  const testing::FormatTools heic = {"heif", "heic", "heif-enc -q 80 IN -o OUT", "", 0};
  const testing::FormatTools turned = {"heif", "avif", "avifenc -s 10 --irot 1 --imir 1 IN OUT", "",
                                       0};
  testing::TempDir dir;
  std::vector<ShrunkCase> cases;
  const auto add = [&cases](std::string name, std::optional<Bytes> file, std::pair<int, int> size) {
    ASSERT_TRUE(file) << name;
    cases.push_back({std::move(name), std::move(*file), size});
  };
  add("heif", testing::EncodeWith(heic, dir, "photo", photo), {100, 67});
  add("heif with alpha", testing::EncodeWith(heic, dir, "alpha", alpha), {64, 48});
  std::optional<Bytes> av1 = testing::EncodeWith(turned, dir, "turned", MakePhotoLikeImage(90, 60));
  if (av1) testing::RebrandAsHeif(*av1);
  add("heif turned and mirrored", std::move(av1), {40, 60});
  return cases;
}

std::vector<ShrunkCase> RowWiseFiles() {
  const Image photo = MakePhotoLikeImage(301, 203, 4);
  const Image alpha = MakeGradientImage(240, 180, 32);
  std::vector<ShrunkCase> cases = HeifFiles(photo, alpha);
  std::vector<ShrunkCase> ours = {
      {"jpeg", Encoded(EncodeJpeg(photo, 90)), {100, 67}},
      {"png 24-bit", Encoded(EncodePng(photo, 24)), {100, 67}},
      {"png with alpha", Encoded(EncodePng(alpha, 32)), {64, 48}},
      {"png palette",
       Encoded(EncodePng(
           testing::MakeStripesImage(200, 150, 24, {MakePixel(1, 2, 3), MakePixel(250, 9, 9)}, 3),
           8)),
       {80, 60}},
      {"bmp 24-bit bottom-up", Encoded(EncodeBmp(photo, 24)), {150, 101}},
      {"bmp 24-bit top-down", TopDownBmp(photo), {150, 101}},
      {"bmp 8-bit", Encoded(EncodeBmp(photo, 8)), {100, 67}},
      {"bmp 4-bit", Encoded(EncodeBmp(photo, 4)), {100, 67}},
      {"bmp 1-bit", Encoded(EncodeBmp(photo, 1)), {100, 67}},
      {"bmp rle8", RleBmp(260, 190, 190), {90, 66}},
      {"bmp rle8 ending early", RleBmp(260, 190, 140), {90, 66}},
  };
  std::move(ours.begin(), ours.end(), std::back_inserter(cases));
  return cases;
}

// What is shown first does not depend on the path: the rows shrunk as they are decoded give
// exactly the shrink of the full decode, for every decoder that takes this path.
TEST(DecodeShrunk, EqualsTheShrinkOfTheFullDecode) {
  for (const ShrunkCase& c : RowWiseFiles()) {
    SCOPED_TRACE(c.name);
    const ByteSpan bytes(c.file.data(), c.file.size());
    const ImageDecoder* decoder = RecogniseImage(bytes);
    ASSERT_NE(decoder, nullptr);
    ASSERT_NE(decoder->decodeShrunk, nullptr);
    const std::optional<Image> full = DecodeImageMemory(bytes);
    ASSERT_TRUE(full);
    const std::optional<Image> usual = ResizedCopy(*full, c.size.first, c.size.second);
    ASSERT_TRUE(usual);
    const std::optional<ShrunkImage> shrunk = decoder->decodeShrunk(bytes, FixedSize(c.size));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->fullWidth, full->Width());
    EXPECT_EQ(shrunk->fullHeight, full->Height());
    EXPECT_EQ(shrunk->image.Depth(), usual->Depth());
    EXPECT_EQ(shrunk->image.SourceDepth(), full->SourceDepth());
    EXPECT_EQ(PixelsOf(shrunk->image), PixelsOf(*usual));
  }
}

TEST(DecodeShrunk, GivesNoneWhenLeftAsItIsStoppedOrNotItsKind) {
  const ShrinkRequest leave{[](int, int) { return std::optional<std::pair<int, int>>(); }, {}};
  const ShrinkRequest stopped{[](int, int) { return std::optional(std::make_pair(20, 15)); },
                              [] { return true; }};
  for (const ShrunkCase& c : RowWiseFiles()) {
    SCOPED_TRACE(c.name);
    const ByteSpan bytes(c.file.data(), c.file.size());
    const ImageDecoder* decoder = RecogniseImage(bytes);
    ASSERT_NE(decoder, nullptr);
    EXPECT_FALSE(decoder->decodeShrunk(bytes, leave));
    EXPECT_FALSE(decoder->decodeShrunk(bytes, stopped));
    // A JPEG cut short still shows (as its full decode does); the others' full decodes fail.
    if (c.name != "jpeg") {
      EXPECT_FALSE(decoder->decodeShrunk(bytes.first(bytes.size() / 2), FixedSize(c.size)));
    }
  }
  // A BMP whose alpha channel may turn out unused is decoded whole, which settles its depth:
  // our 32-bit file with the channel masks (alpha included) put after its header.
  Bytes alpha_bmp = Encoded(EncodeBmp(MakeGradientImage(64, 48, 32), 32));
  const std::uint8_t masks[16] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF};
  alpha_bmp.insert(alpha_bmp.begin() + 54, std::begin(masks), std::end(masks));
  Put32(alpha_bmp, 10, 54 + 16);
  Put32(alpha_bmp, 30, 6);  // BI_ALPHABITFIELDS
  ASSERT_EQ(DecodeImageMemory(ByteSpan(alpha_bmp.data(), alpha_bmp.size()))->Depth(), 32);
  const ByteSpan bytes(alpha_bmp.data(), alpha_bmp.size());
  EXPECT_FALSE(kBmpDecoder.decodeShrunk(bytes, FixedSize({32, 24})));
}

// A few bytes declaring a huge RLE bitmap load as the small shrunk image alone; the full-size
// copy, asked for, is the bitmap as a full decode gives it.
TEST(DecodeShrunk, AHugeRleBitmapLoadsAtTheDisplaysSize) {
  testing::TempDir dir;
  const std::string path = dir.Write("bomb.bmp", RleBmp(6000, 5000, 3));
  TempFileSet temp_files;
  LoaderEnvironment environment;
  environment.displays = [] { return std::vector<DisplaySize>{{300, 200}}; };
  environment.deferFullImage = true;
  ImageLoader loader(environment, temp_files);
  std::optional<LoadedImage> result = loader.Load(path);
  ASSERT_TRUE(result);
  LoadedImage& loaded = *result;
  EXPECT_TRUE(loaded.Shrunk);
  EXPECT_EQ(loaded.FullWidth, 6000);
  EXPECT_EQ(loaded.FullHeight, 5000);
  EXPECT_EQ(loaded.Width, 360);
  EXPECT_EQ(loaded.Height, 300);
  ASSERT_TRUE(loaded.SourceBytes);
  const Image* full = loaded.FullImage.Get();
  ASSERT_NE(full, nullptr);
  const std::optional<Image> direct = LoadImageGeneral(path);
  ASSERT_TRUE(direct);
  EXPECT_EQ(PixelsOf(*full), PixelsOf(*direct));
}

}  // namespace
}  // namespace vexlor
