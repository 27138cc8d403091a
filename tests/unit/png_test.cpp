/*
 * Checks the PNG decoder against files that libpng itself writes in every colour type and bit
 * depth, reads our encoder's output back through the decoder, and feeds the decoder truncated,
 * resized and damaged files. Each PngCase gives per-pixel samples and the pixel it must decode to.
 * PackRows packs those samples, WritePngWithLibpng writes them through libpng into a byte vector,
 * and the test compares every decoded pixel. The broken-file helpers edit bytes at fixed offsets
 * after the signature and recompute chunk CRCs where needed, so only the intended field is wrong.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::CompositedOverWhite;
using testing::MakeGradientImage;
using testing::MakePhotoLikeImage;
using testing::MakeStripesImage;
using testing::MaxChannelDifference;
using Bytes = std::vector<std::uint8_t>;

// ---- Files written by libpng itself, in the colour types our encoder never writes ----

struct PngCase {
  const char* name;
  int width, height, color_type, bit_depth;
  bool interlaced;
  // Passed to png_set_PLTE only when non-empty.
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;      // tRNS of a palette file
  std::optional<png_color_16> trns_colour;  // tRNS of a grey or RGB file
  // Returns one pixel's channel values in file order, each already within bit_depth bits; there
  // must be ChannelsOf(color_type) of them.
  std::function<std::vector<unsigned>(int x, int y)> samples;
  // The pixel the decoder must produce at (x, y), compared exactly.
  std::function<Pixel(int x, int y)> expected;
  // Depth and SourceDepth the decoded image must report; the 16-bit cases expect 24 or 32, not 16.
  int expected_depth;
  int expected_source_depth;
};

// Palette and grey files fall to the default: one sample per pixel, the index or the grey level.
int ChannelsOf(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Packs samples as PNG stores them: big-endian 16-bit, or several per byte, first at the top.
std::vector<Bytes> PackRows(const PngCase& c) {
  const int channels = ChannelsOf(c.color_type);
  std::vector<Bytes> rows;
  for (int y = 0; y < c.height; ++y) {
    // Bytes per row rounded up; for example 7 pixels of one 2-bit channel are 14 bits, so (14 + 7)
    // / 8 = 2 bytes. The row starts zeroed because sub-byte samples are ORed in.
    Bytes row((std::size_t(c.width) * channels * c.bit_depth + 7) / 8, 0);
    std::size_t bit = 0;
    for (int x = 0; x < c.width; ++x) {
      for (unsigned v : c.samples(x, y)) {
        if (c.bit_depth == 16) {
          // At depth 16 bit is always a multiple of 16, so bit / 8 is the byte of the high half,
          // written first.
          row[bit / 8] = png_byte(v >> 8), row[bit / 8 + 1] = png_byte(v);
        } else {
          // The shift puts the sample at the highest free bits of its byte: at depth 2, offset 0
          // shifts by 6 and offset 6 shifts by 0.
          row[bit / 8] |= png_byte(v << (8 - c.bit_depth - bit % 8));
        }
        bit += std::size_t(c.bit_depth);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Write callback: the io pointer is the Bytes vector handed to png_set_write_fn, so the file is
// built in memory.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing to flush, since the output is a vector.
void NoFlush(png_structp) {}
// Warning handler that discards libpng's warnings.
void Quiet(png_structp, png_const_charp) {}
// Error handler: libpng must not return from it, so it jumps back to the setjmp in
// WriteWithLibpng, which then returns false.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool WriteWithLibpng(png_structp png, png_infop info, const PngCase& c, png_bytepp rows,
                     Bytes& out) {
  // Returns false when Fail long-jumps here on a libpng error.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  // With ADAM7, png_write_image below writes the passes itself from the full rows.
  png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(c.height), c.bit_depth, c.color_type,
               c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!c.palette.empty()) png_set_PLTE(png, info, c.palette.data(), int(c.palette.size()));
  if (!c.palette_alpha.empty()) {
    // PNG treats palette entries past the tRNS list as opaque, so {0, 128} makes index 0
    // transparent, index 1 half-transparent and indices 2 and 3 opaque.
    png_set_tRNS(png, info, c.palette_alpha.data(), int(c.palette_alpha.size()), nullptr);
  }
  if (c.trns_colour) {
    // Copied because png_set_tRNS takes a non-const pointer.
    png_color_16 colour = *c.trns_colour;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

Bytes WritePngWithLibpng(const PngCase& c) {
  std::vector<Bytes> rows = PackRows(c);
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  Bytes out;
  // Errors go to Fail and warnings to Quiet.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png_create_info_struct(png);
  // The pointers refer to the row buffers, which must stay alive until writing ends.
  const bool ok = WriteWithLibpng(png, info, c, pointers.data(), out);
  // Frees both structures on success and after a long jump alike.
  png_destroy_write_struct(&png, &info);
  // A failed write is reported, but whatever was written is still returned.
  EXPECT_TRUE(ok) << c.name;
  return out;
}

// Shared palette for the palette cases. FromPalette looks colours up in it by index.
const std::vector<png_color> kFourColours = {
    {200, 10, 20}, {0, 128, 255}, {30, 30, 30}, {250, 250, 5}};

Pixel FromPalette(int index, unsigned alpha = 255) {
  const png_color c = kFourColours[std::size_t(index)];
  return MakePixel(c.red, c.green, c.blue, alpha);
}

std::vector<PngCase> LibpngCases() {
  auto grey = [](unsigned v) { return MakePixel(v, v, v); };
  return {
      {"palette 8-bit with tRNS",
       5,
       3,
       PNG_COLOR_TYPE_PALETTE,
       8,
       false,
       kFourColours,
       {0, 128},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned((x + y) % 4)}; },
       [](int x, int y) {
         // tRNS {0, 128}: index 0 gets alpha 0, index 1 gets alpha 128, and the rest are opaque.
         // The image therefore decodes at depth 32.
         const int i = (x + y) % 4;
         return FromPalette(i, i == 0 ? 0 : i == 1 ? 128 : 255);
       },
       32,
       32},
      {"palette 2-bit",
       7,
       3,
       PNG_COLOR_TYPE_PALETTE,
       2,
       false,
       kFourColours,
       {},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned((x * y + x) % 4)}; },
       [](int x, int y) { return FromPalette((x * y + x) % 4); },
       24,
       2},
      {"palette 4-bit interlaced with tRNS",
       11,
       9,
       PNG_COLOR_TYPE_PALETTE,
       4,
       true,
       kFourColours,
       {255, 255, 7},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned((x + 2 * y) % 4)}; },
       [](int x, int y) {
         // Only index 2 has a non-opaque alpha (7). Index 3 lies past the three-entry list and is
         // opaque.
         const int i = (x + 2 * y) % 4;
         return FromPalette(i, i == 2 ? 7 : 255);
       },
       32,
       32},
      {"grey 1-bit",
       9,
       2,
       PNG_COLOR_TYPE_GRAY,
       1,
       false,
       {},
       {},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned((x + y) & 1)}; },
       [grey](int x, int y) { return grey((x + y) & 1 ? 255 : 0); },
       24,
       1},
      {"grey 8-bit",
       4,
       4,
       PNG_COLOR_TYPE_GRAY,
       8,
       false,
       {},
       {},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned(x * 60 + y)}; },
       [grey](int x, int y) { return grey(unsigned(x * 60 + y)); },
       24,
       8},
      {"grey 16-bit",
       4,
       2,
       PNG_COLOR_TYPE_GRAY,
       16,
       false,
       {},
       {},
       {},
       [](int x, int y) { return std::vector<unsigned>{unsigned((x * 80 + y) * 257)}; },
       [grey](int x, int y) { return grey(unsigned(x * 80 + y)); },
       24,
       24},
      {"grey 8-bit with tRNS",
       4,
       1,
       PNG_COLOR_TYPE_GRAY,
       8,
       false,
       {},
       {},
       png_color_16{0, 0, 0, 0, 7},
       [](int x, int) { return std::vector<unsigned>{unsigned(x * 7)}; },
       [](int x, int) {
         // The last field of png_color_16 is the grey key, 7. Sample x * 7 equals it only at x =
         // 1, so that pixel alone is transparent.
         return MakePixel(unsigned(x * 7), unsigned(x * 7), unsigned(x * 7), x == 1 ? 0 : 255);
       },
       32,
       32},
      {"grey and alpha 8-bit",
       3,
       3,
       PNG_COLOR_TYPE_GRAY_ALPHA,
       8,
       false,
       {},
       {},
       {},
       [](int x, int y) {
         // Grey first, then alpha, in the order the file stores them.
         return std::vector<unsigned>{unsigned(40 * x), unsigned(60 * y + 10)};
       },
       [](int x, int y) {
         return MakePixel(unsigned(40 * x), unsigned(40 * x), unsigned(40 * x),
                          unsigned(60 * y + 10));
       },
       32,
       32},
      {"RGB 16-bit",
       3,
       2,
       PNG_COLOR_TYPE_RGB,
       16,
       false,
       {},
       {},
       {},
       [](int x, int y) {
         // Each 8-bit value is multiplied by 257 so both bytes are equal; for example 100 * 257 is
         // 0x6464. Reducing to 8 bits must then give exactly 100.
         return std::vector<unsigned>{unsigned(x * 100) * 257, unsigned(y * 200) * 257, 77u * 257};
       },
       [](int x, int y) { return MakePixel(unsigned(x * 100), unsigned(y * 200), 77); },
       24,
       24},
      {"RGBA 16-bit",
       3,
       2,
       PNG_COLOR_TYPE_RGB_ALPHA,
       16,
       false,
       {},
       {},
       {},
       [](int x, int y) {
         // Alpha is multiplied by 257 like the colours, so it also reduces to exactly x * 50 + 1.
         return std::vector<unsigned>{unsigned(x * 100) * 257, 3u * 257, unsigned(y * 9) * 257,
                                      unsigned(x * 50 + 1) * 257};
       },
       [](int x, int y) {
         return MakePixel(unsigned(x * 100), 3, unsigned(y * 9), unsigned(x * 50 + 1));
       },
       32,
       32},
      {"RGB 8-bit with tRNS",
       3,
       1,
       PNG_COLOR_TYPE_RGB,
       8,
       false,
       {},
       {},
       png_color_16{0, 10, 20, 30, 0},
       [](int x, int) {
         // Key colour is red 10, green 20, blue 30, which only x = 1 matches.
         return std::vector<unsigned>{unsigned(10 * x), unsigned(20 * x), unsigned(30 * x)};
       },
       [](int x, int) {
         return MakePixel(unsigned(10 * x), unsigned(20 * x), unsigned(30 * x), x == 1 ? 0 : 255);
       },
       32,
       32},
      {"RGB 8-bit interlaced",
       13,
       11,
       PNG_COLOR_TYPE_RGB,
       8,
       true,
       {},
       {},
       {},
       [](int x, int y) {
         // Values depend on both coordinates, so a pixel that deinterlacing puts in the wrong
         // place changes the comparison.
         return std::vector<unsigned>{unsigned(x * 19), unsigned(y * 23), unsigned((x ^ y) * 7)};
       },
       [](int x, int y) {
         return MakePixel(unsigned(x * 19), unsigned(y * 23), unsigned((x ^ y) * 7));
       },
       24,
       24},
      {"RGBA 8-bit interlaced",
       10,
       10,
       PNG_COLOR_TYPE_RGB_ALPHA,
       8,
       true,
       {},
       {},
       {},
       [](int x, int y) {
         // Alpha x * 10 + y differs for every pixel of the 10 by 10 image.
         return std::vector<unsigned>{unsigned(x * 25), unsigned(y * 25), 5u, unsigned(x * 10 + y)};
       },
       [](int x, int y) {
         return MakePixel(unsigned(x * 25), unsigned(y * 25), 5, unsigned(x * 10 + y));
       },
       32,
       32},
  };
}

TEST(PngDecoder, ReadsEveryColourTypeAndDepthAsWritten) {
  for (const PngCase& c : LibpngCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = WritePngWithLibpng(c);
    auto image = kPngDecoder.decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->Depth(), c.expected_depth);
    EXPECT_EQ(image->SourceDepth(), c.expected_source_depth);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Every pixel is compared, so a fault in packing, palette lookup or tRNS shows at its
        // coordinates.
        ASSERT_EQ(*ReadPixel(*image, x, y), c.expected(x, y)) << "at " << x << "," << y;
      }
    }
  }
}

// ---- Our encoder, read back by our decoder ----

// IHDR starts right after the signature and the chunk's length and type.
int FileBitDepth(const Bytes& png) { return png.size() > 25 ? png[24] : -1; }
// Returns -1 when the file is too short to hold byte 25 instead of reading past it.
int FileColourType(const Bytes& png) { return png.size() > 25 ? png[25] : -1; }

TEST(PngEncoder, KeepsAlphaExactlyAtDepth32) {
  const Image source = MakeGradientImage(37, 23, 32);
  auto file = EncodePng(source, 32);
  ASSERT_TRUE(file);
  // Depth 32 must give colour type RGBA, not RGB with a tRNS key or a palette.
  EXPECT_EQ(FileColourType(*file), PNG_COLOR_TYPE_RGB_ALPHA);
  auto decoded = kPngDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 32);
  EXPECT_EQ(decoded->SourceDepth(), 32);
  EXPECT_EQ(MaxChannelDifference(*decoded, source), 0);
}

TEST(PngEncoder, WritesOpaqueImagesAsExactRgb) {
  // Opaque source: depth 24 loses nothing, so the round trip must be exact.
  const Image source = MakePhotoLikeImage(64, 40);
  auto file = EncodePng(source, 24);
  ASSERT_TRUE(file);
  EXPECT_EQ(FileColourType(*file), PNG_COLOR_TYPE_RGB);
  auto decoded = kPngDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(decoded->SourceDepth(), 24);
  EXPECT_EQ(MaxChannelDifference(*decoded, source), 0);
}

TEST(PngEncoder, CompositesAlphaOverWhiteBelowDepth32) {
  const Image source = MakeGradientImage(30, 20, 32);
  auto file = EncodePng(source, 24);
  ASSERT_TRUE(file);
  // Depth 24 drops alpha by compositing, so the file has no alpha channel at all.
  EXPECT_EQ(FileColourType(*file), PNG_COLOR_TYPE_RGB);
  auto decoded = kPngDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(MaxChannelDifference(*decoded, CompositedOverWhite(source)), 0);
  EXPECT_EQ(*ReadPixel(*decoded, 0, 5), MakePixel(255, 255, 255));  // alpha 0 at the left edge
}

TEST(PngEncoder, WritesAPaletteWhenTheColoursFitTheDepth) {
  struct Case {
    int depth;
    int colours;
    int file_bit_depth;
    int file_colour_type;
  };
  // A palette is used when the colours number at most 2 to the power of depth, written at that
  // many bits; otherwise the file is 8-bit RGB. For example, 3 colours at depth 1 exceed 2, and a
  // single colour at depth 8 still gets a palette.
  const Case cases[] = {
      {1, 2, 1, PNG_COLOR_TYPE_PALETTE}, {1, 3, 8, PNG_COLOR_TYPE_RGB},
      {2, 4, 2, PNG_COLOR_TYPE_PALETTE}, {4, 16, 4, PNG_COLOR_TYPE_PALETTE},
      {4, 17, 8, PNG_COLOR_TYPE_RGB},    {8, 256, 8, PNG_COLOR_TYPE_PALETTE},
      {8, 257, 8, PNG_COLOR_TYPE_RGB},   {8, 1, 8, PNG_COLOR_TYPE_PALETTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << ", " << c.colours << " colours");
    std::vector<Pixel> colours;
    for (int i = 0; i < c.colours; ++i)
      colours.push_back(
          MakePixel(unsigned(i % 256), unsigned(i * 7 % 256), unsigned(i / 256 * 90)));
    const Image source = MakeStripesImage(c.colours + 5, 3, 24, colours);
    auto file = EncodePng(source, c.depth);
    ASSERT_TRUE(file);
    EXPECT_EQ(FileBitDepth(*file), c.file_bit_depth);
    EXPECT_EQ(FileColourType(*file), c.file_colour_type);
    auto decoded = kPngDecoder.decode(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(MaxChannelDifference(*decoded, source), 0);
    // Palette files report their index bit depth as the source depth, and RGB files report 24.
    EXPECT_EQ(decoded->SourceDepth(),
              c.file_colour_type == PNG_COLOR_TYPE_PALETTE ? c.file_bit_depth : 24);
  }
}

TEST(PngEncoder, PaletteOfAnImageWithAlphaHoldsItsColoursOverWhite) {
  const std::vector<Pixel> colours = {MakePixel(0, 0, 0, 0), MakePixel(255, 0, 0, 255),
                                      MakePixel(0, 0, 0, 128)};
  const Image source = MakeStripesImage(9, 2, 32, colours, 2);
  // Depth 8 with three colours picks a palette even though the source has alpha; the colours are
  // composited over white first.
  auto file = EncodePng(source, 8);
  ASSERT_TRUE(file);
  EXPECT_EQ(FileColourType(*file), PNG_COLOR_TYPE_PALETTE);
  auto decoded = kPngDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(MaxChannelDifference(*decoded, CompositedOverWhite(source)), 0);
  // Composited over white, the fully transparent black reads back as white.
  EXPECT_EQ(*ReadPixel(*decoded, 0, 0), MakePixel(255, 255, 255));
}

// A default-constructed Image is empty, and encoding it gives nothing.
TEST(PngEncoder, RefusesAnEmptyImage) { EXPECT_FALSE(EncodePng(Image(), 32)); }

// ---- Broken files ----

void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // Highest byte first: i = 0 takes bits 24 to 31.
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// Sets the size in IHDR and fixes the chunk's CRC, so that only the size is wrong.
Bytes WithHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // IHDR data begins at 16: 8 signature bytes, a 4-byte length and a 4-byte type. Width is at 16
  // and height at 20.
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  // The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and sits at 12 + 17 =
  // 29.
  PutBigEndian32(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

std::size_t IendChunkStart(const Bytes& png) {
  // Scans backwards for the IEND type and returns the start of its chunk, 4 bytes earlier at the
  // length field. Returns 0 when it is not found, which the ASSERT_GT below rejects.
  for (std::size_t i = png.size() - 8; i > 8; --i) {
    if (std::memcmp(png.data() + i, "IEND", 4) == 0) return i - 4;
  }
  return 0;
}

TEST(PngDecoder, TruncatedFilesGiveNoneUnlessOnlyTheEndChunkIsMissing) {
  auto file = EncodePng(MakePhotoLikeImage(48, 32), 24);
  ASSERT_TRUE(file);
  const std::size_t idat_end = IendChunkStart(*file);
  ASSERT_GT(idat_end, 100u);
  // 8 is the signature alone, 20 is inside IHDR, 33 is just after IHDR (8 + 25), 60 is inside the
  // data, and idat_end - 1 leaves the last data chunk one CRC byte short.
  for (std::size_t size : {std::size_t(8), std::size_t(20), std::size_t(33), std::size_t(60),
                           idat_end / 2, idat_end - 5, idat_end - 1}) {
    SCOPED_TRACE(size);
    const Bytes cut(file->begin(), file->begin() + std::ptrdiff_t(size));
    // Recognition depends only on the signature, which every cut keeps.
    EXPECT_TRUE(kPngDecoder.recognises(cut));
    EXPECT_FALSE(kPngDecoder.decode(cut));
  }
  // Only IEND is dropped; every data chunk is whole, so decoding still succeeds.
  const Bytes without_end(file->begin(), file->begin() + std::ptrdiff_t(idat_end));
  auto image = kPngDecoder.decode(without_end);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 48);
}

TEST(PngDecoder, HeaderWithUnacceptableSizeGivesNone) {
  auto file = EncodePng(MakeGradientImage(8, 8, 24), 24);
  ASSERT_TRUE(file);
  ASSERT_TRUE(kPngDecoder.decode(WithHeaderSize(*file, 8, 8)));
  // Zero width, then 10^10 pixels, then a width near 2^31: all are refused even though the CRC
  // matches.
  EXPECT_FALSE(kPngDecoder.decode(WithHeaderSize(*file, 0, 8)));
  EXPECT_FALSE(kPngDecoder.decode(WithHeaderSize(*file, 100000, 100000)));
  EXPECT_FALSE(kPngDecoder.decode(WithHeaderSize(*file, 0x7FFFFFFF, 1)));
  // Larger than the data: the rows run out.
  EXPECT_FALSE(kPngDecoder.decode(WithHeaderSize(*file, 8, 4000)));
}

TEST(PngDecoder, DamagedChunksGiveNone) {
  auto file = EncodePng(MakePhotoLikeImage(20, 20), 24);
  ASSERT_TRUE(file);
  Bytes bad_header_crc = *file;
  // Byte 18 lies in the width field (16 to 19), and the CRC is left as it was.
  bad_header_crc[18] ^= 0x01;  // width changed, CRC not
  EXPECT_FALSE(kPngDecoder.decode(bad_header_crc));
  Bytes bad_data = *file;
  // Byte 50 is past IHDR (which ends at 33) and the data chunk's 8-byte header, so it falls in
  // compressed bytes whose CRC no longer matches.
  bad_data[50] ^= 0x55;  // inside the compressed rows
  EXPECT_FALSE(kPngDecoder.decode(bad_data));
}

// The file with the last four bytes of its last IDAT chunk's data (the compressed stream's
// own Adler-32 checksum) changed and the chunk's CRC made to match them again.
Bytes WithWrongStreamChecksum(Bytes png) {
  std::size_t last_idat = 0;
  std::uint32_t last_length = 0;
  // Walks the chunks by their length fields and remembers the last IDAT.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = png_get_uint_32(png.data() + at);
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) {
      last_idat = at;
      last_length = length;
    }
    at += 12 + std::size_t(length);
  }
  // Gives an empty vector when there is no IDAT, or one too short to end with a checksum; the size
  // check in the test then fails.
  if (last_idat == 0 || last_length < 4) return {};
  // The last data byte is the lowest byte of the big-endian Adler-32 that ends the zlib stream.
  png[last_idat + 8 + last_length - 1] ^= 0x5A;
  // The chunk CRC follows the data and covers the type and the data, last_length + 4 bytes from
  // the type.
  PutBigEndian32(png, last_idat + 8 + last_length,
                 std::uint32_t(crc32(0, png.data() + last_idat + 4, last_length + 4)));
  return png;
}

TEST(PngDecoder, StreamChecksumIsLeftToTheChunkCrcs) {
  // Every byte of the compressed rows is covered by its chunk's CRC, which is checked; the
  // stream's own checksum only repeats that check, so a file whose rows are whole shows.
  const Image source = MakePhotoLikeImage(300, 200);
  auto file = EncodePng(source, 24);
  ASSERT_TRUE(file);
  const Bytes damaged = WithWrongStreamChecksum(*file);
  ASSERT_EQ(damaged.size(), file->size());
  const std::optional<Image> whole = kPngDecoder.decode(damaged);
  ASSERT_TRUE(whole);
  EXPECT_EQ(MaxChannelDifference(*whole, source), 0);
  // Asks for half of each side, so the 300-pixel width becomes 150.
  const ShrinkRequest half{
      [](int w, int h) { return std::make_optional(std::make_pair(w / 2, h / 2)); }, nullptr};
  const std::optional<ShrunkImage> shrunk = kPngDecoder.decodeShrunk(damaged, half);
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(shrunk->image.Width(), 150);
}

TEST(PngDecoder, SurvivesEveryByteFlipped) {
  auto file = EncodePng(MakeGradientImage(12, 9, 32), 32);
  ASSERT_TRUE(file);
  for (std::size_t i = 0; i < file->size(); ++i) {
    // Each byte is flipped entirely with 0xFF, and separately in its top bit with 0x80.
    for (std::uint8_t mask : {std::uint8_t(0xFF), std::uint8_t(0x80)}) {
      Bytes damaged = *file;
      damaged[i] ^= mask;
      // Goes through the general loader, so it must stop a damaged file without crashing; it may
      // decode nothing, but anything it returns must be non-empty.
      auto image = DecodeImageMemory(damaged);
      if (image) {
        EXPECT_FALSE(image->IsEmpty());
      }
    }
  }
}

TEST(PngDecoder, RecognisesOnlyTheSignature) {
  auto file = EncodePng(MakeGradientImage(4, 4, 24), 24);
  ASSERT_TRUE(file);
  EXPECT_TRUE(kPngDecoder.recognises(*file));
  // Seven bytes are one short of the 8-byte signature.
  EXPECT_FALSE(kPngDecoder.recognises(ByteSpan(file->data(), 7)));
  Bytes not_png = *file;
  // Changes the 'P' of the signature.
  not_png[1] = 'Q';
  EXPECT_FALSE(kPngDecoder.recognises(not_png));
}

TEST(PngDecoder, GeneralLoaderDispatchesPngBytes) {
  const Image source = MakeGradientImage(17, 6, 32);
  auto file = EncodePng(source, 32);
  ASSERT_TRUE(file);
  // The loader picks the PNG decoder from the bytes alone.
  auto image = DecodeImageMemory(*file);
  ASSERT_TRUE(image);
  EXPECT_EQ(MaxChannelDifference(*image, source), 0);
}

}  // namespace
}  // namespace vexlor
