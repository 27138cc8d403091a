// Truecolour PNG output: the row filters, the file's chunks, the choice of filter by what the
// rows look like, and pixels read back exactly from screenshot-like, photo-like and mixed
// images at depths 24 and 32.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/encoders/png_filter.h"
#include "imaging/image_ops.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::CompositedOverWhite;
using testing::MakePhotoLikeImage;
using testing::MaxChannelDifference;
using Bytes = std::vector<std::uint8_t>;

// ---- Images ----

// Bytes that look random, the same on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed | 1) {}
  unsigned Next() {
    state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

Image Blank(int width, int height, int depth, Pixel fill) {
  auto image = Image::Create(width, height, depth, fill);
  EXPECT_TRUE(image);
  return image ? std::move(*image) : Image();
}

void FillRect(Image& image, int x0, int y0, int w, int h, Pixel colour) {
  for (int y = std::max(y0, 0); y < std::min(y0 + h, image.Height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + w, image.Width()); ++x)
      image.Row(y)[x] = colour;
  }
}

// A window on a flat desktop: title bar, lines of "letters" (five-by-nine patterns of a few
// shapes, with a lighter edge), and at depth 32 a transparent margin and a half-transparent
// shadow.
Image MakeScreenshotLikeImage(int width, int height, int depth) {
  Image image = Blank(width, height, depth, MakePixel(59, 66, 82));
  FillRect(image, 8, 8, width - 16, height - 16, MakePixel(250, 250, 250));
  FillRect(image, 8, 8, width - 16, 18, MakePixel(52, 101, 164));
  static const char* const kShapes[] = {"0111010001111111000110001", "1111010001111101000111110",
                                        "0111110000100001000001111", "1000110001111111000110001"};
  Noise noise(7);
  for (int line_y = 34; line_y + 12 < height - 8; line_y += 14) {
    for (int x = 14; x + 6 < width - 14; x += 6) {
      if (noise.Next() % 6 == 0) continue;  // a space
      const char* shape = kShapes[noise.Next() % 4];
      for (int gy = 0; gy < 9; ++gy) {
        for (int gx = 0; gx < 5; ++gx) {
          if (shape[(gy % 5) * 5 + gx] != '1') continue;
          image.Row(line_y + gy)[x + gx] =
              gx == 4 ? MakePixel(150, 150, 160) : MakePixel(20, 20, 30);
        }
      }
    }
  }
  if (depth == 32) {
    FillRect(image, width - 6, 0, 6, height, MakePixel(0, 0, 0, 0));
    FillRect(image, 0, height - 8, width - 6, 8, MakePixel(0, 0, 0, 96));
  }
  return image;
}

// The photo-like fixture, at depth 32 with an alpha that changes from pixel to pixel.
Image MakePhotoLikeImageWithAlpha(int width, int height) {
  Image image = MakePhotoLikeImage(width, height, 3);
  image.SetDepth(32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned alpha = unsigned(128 + 100 * std::sin(x * 0.01) + (x * 7 + y * 3) % 17);
      image.Row(y)[x] = (image.Row(y)[x] & 0x00FFFFFFu) | (Pixel(alpha) << 24);
    }
  }
  return image;
}

// Screenshot-like rows, then photo-like rows, then screenshot-like again: zlib's strategy
// changes twice along the file.
Image MakeMixedImage(int width, int height, int depth) {
  Image image = MakeScreenshotLikeImage(width, height, depth);
  const Image photo = depth == 32 ? MakePhotoLikeImageWithAlpha(width, height / 3)
                                  : MakePhotoLikeImage(width, height / 3, 5);
  DrawImageCopy(image, photo, 0, height / 3);
  return image;
}

// A photo-like object on a white background: the rows through it are mostly white.
Image MakeObjectOnWhite(int width, int height) {
  Image image = Blank(width, height, 24, MakePixel(255, 255, 255));
  const Image photo = MakePhotoLikeImage(width / 3, height / 2, 9);
  DrawImageCopy(image, photo, width / 3, height / 4);
  return image;
}

// ---- The file's chunks and rows ----

