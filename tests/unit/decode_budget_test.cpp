#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/neighbour_prefetch.h"
#include "imaging/decode_budget.h"
#include "imaging/encoders/encoders.h"
#include "imaging/decoders/decoder_chain.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

Bytes Encoded(const std::optional<EncodedBytes>& bytes) {
  EXPECT_TRUE(bytes);
  return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
}

void AppendLe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
void AppendBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A GIF whose logical screen is width x height, with one frame of frame_w x frame_h pixels of
// colour 0 (black) at the top left.
Bytes ScreenGif(int width, int height, int frame_w = 1, int frame_h = 1) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLe(gif, std::uint32_t(width), 2);
  AppendLe(gif, std::uint32_t(height), 2);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  gif.push_back(0x2C);
  AppendLe(gif, 0, 4);
  AppendLe(gif, std::uint32_t(frame_w), 2);
  AppendLe(gif, std::uint32_t(frame_h), 2);
  gif.push_back(0);
  // LZW with a clear code before every pixel, so that the code width stays 3 bits: clear (4)
  // and 0 per pixel, then the end (5), packed from the lowest bit.
  Bytes codes;
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t code) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      codes.push_back(std::uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  for (int i = 0; i < frame_w * frame_h; ++i) {
    put(4);
    put(0);
  }
  put(5);
  if (count > 0) codes.push_back(std::uint8_t(bits));
  gif.push_back(2);
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    gif.push_back(std::uint8_t(n));
    gif.insert(gif.end(), codes.begin() + std::ptrdiff_t(at),
               codes.begin() + std::ptrdiff_t(at + n));
  }
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

// An icon file of one entry holding `data` (a PNG or a bitmap).
Bytes IcoHolding(const Bytes& data) {
  Bytes ico;
  AppendLe(ico, 0, 2);
  AppendLe(ico, 1, 2);
  AppendLe(ico, 1, 2);
  ico.insert(ico.end(), {0, 0, 0, 0});
  AppendLe(ico, 1, 2);
  AppendLe(ico, 32, 2);
  AppendLe(ico, std::uint32_t(data.size()), 4);
  AppendLe(ico, 22, 4);
  ico.insert(ico.end(), data.begin(), data.end());
  return ico;
}

// An ICNS file of a 16-pixel plane element and an "ic10" element holding `payload`.
Bytes IcnsHolding(const Bytes& payload) {
  Bytes body = {'i', 's', '3', '2'};
  AppendBe32(body, 8 + 12);
  for (int run = 0; run < 6; ++run) body.insert(body.end(), {0x81, 0x40});  // 768 bytes of 0x40
  body.insert(body.end(), {'i', 'c', '1', '0'});
  AppendBe32(body, std::uint32_t(8 + payload.size()));
  body.insert(body.end(), payload.begin(), payload.end());
  Bytes icns = {'i', 'c', 'n', 's'};
  AppendBe32(icns, std::uint32_t(8 + body.size()));
  icns.insert(icns.end(), body.begin(), body.end());
  return icns;
}

Bytes BitmapEntry(const Image& image) {
  Bytes dib = Encoded(EncodeBmp(image, 24));
  dib.erase(dib.begin(), dib.begin() + 14);
  const std::uint32_t doubled = std::uint32_t(2 * image.Height());
  for (int i = 0; i < 4; ++i) dib[8 + std::size_t(i)] = std::uint8_t(doubled >> (8 * i));
  dib.resize(
      dib.size() + std::size_t(image.Height()) * ((std::size_t(image.Width()) + 31) / 32 * 4), 0);
  return dib;
}

std::optional<std::pair<int, int>> Declared(const Bytes& data) {
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr || decoder->declaredSize == nullptr) return std::nullopt;
  return decoder->declaredSize(data);
}

