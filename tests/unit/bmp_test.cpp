/*
 * Tests the BMP encoder and decoder through round trips and hand-laid files. Builder, InfoHeader,
 * V5Header, BmpFile and RleFile assemble little-endian headers, colour tables and pixel data byte
 * by byte, so each test controls every field the decoder reads. Decoded images hold rows from the
 * top, while stored rows run from the bottom unless the height is negative. The tests cover
 * palettes, bit-field masks, alpha, RLE streams, headerless DIBs, rejected headers, every
 * truncation and single corrupted bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/decoders/bmp.h"
#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte layout for hand-made files.
class Builder {
 public:
  Builder& U8(unsigned v) {
    bytes_.push_back(std::uint8_t(v));
    return *this;
  }
  // Low byte first, so U16(0x1234) appends 34 12.
  Builder& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  // Two halves, low half first: U32(0x11223344) appends 44 33 22 11, matching the file's byte
  // order.
  Builder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Builder& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  Builder& Zeros(std::size_t n) {
    bytes_.resize(bytes_.size() + n, 0);
    return *this;
  }
  // B, G, R, 0
  Builder& Colour(Pixel p) { return U8(PixelBlue(p)).U8(PixelGreen(p)).U8(PixelRed(p)).U8(0); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Overwrites four bytes in place, low byte first; at + 3 must already lie inside b.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  // The top byte is widened before the shift because a byte of 0x80 or more shifted left by 24 as
  // an int would overflow.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// A header of `size` bytes (40, 52, 56, 108 or 124); masks and the rest are zero.
Bytes InfoHeader(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                 std::uint32_t colours = 0, std::uint32_t size = 40) {
  Builder b;
  // Writes header size, width, height, one plane and the bit count.
  b.U32(size).U32(std::uint32_t(width)).U32(std::uint32_t(height)).U16(1).U16(unsigned(bits));
  // Next come the compression, an image size of 0, 2835 pixels per metre (about 72 dpi) in both
  // directions, colours used and important colours of 0.
  b.U32(compression).U32(0).U32(2835).U32(2835).U32(colours).U32(0);
  // Header sizes above 40 leave the remaining fields zero, including the V5 masks that V5Header
  // then fills in.
  b.Zeros(size - 40);
  return b.bytes();
}

// "BM" file header in front of the DIB; the pixel data starts at `pixel_offset` (default:
// right after `before_pixels`).
Bytes BmpFile(const Bytes& before_pixels, const Bytes& pixels, std::int64_t pixel_offset = -1) {
  // The 14-byte file header comes first, so by default the pixels start right after the DIB header
  // and any table or masks.
  const std::uint32_t offset =
      pixel_offset < 0 ? std::uint32_t(14 + before_pixels.size()) : std::uint32_t(pixel_offset);
  Builder b;
  // The file size counts everything. The U32(0) covers both reserved 16-bit fields.
  b.U8('B').U8('M').U32(std::uint32_t(14 + before_pixels.size() + pixels.size())).U32(0);
  b.U32(offset).Raw(before_pixels).Raw(pixels);
  return b.bytes();
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

// Row by row from the top, as the image holds them.
void ExpectPixels(const Image& image, int width, int height, const std::vector<Pixel>& expected) {
  ASSERT_EQ(image.Width(), width);
  ASSERT_EQ(image.Height(), height);
  EXPECT_EQ(PixelsOf(image), expected);
}

// Every decoder test goes through the in-memory BMP entry point.
std::optional<Image> Decode(const Bytes& file) { return DecodeBmpMemory(file); }

// Each channel depends on x and y differently and the fourth value, alpha, varies too.
// Neighbouring pixels therefore differ, and a 32-bit image has real transparency.
Image Gradient(int width, int height, int depth) {
  auto image = Image::Create(width, height, depth, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      WritePixel(
          *image, x, y,
          MakePixel(x * 37 % 256, y * 53 % 256, (x * y * 11 + 7) % 256, (x * 29 + y * 3) % 256));
    }
  }
  return std::move(*image);
}

// Red cycles through i % colours times 40, so the image has exactly `colours` colours when colours
// is at most 7 and width * height reaches it.
Image FewColours(int width, int height, int colours) {
  auto image = Image::Create(width, height, 24, 0);
  for (int i = 0; i < width * height; ++i) {
    WritePixel(*image, i % width, i / width, MakePixel(i % colours * 40, 7, 200));
  }
  return std::move(*image);
}

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255);
constexpr Pixel kBlack = MakePixel(0, 0, 0);

// --- Encoder round trips --------------------------------------------------------------------

TEST(BmpEncoder, TwentyFourBitRoundTripWithRowPadding) {
  // Rows of 3, 6, 9, 15 and 24 bytes pad to 4, 8, 12, 16 and 24, which covers every amount of
  // padding.
  for (int width : {1, 2, 3, 5, 8}) {
    const Image image = Gradient(width, 3, 24);
    auto file = EncodeBmp(image, 24);
    ASSERT_TRUE(file);
    // Offset 2 holds the file size, offset 10 the pixel offset (14 + 40, with no table) and offset
    // 28 the bit count.
    EXPECT_EQ(Get32(*file, 2), file->size());
    EXPECT_EQ(Get32(*file, 10), 54u);
    EXPECT_EQ((*file)[28], 24);
    // For width 5: 15 bytes per row round up to 16, so the file is 54 + 3 * 16 = 102 bytes.
    EXPECT_EQ(file->size(), 54u + 3 * ((width * 3 + 3) / 4 * 4));
    auto decoded = Decode(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Depth(), 24);
    EXPECT_EQ(decoded->SourceDepth(), 24);
    ExpectPixels(*decoded, width, 3, PixelsOf(image));
  }
}

TEST(BmpEncoder, ThirtyTwoBitKeepsAlphaBytesBottomUp) {
  const Image image = Gradient(3, 2, 32);
  auto file = EncodeBmp(image, 32);
  ASSERT_TRUE(file);
  EXPECT_EQ((*file)[28], 32);
  EXPECT_EQ(Get32(*file, 30), 0u);  // BI_RGB
  // The first stored row is the bottom one.
  EXPECT_EQ(Get32(*file, 54), image.Row(1)[0]);
  EXPECT_EQ(Get32(*file, 54 + 12), image.Row(0)[0]);
  // Our reader ignores the fourth byte of BI_RGB pixels.
  auto decoded = Decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(decoded->SourceDepth(), 32);
  std::vector<Pixel> opaque = PixelsOf(image);
  // The reader drops the stored alpha, so the expected pixels get full alpha.
  for (Pixel& p : opaque) p |= 0xFF000000u;
  ExpectPixels(*decoded, 3, 2, opaque);
}

TEST(BmpEncoder, BelowThirtyTwoBitsCompositesAlphaOverWhite) {
  // The image starts fully transparent, so pixel 0 composites to white.
  auto image = Image::Create(3, 1, 32, 0);
  WritePixel(*image, 1, 0, MakePixel(0, 0, 0, 128));
  WritePixel(*image, 2, 0, MakePixel(10, 20, 30, 255));
  for (int depth : {24, 16}) {
    auto file = EncodeBmp(*image, depth);
    ASSERT_TRUE(file);
    // A 16-bit request still produces a 24-bit file.
    EXPECT_EQ((*file)[28], 24) << depth;
    auto decoded = Decode(*file);
    ASSERT_TRUE(decoded);
    ExpectPixels(*decoded, 3, 1,
                 {kWhite, CompositeOverWhite(MakePixel(0, 0, 0, 128)), MakePixel(10, 20, 30)});
  }
}

// Gives the depth asked of the encoder, the number of distinct colours in the image and the bit
// count the file should get.
struct PaletteCase {
  int depth;
  int colours;
  int expected_bits;
};

TEST(BmpEncoder, WritesAPaletteOfExactlyTheColoursWhenTheyFit) {
  // A palette is used only when the colours fit 2^depth entries. Otherwise the file falls back to
  // 24 bits, 16 always becomes 24 and 32 stays 32.
  const PaletteCase cases[] = {
      {1, 1, 1}, {1, 2, 1},   {1, 3, 24},   {4, 16, 4},  {4, 17, 24},
      {8, 3, 8}, {8, 256, 8}, {8, 257, 24}, {16, 2, 24}, {32, 2, 32},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << ", colours " << c.colours);
    const int width = 17;
    // Enough rows to hold every colour once, plus one. For 257 colours: (257 + 16) / 17 + 1 = 17
    // rows, that is 289 pixels.
    const int height = (c.colours + width - 1) / width + 1;
    auto image = Image::Create(width, height, 24, 0);
    for (int i = 0; i < width * height; ++i) {
      const int colour = i % c.colours;
      // The index is split over red (low byte) and green (high byte), so all 257 colours stay
      // distinct.
      WritePixel(*image, i % width, i / width, MakePixel(colour & 0xFF, colour >> 8, 99));
    }
    auto file = EncodeBmp(*image, c.depth);
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[28], c.expected_bits);
    // Offset 46 holds colours used, and it must equal the palette length.
    const std::uint32_t table = c.expected_bits <= 8 ? std::uint32_t(c.colours) : 0;
    EXPECT_EQ(Get32(*file, 46), table);
    // Each table entry is 4 bytes: 8 bits with 3 colours puts the pixels at 54 + 12 = 66.
    EXPECT_EQ(Get32(*file, 10), 54 + 4 * table);
    auto decoded = Decode(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->SourceDepth(), c.expected_bits);
    EXPECT_EQ(PixelsOf(*decoded), PixelsOf(*image));
  }
}

TEST(BmpEncoder, PaletteOfATransparentImageHoldsTheCompositedColours) {
  auto image = Image::Create(2, 1, 32, MakePixel(0, 0, 0, 0));
  WritePixel(*image, 1, 0, kRed);
  // The palette holds composited colours, so transparent black is stored as white.
  auto file = EncodeBmp(*image, 1);
  ASSERT_TRUE(file);
  EXPECT_EQ((*file)[28], 1);
  auto decoded = Decode(*file);
  ASSERT_TRUE(decoded);
  ExpectPixels(*decoded, 2, 1, {kWhite, kRed});
}

TEST(BmpEncoder, RefusesAnEmptyImage) { EXPECT_FALSE(EncodeBmp(Image(), 24)); }

// --- Hand-laid files ------------------------------------------------------------------------

TEST(BmpDecoder, OneBitRowsArePackedFromTheHighBitAndBottomUp) {
  Builder table;
  table.Colour(kRed).Colour(kBlue);
  // 10 pixels per row: two bytes of bits, two bytes of padding.
  Builder pixels;
  pixels.U8(0b10000000).U8(0b01000000).U16(0);  // bottom row: pixel 0 and 9 blue
  pixels.U8(0b01111111).U8(0b10000000).U16(0);  // top row
  // The two-colour table follows the 40-byte header directly, so the default pixel offset is 14 +
  // 40 + 8.
  auto image = Decode(BmpFile(Concat(InfoHeader(10, 2, 1, 0), table.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 1);
  EXPECT_EQ(image->Depth(), 24);
  // The image holds the top row first, which is the second stored row.
  const Pixel r = kRed, b = kBlue;
  ExpectPixels(*image, 10, 2, {r, b, b, b, b, b, b, b, b, r,  //
                               b, r, r, r, r, r, r, r, r, b});
}

TEST(BmpDecoder, FourBitWithAShortTableShowsMissingColoursAsBlack) {
  Builder table;
  table.Colour(kRed).Colour(kGreen).Colour(kBlue);
  Builder pixels;
  // The high nibble is the left pixel.
  pixels.U8(0x01).U8(0x2F).U16(0);  // 3 pixels: 0, 1, 2 (the low nibble 15 is past the edge)
  pixels.U8(0xF2).U8(0x10).U16(0);  // 15, 2, 1
  // Colours used of 3 gives a 12-byte table, so index 15 has no entry.
  auto image = Decode(BmpFile(Concat(InfoHeader(3, 2, 4, 0, 3), table.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 4);
  ExpectPixels(*image, 3, 2, {kBlack, kBlue, kGreen, kRed, kGreen, kBlue});
}

TEST(BmpDecoder, EightBitWithAFullTableFindsThePixelsAfterIt) {
  Builder table;
  // Colours used is 0 with 8 bits, so the table has its full 256 entries and the pixels start
  // after 1024 bytes of it.
  for (int i = 0; i < 256; ++i) table.Colour(MakePixel(i, 255 - i, i / 2));
  Builder pixels;
  pixels.U8(0).U8(7).U8(255).U8(0);  // one 3-pixel row plus padding
  const Bytes file = BmpFile(Concat(InfoHeader(3, 1, 8, 0, 0), table.bytes()), pixels.bytes());
  EXPECT_EQ(Get32(file, 10), 14u + 40 + 1024);
  auto image = Decode(file);
  ASSERT_TRUE(image);
  // Index 7 is MakePixel(7, 248, 3) and index 255 is MakePixel(255, 0, 127), from the table
  // formula.
  ExpectPixels(*image, 3, 1, {MakePixel(0, 255, 0), MakePixel(7, 248, 3), MakePixel(255, 0, 127)});
}

TEST(BmpDecoder, IndexPastTheColoursUsedIsBlack) {
  Builder table;
  table.Colour(kRed).Colour(kGreen);
  Builder pixels;
  // Index 2 and index 200 both lie past the two colours used.
  pixels.U8(1).U8(2).U8(200).U8(0);
  auto image = Decode(BmpFile(Concat(InfoHeader(3, 1, 8, 0, 2), table.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  ExpectPixels(*image, 3, 1, {kGreen, kBlack, kBlack});
}

TEST(BmpDecoder, SixteenBitDefaultsToFiveFiveFive) {
  Builder pixels;
  // In 5-5-5, red occupies bits 10 to 14, green 5 to 9 and blue 0 to 4. The top bit is ignored,
  // and 0x4210 has 16 of 31 in each channel.
  pixels.U16(0x7C00).U16(0x03E0).U16(0x001F).U16(0x8000 | 0x4210);
  auto image = Decode(BmpFile(InfoHeader(4, 1, 16, 0), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 16);
  EXPECT_EQ(image->Depth(), 24);
  // 16 of 31 scales to 132 of 255.
  ExpectPixels(*image, 4, 1, {kRed, kGreen, kBlue, MakePixel(132, 132, 132)});
}

TEST(BmpDecoder, SixteenBitFiveSixFiveBitFields) {
  Builder masks;
  masks.U32(0xF800).U32(0x07E0).U32(0x001F);
  Builder pixels;
  // 0x0410 holds green 32 of 63 and blue 16 of 31, which scale to 130 and 132. Five 2-byte pixels
  // need 2 bytes of padding.
  pixels.U16(0xF800).U16(0x07E0).U16(0x001F).U16(0x0410).U16(0xFFFF).U16(0);  // 5 pixels + pad
  auto image = Decode(BmpFile(Concat(InfoHeader(5, 1, 16, 3), masks.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  ExpectPixels(*image, 5, 1, {kRed, kGreen, kBlue, MakePixel(0, 130, 132), kWhite});
}

TEST(BmpDecoder, ThirtyTwoBitPlainRgbIgnoresTheFourthByte) {
  Builder pixels;
  // Plain 32-bit stores B, G, R and a fourth byte; the 0x80 in the second pixel must not become
  // alpha.
  pixels.U32(0x00112233).U32(0x80445566);
  auto image = Decode(BmpFile(InfoHeader(2, 1, 32, 0), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 24);
  EXPECT_EQ(image->SourceDepth(), 32);
  ExpectPixels(*image, 2, 1, {0xFF112233u, 0xFF445566u});
}

// A V5 header with B, G, R, A masks, as image editors write 32-bit files with alpha.
Bytes V5Header(std::int32_t width, std::int32_t height, std::uint32_t compression,
               std::uint32_t alpha_mask, std::uint32_t red = 0x00FF0000,
               std::uint32_t green = 0x0000FF00, std::uint32_t blue = 0x000000FF) {
  Bytes header = InfoHeader(width, height, 32, compression, 0, 124);
  // The V5 header stores the red, green, blue and alpha masks at offsets 40 to 52 of the DIB
  // header.
  Put32(header, 40, red);
  Put32(header, 44, green);
  Put32(header, 48, blue);
  Put32(header, 52, alpha_mask);
  return header;
}

TEST(BmpDecoder, ThirtyTwoBitWithAnAlphaMaskKeepsAlpha) {
  Builder pixels;
  pixels.U32(0x80FF0000).U32(0x00000000);
  // With a V5 header the alpha mask is honoured both for bit fields (3) and for plain RGB (0).
  for (std::uint32_t compression : {3u, 0u}) {
    auto image = Decode(BmpFile(V5Header(2, 1, compression, 0xFF000000), pixels.bytes()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Depth(), 32);
    ExpectPixels(*image, 2, 1, {0x80FF0000u, 0u});
  }
}

TEST(BmpDecoder, AlphaThatIsZeroEverywhereMeansOpaque) {
  Builder pixels;
  // Every alpha field is 0, so the image is read as opaque and stays 24-bit.
  pixels.U32(0x00FF0000).U32(0x00000102);
  auto image = Decode(BmpFile(V5Header(2, 1, 3, 0xFF000000), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 24);
  ExpectPixels(*image, 2, 1, {kRed, 0xFF000102u});
}

TEST(BmpDecoder, UnusualMasksAreScaledToEightBits) {
  // 10-10-10 with a 2-bit alpha at the top.
  Builder pixels;
  // The second pixel holds alpha 1 of 3, red 1023, green 512 and blue 0, which scale to 85, 255,
  // 128 and 0.
  pixels.U32(0xFFFFFFFF).U32((1u << 30) | (0x3FFu << 20) | (0x200u << 10) | 0);
  auto image = Decode(
      BmpFile(V5Header(2, 1, 3, 0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 32);
  ExpectPixels(*image, 2, 1, {0xFFFFFFFFu, MakePixel(255, 128, 0, 85)});
}

TEST(BmpDecoder, FortyByteHeaderWithBitFieldsHasNoAlpha) {
  Builder masks;
  masks.U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000);  // R and B swapped
  Builder pixels;
  pixels.U32(0x7F0000FF);
  // A 40-byte header with compression 3 reads three masks. The pixel's 0x7F top byte has no mask,
  // so the red comes out opaque.
  auto image = Decode(BmpFile(Concat(InfoHeader(1, 1, 32, 3), masks.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 24);
  ExpectPixels(*image, 1, 1, {kRed});
}

TEST(BmpDecoder, AlphaBitFieldsAfterAFortyByteHeader) {
  Builder masks;
  masks.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000);
  Builder pixels;
  pixels.U32(0x40102030);
  // Compression 6 reads a fourth, alpha mask after the 40-byte header.
  auto image = Decode(BmpFile(Concat(InfoHeader(1, 1, 32, 6), masks.bytes()), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 32);
  ExpectPixels(*image, 1, 1, {0x40102030u});
}

TEST(BmpDecoder, TopDownRowsWithNegativeHeight) {
  Builder pixels;
  pixels.U8(1).U8(2).U8(3).U8(0);  // first stored row: B, G, R + pad
  pixels.U8(4).U8(5).U8(6).U8(0);
  // The same bytes decode with height -2 as top-down and with height 2 as bottom-up, so the two
  // images are mirrored.
  auto top_down = Decode(BmpFile(InfoHeader(1, -2, 24, 0), pixels.bytes()));
  auto bottom_up = Decode(BmpFile(InfoHeader(1, 2, 24, 0), pixels.bytes()));
  ASSERT_TRUE(top_down && bottom_up);
  ExpectPixels(*top_down, 1, 2, {MakePixel(3, 2, 1), MakePixel(6, 5, 4)});
  ExpectPixels(*bottom_up, 1, 2, {MakePixel(6, 5, 4), MakePixel(3, 2, 1)});
}

TEST(BmpDecoder, CoreHeaderWithThreeByteColours) {
  Builder dib;
  // The 12-byte core header has 16-bit width, height, planes and bit count: 3 by 1 at 1 bit. Its
  // table entries are 3 bytes each.
  dib.U32(12).U16(3).U16(1).U16(1).U16(1);
  dib.U8(0).U8(0).U8(255).U8(0).U8(255).U8(0);  // red, green as B, G, R
  Builder pixels;
  // The bits 0, 1, 0 give red, green, red.
  pixels.U8(0b01000000).U8(0).U16(0);
  auto image = Decode(BmpFile(dib.bytes(), pixels.bytes()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 1);
  ExpectPixels(*image, 3, 1, {kRed, kGreen, kRed});
}

TEST(BmpDecoder, PixelOffsetIsRespectedAndRecomputedWhenNonsensical) {
  Builder pixels;
  pixels.U8(1).U8(2).U8(3).U8(0);
  const Bytes header = InfoHeader(1, 1, 24, 0);
  // A gap of 8 bytes between the header and the pixels, which the offset skips.
  Bytes gapped = BmpFile(Concat(header, Bytes(8, 0xAA)), pixels.bytes(), 14 + 40 + 8);
  auto image = Decode(gapped);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 1, 1, {MakePixel(3, 2, 1)});
  // An offset of 0, one inside the header, or one past the end of the file is replaced by the
  // position right after the header.
  for (std::int64_t offset : {0, 5, 1000000}) {
    auto fixed = Decode(BmpFile(header, pixels.bytes(), offset));
    ASSERT_TRUE(fixed) << offset;
    ExpectPixels(*fixed, 1, 1, {MakePixel(3, 2, 1)});
  }
}

TEST(BmpDecoder, PixelOffsetBeyondAShortTableLeavesTheRestOfTheTableBlack) {
  // Declares 256 colours (colours used 0) but stores two; the offset says where pixels start.
  Builder table;
  table.Colour(kRed).Colour(kBlue);
  Builder pixels;
  pixels.U8(0).U8(1).U8(2).U8(0);
  // The header declares a full 256-entry table but only 8 bytes follow. The offset points past
  // them, and index 2 has no stored colour.
  auto image =
      Decode(BmpFile(Concat(InfoHeader(3, 1, 8, 0), table.bytes()), pixels.bytes(), 14 + 40 + 8));
  ASSERT_TRUE(image);
  ExpectPixels(*image, 3, 1, {kRed, kBlue, kBlack});
}

// Two rows of 6 pixels with a three-colour table; codes are given as stored.
Bytes RleFile(int bits, std::uint32_t compression, const Bytes& codes, int width = 6,
              int height = 3) {
  Builder table;
  table.Colour(kRed).Colour(kGreen).Colour(kBlue);
  // Colours used is 3, so the table is 12 bytes and the RLE codes follow it.
  return BmpFile(Concat(InfoHeader(width, height, bits, compression, 3), table.bytes()), codes);
}

TEST(BmpDecoder, Rle8RunsAbsoluteRunsDeltaAndEndOfLine) {
  const Bytes codes = {
      3, 1,              // bottom row: 3 x green
      0, 3, 2, 0, 1, 0,  // absolute: blue red green, padded to even
      0, 0,              // end of line
      0, 2, 2, 1,        // delta: right 2 and one row up, to x 2 of the top row
      2, 2,              // 2 x blue
      0, 1,              // end of bitmap
  };
  // Compression 1 is RLE8.
  auto image = Decode(RleFile(8, 1, codes));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 8);
  const Pixel k = kBlack, r = kRed, g = kGreen, b = kBlue;
  // The delta jumps over the middle row, so it and every pixel the codes never reach stay black.
  ExpectPixels(*image, 6, 3,
               {k, k, b, b, k, k,  //
                k, k, k, k, k, k,  //
                g, g, g, b, r, g});
}

TEST(BmpDecoder, Rle4AlternatesNibblesAndDropsPixelsPastTheEdge) {
  const Bytes codes = {
      5, 0x12,                    // green blue green blue green
      0, 0,                       // end of line
      0, 3,    0x20, 0x10,        // absolute: blue red green (2 bytes, already even)
      9, 0x00,                    // 3 more red fit, the rest is dropped
      0, 0,    0,    2,    4, 0,  // delta: right 4 on the top row
      2, 0x01,                    // red green
      0, 1,                       // end of bitmap
  };
  // Compression 2 is RLE4. The run 9 starts at x 3, so only three of its pixels fit the six-pixel
  // row.
  auto image = Decode(RleFile(4, 2, codes));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->SourceDepth(), 4);
  const Pixel k = kBlack, r = kRed, g = kGreen, b = kBlue;
  ExpectPixels(*image, 6, 3,
               {k, k, k, k, r, g,  //
                b, r, g, r, r, r,  //
                g, b, g, b, g, k});
}

TEST(BmpDecoder, RleWithoutEndOfBitmapIsAcceptedOnlyWhenEveryRowIsReached) {
  // A run of 6 red and an end of line, then a run of 6 green and an end of line. The first stored
  // row is the bottom one.
  const Bytes complete = {6, 0, 0, 0, 6, 1, 0, 0};  // two rows, no end-of-bitmap code
  auto image = Decode(RleFile(8, 1, complete, 6, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Row(0)[0], kGreen);
  EXPECT_EQ(image->Row(1)[5], kRed);
  // Without the final end of line the stream stops inside the last row, so the image is refused.
  const Bytes short_stream = {6, 0, 0, 0, 6, 1};
  EXPECT_FALSE(Decode(RleFile(8, 1, short_stream, 6, 2)));
}

// --- DIB without a file header ----------------------------------------------------------------

TEST(BmpDecoder, DibMemoryIsTheFileWithoutItsFileHeader) {
  for (int depth : {1, 8, 24, 32}) {
    auto image = Image::Create(5, 4, 24, kBlue);
    WritePixel(*image, 1, 2, kRed);
    auto file = EncodeBmp(*image, depth);
    ASSERT_TRUE(file);
    // Dropping the 14-byte file header also drops the pixel offset, so the decoder must find the
    // pixels after the header and any table.
    auto decoded = DecodeDibMemory(ByteSpan(*file).subspan(14));
    ASSERT_TRUE(decoded) << depth;
    EXPECT_EQ(PixelsOf(*decoded), PixelsOf(*image)) << depth;
  }
  Builder masks;
  masks.U32(0xF800).U32(0x07E0).U32(0x001F);
  Builder pixels;
  pixels.U16(0x07E0).U16(0);
  auto bitfields =
      DecodeDibMemory(Concat(Concat(InfoHeader(1, 1, 16, 3), masks.bytes()), pixels.bytes()));
  ASSERT_TRUE(bitfields);
  ExpectPixels(*bitfields, 1, 1, {kGreen});
}

// --- Recognition and broken files -----------------------------------------------------------

TEST(BmpDecoder, RecognisesBmpFilesOnly) {
  auto file = EncodeBmp(Gradient(2, 2, 24), 24);
  ASSERT_TRUE(file);
  EXPECT_TRUE(kBmpDecoder.recognises(*file));
  Bytes not_bm = *file;
  not_bm[1] = 'A';
  EXPECT_FALSE(kBmpDecoder.recognises(not_bm));
  // "BM" alone is too short to be recognised.
  EXPECT_FALSE(kBmpDecoder.recognises(Bytes{'B', 'M'}));
  // The PNG signature and the start of its IHDR chunk.
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                     0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1};
  EXPECT_FALSE(kBmpDecoder.recognises(png));
  // The general loader hands BMP files to us.
  auto general = DecodeImageMemory(*file);
  ASSERT_TRUE(general);
  EXPECT_EQ(general->Width(), 2);
}

TEST(BmpDecoder, BrokenHeadersGiveNone) {
  const Bytes pixels(64, 0);
  const Bytes cases[] = {
      BmpFile(InfoHeader(2, 2, 2, 0), pixels),               // 2 bits per pixel
      BmpFile(InfoHeader(2, 2, 0, 0), pixels),               // no bit count
      BmpFile(InfoHeader(2, 2, 64, 0), pixels),              // 64 bits per pixel
      BmpFile(InfoHeader(2, 2, 4, 1), pixels),               // RLE8 with 4 bits
      BmpFile(InfoHeader(2, 2, 8, 2), pixels),               // RLE4 with 8 bits
      BmpFile(InfoHeader(2, 2, 24, 3), pixels),              // bit fields with 24 bits
      BmpFile(InfoHeader(2, 2, 24, 4), pixels),              // embedded JPEG
      BmpFile(InfoHeader(0, 2, 24, 0), pixels),              // no width
      BmpFile(InfoHeader(2, 0, 24, 0), pixels),              // no height
      BmpFile(InfoHeader(-2, 2, 24, 0), pixels),             // negative width
      BmpFile(InfoHeader(1 << 20, 1 << 20, 24, 0), pixels),  // far too large
      BmpFile(InfoHeader(2, std::int32_t(0x80000000), 24, 0), pixels),
      BmpFile(InfoHeader(2, 2, 24, 0, 0, 41), pixels),  // unknown header size
      BmpFile(InfoHeader(2, 2, 24, 0, 0, 124), {}),     // no pixels
      Bytes{'B', 'M', 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(Decode(cases[i])) << "case " << i;
    // The same bytes are also tried as a headerless DIB. std::min keeps subspan inside the 4-byte
    // case.
    EXPECT_FALSE(
        DecodeDibMemory(ByteSpan(cases[i]).subspan(std::min<std::size_t>(14, cases[i].size()))))
        << "case " << i;
  }
}

TEST(BmpDecoder, EveryTruncationGivesNoneWithoutCrashing) {
  std::vector<Bytes> files;
  // One file for each way of storing pixels: 1-bit and 4-bit tables, an 8-bit table (35 colours),
  // 24-bit, 32-bit, 16-bit bit fields and RLE8.
  files.push_back(*EncodeBmp(FewColours(7, 5, 2), 1));
  files.push_back(*EncodeBmp(FewColours(7, 5, 5), 4));
  for (int depth : {8, 24, 32}) files.push_back(*EncodeBmp(Gradient(7, 5, 32), depth));
  Builder masks;
  masks.U32(0xF800).U32(0x07E0).U32(0x001F);
  // Three 6-byte rows padded to 8 give the 24 pixel bytes.
  files.push_back(BmpFile(Concat(InfoHeader(3, 3, 16, 3), masks.bytes()), Bytes(24, 0x5A)));
  files.push_back(RleFile(8, 1, {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 0, 1}));
  for (const Bytes& file : files) {
    ASSERT_TRUE(Decode(file));
    // The last row's padding and an RLE stream's final end-of-bitmap code may be missing.
    const std::size_t slack = Get32(file, 30) == 1 ? 2 : 3;
    // Every length up to file.size() - slack - 1 must be refused.
    for (std::size_t size = 0; size + slack < file.size(); ++size) {
      EXPECT_FALSE(Decode(Bytes(file.begin(), file.begin() + size)))
          << size << " of " << file.size();
    }
  }
}

TEST(BmpDecoder, CorruptedBytesNeverCrash) {
  // 6 by 4 is 24 colours, so the file gets an 8-bit table.
  const Bytes original = *EncodeBmp(Gradient(6, 4, 24), 8);
  const Bytes rle = RleFile(4, 2, {5, 0x12, 0, 0, 0, 3, 0x20, 0x10, 9, 0, 0, 0, 0, 1});
  for (const Bytes* corrupted : {&original, &rle}) {
    const Bytes& file = *corrupted;
    const bool compressed = corrupted == &rle;
    for (std::size_t at = 0; at < file.size(); ++at) {
      // A run-length stream that ends the bitmap early is whole at any size, so a corrupted
      // width or height there is a valid, huge, black image: too slow to make here.
      if (compressed && at >= 18 && at < 26) continue;
      // Zero, small values, both sides of the sign bit and all ones.
      for (std::uint8_t value : {0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFF}) {
        Bytes corrupt = file;
        corrupt[at] = value;
        auto image = Decode(corrupt);
        if (image) {
          // Any image the decoder accepts must have pixels.
          EXPECT_GT(image->PixelCount(), 0u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vexlor