struct Chunk {
  std::string type;
  Bytes data;
  bool crc_ok;
};

std::uint32_t BigEndian32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
         at[3];
}

// The chunks after the signature; empty when the signature or a length is wrong.
std::vector<Chunk> Chunks(const Bytes& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return {};
  for (std::size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) return {};
    const std::size_t length = BigEndian32(&png[at]);
    if (png.size() - at - 12 < length) return {};
    const std::uint8_t* type = &png[at + 4];
    const auto crc = std::uint32_t(crc32(0, type, uInt(4 + length)));
    chunks.push_back({std::string(reinterpret_cast<const char*>(type), 4),
                      Bytes(type + 4, type + 4 + length), crc == BigEndian32(type + 4 + length)});
    at += 12 + length;
  }
  return chunks;
}

// The filtered rows, each starting with its filter type: the IDAT data inflated.
Bytes InflatedRows(const Bytes& png, std::size_t expected_size) {
  Bytes compressed;
  for (const Chunk& chunk : Chunks(png)) {
    if (chunk.type == "IDAT")
      compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
  }
  Bytes rows(expected_size + 1);
  uLongf size = uLongf(rows.size());
  if (uncompress(rows.data(), &size, compressed.data(), uLong(compressed.size())) != Z_OK)
    return {};
  rows.resize(size);
  return rows;
}

// The filter type of every row.
std::vector<int> RowFilters(const Bytes& png, const Image& image, int bytes_per_pixel) {
  const std::size_t line = std::size_t(image.Width()) * std::size_t(bytes_per_pixel) + 1;
  const Bytes rows = InflatedRows(png, line * std::size_t(image.Height()));
  EXPECT_EQ(rows.size(), line * std::size_t(image.Height()));
  std::vector<int> filters;
  for (std::size_t at = 0; at + line <= rows.size(); at += line) filters.push_back(rows[at]);
  return filters;
}

// ---- Row filters ----

// Undoes a filter as a PNG reader does, byte after byte.
Bytes Unfilter(PngFilter filter, const Bytes& filtered, const Bytes& above, int bpp) {
  Bytes row(filtered.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i >= std::size_t(bpp) ? row[i - std::size_t(bpp)] : 0;
    const int b = above[i];
    const int c = i >= std::size_t(bpp) ? above[i - std::size_t(bpp)] : 0;
    int prediction = 0;
    switch (filter) {
      case PngFilter::None: prediction = 0; break;
      case PngFilter::Sub: prediction = a; break;
      case PngFilter::Up: prediction = b; break;
      case PngFilter::Average: prediction = (a + b) / 2; break;
      case PngFilter::Paeth: {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        break;
      }
    }
    row[i] = std::uint8_t(filtered[i] + prediction);
  }
  return row;
}