TEST(DeclaredSize, IsTheSizeEveryDecodeGives) {
  const Image photo = testing::MakePhotoLikeImage(37, 23);
  const Image alpha = testing::MakeGradientImage(19, 41, 32);
  Bytes jpeg_with_app = Encoded(EncodeJpeg(photo, 90));
  // Stray bytes before a marker are skipped by the decoder, and so by the header walk.
  jpeg_with_app.insert(jpeg_with_app.begin() + 2, {0xFF, 0xE1, 0, 4, 'x', 'y', 0x12, 0x34});
  const struct {
    const char* what;
    Bytes data;
  } cases[] = {
      {"png", Encoded(EncodePng(alpha, 32))},
      {"bmp", Encoded(EncodeBmp(photo, 24))},
      {"jpeg", Encoded(EncodeJpeg(photo, 90))},
      {"jpeg after an APP1 segment and stray bytes", jpeg_with_app},
      {"gif of its screen", ScreenGif(30, 20, 3, 2)},
      {"gif whose first frame is larger than its screen", ScreenGif(2, 2, 5, 3)},
      {"ico of a png", IcoHolding(Encoded(EncodePng(alpha, 32)))},
      {"ico of a bitmap", IcoHolding(BitmapEntry(photo))},
  };
  for (const auto& c : cases) {
    const std::optional<Image> decoded = DecodeImageMemory(c.data);
    ASSERT_TRUE(decoded) << c.what;
    EXPECT_EQ(Declared(c.data), std::make_pair(decoded->Width(), decoded->Height())) << c.what;
  }
}

TEST(DeclaredSize, NoneWhereTheHeadersDoNotSayIt) {
  Bytes png = Encoded(EncodePng(testing::MakeGradientImage(4, 4, 24), 24));
  png[12] = 'X';  // not IHDR first
  Bytes jpeg = Encoded(EncodeJpeg(testing::MakePhotoLikeImage(8, 8), 90));
  jpeg.resize(20);  // cut before its frame header
  for (const Bytes& data :
       {png, jpeg, ScreenGif(0, 0, 0, 0), Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0}}) {
    EXPECT_EQ(Declared(data), std::nullopt);
    EXPECT_FALSE(DecodeImageMemory(data));
  }
}

TEST(DecodeBudget, AWholeDecodeFitsByTheSizeItsHeadersDeclare) {
  const Bytes huge = ScreenGif(23000, 23000);
  EXPECT_EQ(PixelBytes(23000, 23000), 23000ull * 23000ull * 4ull);
  EXPECT_FALSE(WholeDecodeFits(huge, kNeighbourDecodeBudgetBytes));
  EXPECT_TRUE(WholeDecodeFits(huge, kDecodeBudgetBytes));
  EXPECT_TRUE(WholeDecodeFits(ScreenGif(100, 100), kNeighbourDecodeBudgetBytes));
  // A size only a decode tells fits; the decoder's own limits bound it.
  EXPECT_TRUE(WholeDecodeFits(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, 1));
}

// A loader of large images (the display's side is 400) that keeps the file's bytes.
struct BudgetFixture {
  TempDir dir;
  TempFileSet temp_files;
  ImageLoader loader{LoaderEnvironment{}, temp_files};

  BudgetFixture() {
    loader.Environment().displays = [] { return std::vector<DisplaySize>{{400, 300}}; };
    loader.Environment().deferFullImage = true;
  }
};

TEST(DecodeBudget, ALoaderDecodesNothingLargerThanItsBudget) {
  BudgetFixture f;
  f.loader.Environment().decodeBudgetBytes = 1 << 20;
  EXPECT_FALSE(f.loader.Load(f.dir.Write("wide.gif", ScreenGif(600, 600))));
  const std::optional<LoadedImage> small =
      f.loader.Load(f.dir.Write("small.gif", ScreenGif(300, 200)));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width, 300);
  // Shown shrunk, a large PNG costs only its shrunk copy.
  const Bytes png = Encoded(EncodePng(testing::MakeGradientImage(1200, 1000, 24), 24));
  const std::optional<LoadedImage> large = f.loader.Load(f.dir.Write("large.png", png));
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->Shrunk);
  f.loader.Environment().decodeBudgetBytes = 100 << 10;
  EXPECT_FALSE(f.loader.Load(f.dir.Write("large2.png", png)));
}