Bytes NoiseBytes(std::size_t size, std::uint32_t seed) {
  Noise noise(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = std::uint8_t(noise.Next() >> 7);
  return bytes;
}

TEST(PngFilter, EveryFilterIsUndoneExactlyByAReader) {
  const PngFilter filters[] = {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average,
                               PngFilter::Paeth};
  for (int bpp : {3, 4}) {
    for (std::size_t pixels : {std::size_t(1), std::size_t(5), std::size_t(2001)}) {
      const std::size_t bytes = pixels * std::size_t(bpp);
      const Bytes row = NoiseBytes(bytes, 3), above = NoiseBytes(bytes, 4), zeros(bytes, 0);
      for (PngFilter filter : filters) {
        for (const Bytes* prior : {&above, &zeros}) {
          SCOPED_TRACE(::testing::Message()
                       << "bpp " << bpp << ", " << pixels << " pixels, filter " << int(filter)
                       << (prior == &zeros ? ", first row" : ""));
          Bytes out(bytes, 0xEE);
          FilterPngRow(filter, row.data(), prior->data(), bytes, bpp, out.data());
          EXPECT_EQ(Unfilter(filter, out, *prior, bpp), row);
        }
      }
    }
  }
}

TEST(PngFilter, SmoothChoiceTakesTheFilterThatLeavesTheLeast) {
  for (std::size_t pixels : {std::size_t(40), std::size_t(3000)}) {  // whole rows and sampled ones
    SCOPED_TRACE(pixels);
    const std::size_t bytes = pixels * 4;
    const Bytes noise = NoiseBytes(bytes, 11), other_noise = NoiseBytes(bytes, 12);
    // The same row again: Up leaves zeros.
    EXPECT_EQ(ChooseSmoothPngFilter(noise.data(), noise.data(), bytes, 4), PngFilter::Up);
    // A ramp along the row under unrelated bytes: Sub leaves a small constant.
    Bytes ramp(bytes);
    for (std::size_t i = 0; i < bytes; ++i) ramp[i] = std::uint8_t(3 * (i / 4));
    EXPECT_EQ(ChooseSmoothPngFilter(ramp.data(), other_noise.data(), bytes, 4), PngFilter::Sub);
    // Small values that alternate, under unrelated bytes: nothing beats leaving them as they are.
    Bytes small(bytes);
    for (std::size_t i = 0; i < bytes; ++i) small[i] = (i / 4) % 2 ? 3 : 0;
    EXPECT_EQ(ChooseSmoothPngFilter(small.data(), other_noise.data(), bytes, 4), PngFilter::None);
    // The mean of the pixel to the left and the one above.
    Bytes left_and_up(bytes), mean(bytes);
    for (std::size_t i = 0; i < bytes; ++i) left_and_up[i] = std::uint8_t(noise[i] / 2);
    for (std::size_t i = 0; i < bytes; ++i) {
      const unsigned a = i >= 4 ? mean[i - 4] : 0;
      mean[i] = std::uint8_t((a + left_and_up[i]) / 2 + (i % 2));
    }
    EXPECT_EQ(ChooseSmoothPngFilter(mean.data(), left_and_up.data(), bytes, 4), PngFilter::Average);
  }
}

// ---- Whole files ----

struct RoundTripCase {
  const char* name;
  Image image;
  int depth;
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  cases.push_back({"screenshot-like, 24-bit", MakeScreenshotLikeImage(400, 300, 24), 24});
  cases.push_back({"screenshot-like, 32-bit", MakeScreenshotLikeImage(400, 300, 32), 32});
  cases.push_back({"photo-like, 24-bit", MakePhotoLikeImage(300, 200, 4), 24});
  cases.push_back({"photo-like, 32-bit", MakePhotoLikeImageWithAlpha(300, 200), 32});
  cases.push_back({"mixed, 24-bit", MakeMixedImage(320, 240, 24), 24});
  cases.push_back({"mixed, 32-bit", MakeMixedImage(320, 240, 32), 32});
  cases.push_back({"object on white", MakeObjectOnWhite(1200, 200), 24});
  // Rows of more than 4096 bytes, whose filter is chosen from samples.
  cases.push_back({"wide photo-like, 32-bit", MakePhotoLikeImageWithAlpha(1500, 40), 32});
  cases.push_back({"wide screenshot-like, 24-bit", MakeScreenshotLikeImage(1700, 60, 24), 24});
  cases.push_back({"one pixel", MakePhotoLikeImage(1, 1, 2), 24});
  cases.push_back({"one column, 32-bit", MakePhotoLikeImageWithAlpha(1, 70), 32});
  cases.push_back({"one row", MakePhotoLikeImage(500, 1, 6), 24});
  return cases;
}

TEST(PngEncoder, ReadsBackExactlyAtDepths24And32) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    auto file = EncodePng(c.image, c.depth);
    ASSERT_TRUE(file);
    auto decoded = kPngDecoder.decode(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Depth(), c.depth);
    EXPECT_EQ(decoded->SourceDepth(), c.depth);
    EXPECT_EQ(MaxChannelDifference(*decoded, c.image), 0);
  }
}

TEST(PngEncoder, Depth24OfAnImageWithAlphaReadsBackCompositedOverWhite) {
  for (const Image& source :
       {MakeScreenshotLikeImage(300, 120, 32), MakePhotoLikeImageWithAlpha(300, 120)}) {
    auto file = EncodePng(source, 24);
    ASSERT_TRUE(file);
    auto decoded = kPngDecoder.decode(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Depth(), 24);
    EXPECT_EQ(MaxChannelDifference(*decoded, CompositedOverWhite(source)), 0);
  }
}