TEST(DecodeBudget, ANeighbourTooLargeForItsShareIsLeftForTheStep) {
  TempDir dir;
  PrefetchConditions screen;
  screen.displays = {{1024, 768}};
  EXPECT_FALSE(DecodeNeighbour(dir.Write("huge.gif", ScreenGif(23000, 23000)), screen,
                               [] { return false; }));
  const std::optional<LoadedImage> small =
      DecodeNeighbour(dir.Write("small.gif", ScreenGif(64, 48)), screen, [] { return false; });
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width, 64);
}

// The image a load gives, the shrunk copy and the full-size copy made later, checked against
// the whole decode of `png` (the PNG inside the container).
void ExpectShrunkLikeThePng(const LoadedImage& loaded, const Bytes& png) {
  const std::optional<Image> whole = DecodeImageMemory(png);
  ASSERT_TRUE(whole);
  ASSERT_TRUE(loaded.Image);
  EXPECT_TRUE(loaded.Shrunk);
  EXPECT_EQ(loaded.FullWidth, whole->Width());
  EXPECT_EQ(loaded.FullHeight, whole->Height());
  const std::optional<Image> expected = ResizedCopy(*whole, loaded.Width, loaded.Height);
  ASSERT_TRUE(expected);
  EXPECT_LE(testing::MaxChannelDifference(*loaded.Image, *expected), 1);
  const Image* full = loaded.FullImage.Get();
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->HasDrawingSurface());
  EXPECT_EQ(testing::MaxChannelDifference(*full, *whole), 0);
}

TEST(DecodeBudget, APngIsDecodedShrunkWhateverHoldsIt) {
  const Bytes png = Encoded(EncodePng(testing::MakeGradientImage(900, 700, 32), 32));
  const struct {
    const char* name;
    Bytes file;
  } holders[] = {
      {"plain.png", png}, {"held.ico", IcoHolding(png)}, {"held.icns", IcnsHolding(png)}};
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    BudgetFixture f;
    const std::string path = f.dir.Write(holder.name, holder.file);
    // Too small a budget for the whole image, enough for the shrunk one.
    f.loader.Environment().decodeBudgetBytes = PixelBytes(900, 700) / 2;
    const std::optional<LoadedImage> loaded = f.loader.Load(path);
    ASSERT_TRUE(loaded);
    ExpectShrunkLikeThePng(*loaded, png);
    ASSERT_TRUE(loaded->SourceBytes);
    EXPECT_EQ(loaded->SourceBytes->Bytes().size(), holder.file.size());
  }
  // Pasted, as a data URI's payload is, the same; a paste keeps no file's bytes.
  BudgetFixture f;
  f.loader.Environment().decodeBudgetBytes = PixelBytes(900, 700) / 2;
  const std::optional<LoadedImage> pasted = f.loader.LoadPasted(png, nullptr);
  ASSERT_TRUE(pasted);
  ExpectShrunkLikeThePng(*pasted, png);
  EXPECT_EQ(pasted->Path, "");
  EXPECT_FALSE(pasted->SourceBytes);
}

TEST(DecodeBudget, APasteThatIsNoImageOrTooLargeGivesNothing) {
  BudgetFixture f;
  EXPECT_FALSE(f.loader.LoadPasted({}, nullptr));
  EXPECT_FALSE(f.loader.LoadPasted({1, 2, 3}, nullptr));
  f.loader.Environment().decodeBudgetBytes = 1 << 20;
  EXPECT_FALSE(f.loader.LoadPasted(ScreenGif(600, 600), nullptr));
  const std::optional<LoadedImage> pasted = f.loader.LoadPasted(ScreenGif(60, 40), nullptr);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->Width, 60);
  EXPECT_FALSE(pasted->Shrunk);
}

}  // namespace
}  // namespace vexlor