TEST(PngEncoder, WritesHeaderDataChunksAndEndWithValidChecksums) {
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    const Image source = MakePhotoLikeImage(97, 61, 8);
    auto file = EncodePng(source, depth);
    ASSERT_TRUE(file);
    const std::vector<Chunk> chunks = Chunks(*file);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    ASSERT_EQ(chunks.front().data.size(), 13u);
    const Bytes& header = chunks.front().data;
    EXPECT_EQ(BigEndian32(&header[0]), 97u);
    EXPECT_EQ(BigEndian32(&header[4]), 61u);
    EXPECT_EQ(header[8], 8);  // bits
    EXPECT_EQ(header[9], depth == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(header[10] | header[11] | header[12], 0);  // deflate, adaptive, not interlaced
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_TRUE(chunks.back().data.empty());
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT");
    for (const Chunk& chunk : chunks) EXPECT_TRUE(chunk.crc_ok) << chunk.type;
  }
}

TEST(PngEncoder, SplitsLargeCompressedDataOverSeveralChunks) {
  const Image source = MakePhotoLikeImageWithAlpha(700, 500);  // about 1 MB of noisy bytes
  auto file = EncodePng(source, 32);
  ASSERT_TRUE(file);
  const std::vector<Chunk> chunks = Chunks(*file);
  int data_chunks = 0;
  for (const Chunk& chunk : chunks) {
    data_chunks += chunk.type == "IDAT";
    EXPECT_TRUE(chunk.crc_ok);
    EXPECT_FALSE(chunk.data.empty() && chunk.type == "IDAT");
  }
  EXPECT_GT(data_chunks, 1);
  auto decoded = kPngDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(MaxChannelDifference(*decoded, source), 0);
}

TEST(PngEncoder, LeavesScreenshotRowsUnfilteredAndFiltersPhotoRows) {
  const Image screenshot = MakeScreenshotLikeImage(400, 300, 24);
  auto file = EncodePng(screenshot, 24);
  ASSERT_TRUE(file);
  for (int filter : RowFilters(*file, screenshot, 3)) EXPECT_EQ(filter, 0);

  const Image photo = MakePhotoLikeImageWithAlpha(300, 200);
  file = EncodePng(photo, 32);
  ASSERT_TRUE(file);
  const std::vector<int> filters = RowFilters(*file, photo, 4);
  ASSERT_EQ(filters.size(), 200u);
  // The first row has nothing above it; every other row is predicted from its neighbours.
  for (std::size_t y = 1; y < filters.size(); ++y) EXPECT_NE(filters[y], 0) << "row " << y;
}

TEST(PngEncoder, FiltersTheRowsThroughAnObjectOnAPlainBackground) {
  // Those rows are mostly one colour, but the rest of them is a photograph.
  const Image source = MakeObjectOnWhite(1200, 200);
  auto file = EncodePng(source, 24);
  ASSERT_TRUE(file);
  const std::vector<int> filters = RowFilters(*file, source, 3);
  ASSERT_EQ(filters.size(), 200u);
  for (int y = 0; y < 200; ++y) {
    const bool through_object = y > 200 / 4 && y < 200 / 4 + 100;
    if (through_object) {
      EXPECT_NE(filters[std::size_t(y)], 0) << "row " << y;
    } else if (y < 200 / 4) {
      EXPECT_EQ(filters[std::size_t(y)], 0) << "row " << y;  // white only
    }
  }
}

TEST(PngEncoder, ScreenshotFileIsSmallerThanItsPixels) {
  const Image screenshot = MakeScreenshotLikeImage(400, 300, 24);
  auto file = EncodePng(screenshot, 24);
  ASSERT_TRUE(file);
  EXPECT_LT(file->size(), screenshot.PixelCount() * 3 / 10);
}

}  // namespace
}  // namespace vexlor
