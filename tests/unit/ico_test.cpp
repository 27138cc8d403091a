/*
 * Tests the ICO reader (entry count, single-entry decode and tallest-entry decode) and the
 * system-icon decoder against icon files built in memory. The helpers write little-endian fields
 * and lay out a 6-byte header, one 16-byte directory record per entry, then each entry's data.
 * DibEntry turns an encoded BMP into icon bitmap data, and Put32 with DirectoryAt patches single
 * directory fields to build broken files. The reader tests compare decodes with the source pixels,
 * and the system-icon tests check which entry is chosen and how the AND mask becomes alpha. The
 * last test cuts a file short at every length and overwrites every byte, to check that nothing
 * crashes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/ico_reader.h"
#include "imaging/image_ops.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, so Append16(b, 0x1234) pushes 0x34 and then 0x12; bits above 16 are
// dropped.
void Append16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
// Low 16 bits first, so the four bytes come out little-endian, as every ICO and BMP field is
// stored.
void Append32(Bytes& b, std::uint32_t v) {
  Append16(b, v & 0xFFFF);
  Append16(b, v >> 16);
}
// Overwrites four bytes that already exist and never grows the buffer, so at + 3 must be inside b;
// used to patch sizes, offsets and header fields after a file is built.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
// The top byte is widened to 32 bits before its shift, so a byte of 0x80 or more is not shifted
// into the sign bit of an int.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// One directory record and its data. Width and height are stored as single bytes, so a 256-pixel
// side has to be given as 0.
struct Entry {
  int width = 16;  // directory bytes: 0 means 256
  int height = 16;
  int bits = 0;  // directory bit count; 0 leaves it to the data
  // Copied verbatim after the directory; its length becomes the record's size field.
  Bytes data;
};

// Header, directory and the entries' data in order. `offsets` and `sizes`, where given,
// replace the directory's values.
Bytes IcoFile(const std::vector<Entry>& entries, unsigned reserved = 0, unsigned type = 1) {
  Bytes file;
  Append16(file, reserved);
  Append16(file, type);
  Append16(file, unsigned(entries.size()));
  // The first entry's data starts after the header and all the records; with three entries that is
  // 6 + 48 = 54.
  std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
  for (const Entry& e : entries) {
    file.push_back(std::uint8_t(e.width));
    file.push_back(std::uint8_t(e.height));
    // Colour count and reserved byte, always zero here.
    file.push_back(0);
    file.push_back(0);
    // Colour planes, always 1.
    Append16(file, 1);
    Append16(file, unsigned(e.bits));
    // Size, then offset. Offsets advance by each entry's size, so the data appended below lies in
    // directory order with no gaps.
    Append32(file, std::uint32_t(e.data.size()));
    Append32(file, offset);
    offset += std::uint32_t(e.data.size());
  }
  for (const Entry& e : entries) file.insert(file.end(), e.data.begin(), e.data.end());
  return file;
}

// Byte offset of a directory record, e.g. 22 for index 1; a record's size field is at +8 and its
// data offset at +12.
std::size_t DirectoryAt(int index) { return 6 + 16 * std::size_t(index); }

// An icon bitmap: our BMP encoding of `image` without its file header, the header's height
// doubled, then the AND mask. `mask` rows are given from the top, '1' hiding a pixel.
Bytes DibEntry(const Image& image, int depth, const std::vector<std::string>& mask = {}) {
  // Assumes the BMP encoder accepts the image and depth.
  Bytes dib = *EncodeBmp(image, depth);
  // Removes the 14-byte BMP file header, so the entry starts with the info header, which is how
  // icon entries hold their bitmaps.
  dib.erase(dib.begin(), dib.begin() + 14);
  // The height field sits 8 bytes into the info header; it is doubled because the stored height
  // covers the colour rows and the mask rows.
  Put32(dib, 8, std::uint32_t(2 * image.Height()));
  // One bit per pixel, rounded up to whole 32-bit words: width 16 or 4 gives 4 bytes, width 48
  // gives 8.
  const std::size_t stride = (std::size_t(image.Width()) + 31) / 32 * 4;
  // Mask rows are written bottom row first, as BMP rows are, so mask[0] (the top row) is appended
  // last.
  for (int y = image.Height() - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    for (int x = 0; x < image.Width(); ++x) {
      // Rows beyond the given strings stay all zero, so an empty mask leaves every pixel visible;
      // each given string must be at least as long as the image is wide.
      if (std::size_t(y) < mask.size() && mask[y][x] == '1')
        row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return dib;
}

// Assumes Image::Create accepts the size and depth.
Image Filled(int width, int height, Pixel colour, int depth = 24) {
  return std::move(*Image::Create(width, height, depth, colour));
}

Image Pattern(int width, int height, int depth = 24) {
  Image image = Filled(width, height, 0, depth);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each colour is derived from the coordinates, so a misplaced row or column shows up in a
      // comparison; the fourth value varies too, which gives 32-bit patterns more than one alpha.
      WritePixel(image, x, y, MakePixel(x * 16, y * 16, (x + y) % 3 * 100, (x * 40 + y) % 256));
    }
  }
  return image;
}

std::vector<Pixel> PixelsOf(const Image& image) {
  // Copies PixelCount pixels, so whole images can be compared with EXPECT_EQ.
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

std::vector<Pixel> Opaque(std::vector<Pixel> pixels) {
  // Sets the top byte, the alpha, to 255; this is the result expected when a decode discards the
  // alpha.
  for (Pixel& p : pixels) p |= 0xFF000000u;
  return pixels;
}

// The eight bytes that mark an entry's data as PNG rather than a bitmap.
const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);

// --- Our ICO reader -------------------------------------------------------------------------

TEST(IcoReader, CountsAndDecodesEveryEntryFromMemoryAndFromAFile) {
  const Image small = Pattern(16, 16);
  const Image large = Pattern(32, 32);
  const Bytes file = IcoFile({{16, 16, 24, DibEntry(small, 24)},
                              {32, 32, 24, DibEntry(large, 24)},
                              {16, 16, 8, DibEntry(Filled(16, 16, kGreen), 8)}});
  // The third entry is 8-bit with the same size as the first; it is decoded by its index, not by
  // its size.
  EXPECT_EQ(CountIcoEntriesIn(file), 3);
  auto first = DecodeIcoEntryFrom(file, 0);
  auto second = DecodeIcoEntryFrom(file, 1);
  auto third = DecodeIcoEntryFrom(file, 2);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(PixelsOf(*first), PixelsOf(small));
  EXPECT_EQ(PixelsOf(*second), PixelsOf(large));
  EXPECT_EQ(PixelsOf(*third), PixelsOf(Filled(16, 16, kGreen)));
  // Reader images report the entry's own bit depth and have a drawing surface, unlike the
  // system-icon results further down.
  EXPECT_EQ(third->SourceDepth(), 8);
  EXPECT_TRUE(third->HasDrawingSurface());

  testing::TempDir dir;
  const std::string path = dir.Write("icon.ico", file);
  EXPECT_EQ(CountIcoEntries(path), 3);
  auto from_file = DecodeIcoEntry(path, 1);
  ASSERT_TRUE(from_file);
  EXPECT_EQ(PixelsOf(*from_file), PixelsOf(large));
  // A missing file gives a count of 0 and no image rather than an error.
  EXPECT_EQ(CountIcoEntries(dir.File("missing.ico")), 0);
  EXPECT_FALSE(DecodeIcoEntry(dir.File("missing.ico"), 0));
  // A valid BMP is not an icon, so it is counted and decoded the same way as a missing file.
  const std::string bmp = dir.Write("picture.bmp", *EncodeBmp(small, 24));
  EXPECT_EQ(CountIcoEntries(bmp), 0);
  EXPECT_FALSE(DecodeIcoEntry(bmp, 0));
}

// What decoding every entry in file order and keeping the strictly taller gives.
std::optional<Image> TallestByDecodingEach(ByteSpan file) {
  std::optional<Image> best;
  for (int i = 0; i < CountIcoEntriesIn(file); ++i) {
    std::optional<Image> image = DecodeIcoEntryFrom(file, i);
    if (image && image->Height() > (best ? best->Height() : 0)) best = std::move(image);
  }
  return best;
}

// A BMP core header (12 bytes, 16-bit sizes) in an icon entry: 24 bits, `side` square, black.
Bytes CoreHeaderEntry(int side) {
  Bytes dib;
  Append32(dib, 12);
  Append16(dib, unsigned(side));
  Append16(dib, unsigned(side));
  Append16(dib, 1);
  Append16(dib, 24);
  // Rows are side * 3 bytes padded to a multiple of 4 (40 gives 120 bytes each), all zero, so the
  // image is black.
  dib.resize(dib.size() + std::size_t(side) * ((std::size_t(side) * 3 + 3) / 4 * 4), 0);
  return dib;
}

TEST(IcoReader, TallestIsWhatDecodingEveryEntryKeeps) {
  Bytes broken = DibEntry(Pattern(64, 64), 24);
  broken.resize(60);  // declares 64 rows, holds none
  // The first file has two 32-pixel entries and the first of them must win; the third has only
  // entries that cannot decode (the cut bitmap and a bare PNG signature), so both results must be
  // empty.
  const std::vector<Entry> files[] = {
      {{16, 16, 24, DibEntry(Pattern(16, 16), 24)},
       {32, 32, 24, DibEntry(Pattern(32, 32), 24)},
       {32, 32, 8, DibEntry(Filled(32, 32, kGreen), 8)}},
      // Not square: the mask rows count; a broken tallest gives way; a core header is decoded.
      {{16, 32, 1, DibEntry(Filled(16, 32, kRed), 1)},
       {64, 64, 24, broken},
       {40, 40, 24, CoreHeaderEntry(40)},
       {48, 48, 24, DibEntry(Pattern(48, 48), 24)}},
      {{64, 64, 24, broken}, {0, 0, 0, kPngSignature}},
  };
  for (const std::vector<Entry>& entries : files) {
    const Bytes file = IcoFile(entries);
    const std::optional<Image> want = TallestByDecodingEach(file);
    const std::optional<Image> got = DecodeTallestIcoEntry(file);
    // The entry count identifies which file failed.
    ASSERT_EQ(got.has_value(), want.has_value()) << entries.size();
    if (!want) continue;
    EXPECT_EQ(got->Width(), want->Width());
    EXPECT_EQ(PixelsOf(*got), PixelsOf(*want));
  }
  // The 16 x 32 entry is not square, so its doubled height of 64 is kept; it beats the 48 and 40
  // entries once the cut 64-row entry fails.
  EXPECT_EQ(DecodeTallestIcoEntry(IcoFile(files[1]))->Height(), 64);  // 16 x 64 with its mask
}

TEST(IcoReader, ADirectoryOfThousandsOfEntriesDecodesOnlyTheTallest) {
  // 60 000 directory records naming one 16-pixel bitmap, and one 32-pixel entry last.
  const Bytes small = DibEntry(Pattern(16, 16), 24);
  const Bytes large = DibEntry(Filled(32, 32, kBlue), 24);
  constexpr int kCount = 60000;
  Bytes file;
  Append16(file, 0);
  Append16(file, 1);
  Append16(file, kCount);
  // 6 + 16 * 60000 = 960006 bytes of directory come before any data.
  const std::uint32_t small_at = std::uint32_t(6 + 16 * kCount);
  const std::uint32_t large_at = small_at + std::uint32_t(small.size());
  for (int i = 0; i < kCount; ++i) {
    // Width 16, height 16, colour count 0, reserved 0, planes 1 and bit count 24, each 16-bit
    // field written low byte first.
    file.insert(file.end(), {16, 16, 0, 0, 1, 0, 24, 0});
    const bool last = i == kCount - 1;
    Append32(file, std::uint32_t(last ? large.size() : small.size()));
    // Every record but the last shares the small bitmap's data; only the last points past it, at
    // the blue 32-pixel bitmap.
    Append32(file, last ? large_at : small_at);
  }
  file.insert(file.end(), small.begin(), small.end());
  file.insert(file.end(), large.begin(), large.end());
  ASSERT_EQ(CountIcoEntriesIn(file), kCount);
  const std::optional<Image> tallest = DecodeTallestIcoEntry(file);
  ASSERT_TRUE(tallest);
  // Only the last record is taller, so a blue result shows that it was the one chosen.
  EXPECT_EQ(PixelsOf(*tallest), PixelsOf(Filled(32, 32, kBlue)));
}

TEST(IcoReader, RejectsBadHeaders) {
  const Entry entry{16, 16, 24, DibEntry(Pattern(16, 16), 24)};
  const Bytes whole = IcoFile({entry});
  struct Case {
    const char* what;
    Bytes file;
  };
  // In order: a count of 0, type 2, a nonzero reserved field, fewer than 6 bytes, and a file cut
  // 14 bytes into its only record.
  const Case cases[] = {
      {"no entries", IcoFile({})},
      {"cursor", IcoFile({entry}, 0, 2)},
      {"reserved set", IcoFile({entry}, 1, 1)},
      {"too short", Bytes{0, 0, 1}},
      {"directory cut", Bytes(whole.begin(), whole.begin() + 20)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountIcoEntriesIn(c.file), 0) << c.what;
    EXPECT_FALSE(DecodeIcoEntryFrom(c.file, 0)) << c.what;
  }
}

TEST(IcoReader, OneEntryPastTheEndRejectsTheWholeFileForTheCount) {
  const Image image = Pattern(16, 16);
  const Bytes sound =
      IcoFile({{16, 16, 24, DibEntry(image, 24)}, {16, 16, 24, DibEntry(image, 24)}});
  ASSERT_EQ(CountIcoEntriesIn(sound), 2);

  Bytes past_end = sound;
  // Grows the second entry's size by one byte, so its declared end lies one byte past the file.
  Put32(past_end, DirectoryAt(1) + 8, Get32(sound, DirectoryAt(1) + 8) + 1);
  EXPECT_EQ(CountIcoEntriesIn(past_end), 0);
  // Counting rejects the whole file, yet decoding still judges each entry on its own.
  EXPECT_FALSE(DecodeIcoEntryFrom(past_end, 1));
  // Decoding looks at the one entry asked for only.
  auto other = DecodeIcoEntryFrom(past_end, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(PixelsOf(*other), PixelsOf(image));

  for (std::uint32_t size : {0u, 0x80000000u}) {  // zero and negative
    Bytes empty = sound;
    Put32(empty, DirectoryAt(0) + 8, size);
    EXPECT_EQ(CountIcoEntriesIn(empty), 0) << size;
    EXPECT_FALSE(DecodeIcoEntryFrom(empty, 0)) << size;
  }
  // The count checks size and end only; an entry that starts before the file cannot decode.
  Bytes before_start = sound;
  // Only the first entry's offset changes; its size and end stay within the file as counting
  // checks them.
  Put32(before_start, DirectoryAt(0) + 12, 0xFFFFFFF0u);
  EXPECT_EQ(CountIcoEntriesIn(before_start), 2);
  EXPECT_FALSE(DecodeIcoEntryFrom(before_start, 0));
}

TEST(IcoReader, IndexOutsideTheDirectoryGivesNone) {
  const Bytes file = IcoFile({{16, 16, 24, DibEntry(Pattern(16, 16), 24)}});
  EXPECT_TRUE(DecodeIcoEntryFrom(file, 0));
  // -1, the count itself and a far larger index all lie outside a one-entry directory.
  for (int index : {-1, 1, 1000}) EXPECT_FALSE(DecodeIcoEntryFrom(file, index)) << index;
}

TEST(IcoReader, PngEntryIsWrappedLikeABitmapAndGivesNone) {
  Bytes png = kPngSignature;
  // A valid signature followed by filler, 64 bytes in all.
  png.resize(64, 0x11);
  const Bytes file = IcoFile({{16, 16, 32, png}, {16, 16, 24, DibEntry(Pattern(16, 16), 24)}});
  EXPECT_EQ(CountIcoEntriesIn(file), 2);
  // The reader counts a PNG entry but does not decode it, while the bitmap beside it still
  // decodes.
  EXPECT_FALSE(DecodeIcoEntryFrom(file, 0));
  EXPECT_TRUE(DecodeIcoEntryFrom(file, 1));
}

TEST(IcoReader, SquareEntryIsHalvedAndTheMaskIgnored) {
  const Image image = Pattern(48, 48);
  std::vector<std::string> mask(48, std::string(48, '1'));
  const Bytes file = IcoFile({{48, 48, 24, DibEntry(image, 24, mask)}});
  // The first entry's data starts at byte 22 (6 + 16), and its height field 8 bytes later reads
  // 96, double the 48 rows.
  ASSERT_EQ(Get32(file, 22 + 8), 96u);
  auto decoded = DecodeIcoEntryFrom(file, 0);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Width(), 48);
  EXPECT_EQ(decoded->Height(), 48);
  EXPECT_EQ(decoded->Depth(), 24);
  // Every mask bit is 1, yet all pixels come back unchanged at 24 bits.
  EXPECT_EQ(PixelsOf(*decoded), PixelsOf(image));
}

TEST(IcoReader, NonSquareEntryKeepsItsHeightAndShowsTheMaskAsRows) {
  // 1 bit per pixel, 16 wide: colour and mask rows are both 4 bytes, so the 32 mask rows
  // decode as the top half of a 16 x 64 image.
  Image image = Filled(16, 32, kRed);
  WritePixel(image, 3, 20, kBlue);
  std::vector<std::string> mask(32, std::string(16, '0'));
  mask[0] = std::string(8, '1') + std::string(8, '0');
  const Bytes file = IcoFile({{16, 32, 1, DibEntry(image, 1, mask)}});
  auto decoded = DecodeIcoEntryFrom(file, 0);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Width(), 16);
  EXPECT_EQ(decoded->Height(), 64);
  // The colour rows fill rows 32 to 63 of the decode, so source pixel (3, 20) appears in row 52.
  EXPECT_EQ(decoded->Row(32 + 20)[3], kBlue);
  EXPECT_EQ(decoded->Row(32)[0], kRed);
  EXPECT_EQ(decoded->Row(0)[0], kBlue);  // mask bit 1: colour index 1
  EXPECT_EQ(decoded->Row(0)[8], kRed);
  // Only the first 8 bits of the top mask row are set, and only in the last mask row written,
  // which decodes as row 0.
  EXPECT_EQ(decoded->Row(1)[0], kRed);
}

TEST(IcoReader, EightBitEntryFindsItsPixelsAfterAFullTable) {
  Image image = Filled(16, 16, 0);
  // 256 different colours force a full 256-entry colour table.
  for (int i = 0; i < 256; ++i) WritePixel(image, i % 16, i / 16, MakePixel(i, 255 - i, i / 3));
  Bytes dib = DibEntry(image, 8);
  // Byte 14 of the info header is the bit count, and byte 32 holds the number of colours used.
  ASSERT_EQ(dib[14], 8);
  ASSERT_EQ(Get32(dib, 32), 256u);
  Put32(dib, 32, 0);  // colours used 0: the full 256 entries
  const Bytes file = IcoFile({{16, 16, 8, dib}});
  auto decoded = DecodeIcoEntryFrom(file, 0);
  ASSERT_TRUE(decoded);
  // With the count at 0 the reader must still skip 256 * 4 = 1024 bytes of table after the 40-byte
  // header to reach the pixels.
  EXPECT_EQ(PixelsOf(*decoded), PixelsOf(image));
}

TEST(IcoReader, ColoursUsedShortensTheTable) {
  Image image = Filled(4, 4, kRed);
  WritePixel(image, 1, 1, kGreen);
  WritePixel(image, 2, 2, kBlue);
  const Bytes dib = DibEntry(image, 8);
  // Three colours, so the table is 12 bytes and the pixels start right after it.
  ASSERT_EQ(Get32(dib, 32), 3u);
  auto decoded = DecodeIcoEntryFrom(IcoFile({{4, 4, 8, dib}}), 0);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(PixelsOf(*decoded), PixelsOf(image));
}

TEST(IcoReader, ThirtyTwoBitEntryDecodesOpaque) {
  const Image image = Pattern(8, 8, 32);
  auto decoded = DecodeIcoEntryFrom(IcoFile({{8, 8, 32, DibEntry(image, 32)}}), 0);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(decoded->SourceDepth(), 32);
  // The output is 24-bit and every alpha is forced to 255, while SourceDepth still reports 32.
  EXPECT_EQ(PixelsOf(*decoded), Opaque(PixelsOf(image)));
}

TEST(IcoReader, SixteenBitBitFieldsEntryCountsItsMasks) {
  Bytes dib;
  // Header size 40, width 2 and height 4, which is twice the 2 rows.
  for (std::uint32_t v : {40u, 2u, 4u}) Append32(dib, v);  // 2 x 2, height doubled
  Append16(dib, 1);
  Append16(dib, 16);
  Append32(dib, 3);  // bit fields
  // The remaining five 32-bit header fields are zero, which ends the 40-byte header; the three
  // masks follow it and must be skipped before the pixels.
  for (int i = 0; i < 5; ++i) Append32(dib, 0);
  for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Append32(dib, mask);
  // Rows are 4 bytes and stored bottom first: the bottom row holds red and green, the top row blue
  // and all bits set.
  for (unsigned pixel : {0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu}) Append16(dib, pixel);
  // Two mask rows of 4 bytes, all visible.
  for (int i = 0; i < 2; ++i) Append32(dib, 0);  // AND mask
  auto decoded = DecodeIcoEntryFrom(IcoFile({{2, 2, 16, dib}}), 0);
  ASSERT_TRUE(decoded);
  // Top row first; 0xFFFF fills all three masks, so that pixel becomes opaque white.
  EXPECT_EQ(PixelsOf(*decoded), (std::vector<Pixel>{kBlue, 0xFFFFFFFFu, kRed, kGreen}));
}

// --- The system-icon stand-in ---------------------------------------------------------------

std::optional<Image> SystemIcon(const Bytes& file) {
  if (!kSystemIconDecoder.recognises(file)) return std::nullopt;
  return kSystemIconDecoder.decode(file);
}

TEST(SystemIcon, RecognisesIconFilesWhoseDirectoryFits) {
  const Bytes file = IcoFile({{16, 16, 24, DibEntry(Pattern(16, 16), 24)}});
  EXPECT_TRUE(kSystemIconDecoder.recognises(file));
  // 21 bytes cannot hold a 6-byte header plus one 16-byte record.
  EXPECT_FALSE(kSystemIconDecoder.recognises(Bytes(file.begin(), file.begin() + 21)));
  EXPECT_FALSE(kSystemIconDecoder.recognises(IcoFile({})));
  Bytes cursor = file;
  // Byte 2 is the low byte of the type field, making the file a cursor.
  cursor[2] = 2;
  EXPECT_FALSE(kSystemIconDecoder.recognises(cursor));
  EXPECT_FALSE(kSystemIconDecoder.recognises(*EncodeBmp(Pattern(2, 2), 24)));
}

// The decoder considers only entries of the first entry's size and takes the one with the most
// bits, the first of them on ties; a directory bit count of 0 falls back to the bitmap header's.
// Pixel (5, 5) shows which entry won by its colour.
TEST(SystemIcon, TakesTheMostBitsAmongEntriesOfTheFirstEntrysSize) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    Pixel expected;
  };
  const Bytes red4 = DibEntry(Filled(16, 16, kRed), 4);
  const Bytes green8 = DibEntry(Filled(16, 16, kGreen), 8);
  const Bytes blue8 = DibEntry(Filled(16, 16, kBlue), 8);
  const Bytes large32 = DibEntry(Filled(32, 32, kBlue), 32);
  const Case cases[] = {
      {"highest bits of the same size, first on ties",
       {{16, 16, 4, red4}, {32, 32, 32, large32}, {16, 16, 8, green8}, {16, 16, 8, blue8}},
       kGreen},
      {"other sizes do not count", {{16, 16, 4, red4}, {32, 32, 32, large32}}, kRed},
      {"directory bit count 0 reads the header's",
       {{16, 16, 4, red4}, {16, 16, 0, green8}},
       kGreen},
      {"the directory's bit count wins over the data's",
       {{16, 16, 8, red4}, {16, 16, 4, green8}},
       kRed},
  };
  for (const Case& c : cases) {
    auto image = SystemIcon(IcoFile(c.entries));
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->Width(), 16) << c.what;
    EXPECT_EQ(image->Row(5)[5], c.expected) << c.what;
    EXPECT_FALSE(image->HasDrawingSurface()) << c.what;
  }
}

TEST(SystemIcon, SizeByteZeroMeans256) {
  const Bytes file = IcoFile({{0, 0, 1, DibEntry(Filled(256, 256, kRed), 1)},
                              {255, 255, 32, DibEntry(Filled(255, 255, kBlue), 32)},
                              {0, 0, 4, DibEntry(Filled(256, 256, kGreen), 4)}});
  auto image = SystemIcon(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 256);
  EXPECT_EQ(image->Row(255)[255], kGreen);
  // Among the two 256-pixel entries, 4 bits beats 1 bit.
  EXPECT_EQ(image->SourceDepth(), 4);
}

TEST(SystemIcon, AndMaskMakesPixelsTransparent) {
  const std::vector<std::string> mask = {"1000", "0110", "0001"};
  for (int depth : {1, 4, 8, 24}) {
    SCOPED_TRACE(depth);
    // Green is used at 1 bit because a two-colour table cannot hold the pattern.
    const Image source = depth == 1 ? Filled(4, 3, kGreen) : Pattern(4, 3);
    auto image = SystemIcon(IcoFile({{4, 3, depth, DibEntry(source, depth, mask)}}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Depth(), 32);
    EXPECT_EQ(image->SourceDepth(), depth);
    EXPECT_FALSE(image->HasDrawingSurface());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const Pixel p = image->Row(y)[x];
        // A mask bit of 1 gives alpha 0 and a bit of 0 gives 255, while the colour bits are kept
        // as they were.
        EXPECT_EQ(PixelAlpha(p), mask[y][x] == '1' ? 0u : 255u) << x << "," << y;
        EXPECT_EQ(p & 0xFFFFFF, source.Row(y)[x] & 0xFFFFFF) << x << "," << y;
      }
    }
  }
}

TEST(SystemIcon, OpaqueMaskKeepsTwentyFourBits) {
  const Image source = Pattern(5, 5);
  auto image = SystemIcon(IcoFile({{5, 5, 24, DibEntry(source, 24)}}));
  ASSERT_TRUE(image);
  // No mask bit is set, so no alpha is needed and the result stays 24-bit.
  EXPECT_EQ(image->Depth(), 24);
  EXPECT_EQ(PixelsOf(*image), PixelsOf(source));
}

TEST(SystemIcon, ThirtyTwoBitAlphaWinsOverTheMask) {
  const Image source = Pattern(6, 4, 32);
  // Every mask bit is 1, yet the result matches the source, alpha included.
  const std::vector<std::string> all_hidden(4, "111111");
  auto image = SystemIcon(IcoFile({{6, 4, 32, DibEntry(source, 32, all_hidden)}}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 32);
  EXPECT_EQ(image->SourceDepth(), 32);
  EXPECT_EQ(PixelsOf(*image), PixelsOf(source));
}

TEST(SystemIcon, ThirtyTwoBitWithoutAlphaUsesTheMask) {
  // Every pixel has alpha 0, which the decoder treats as no alpha at all.
  const Image source = Filled(3, 2, MakePixel(10, 20, 30, 0), 32);
  auto image = SystemIcon(IcoFile({{3, 2, 32, DibEntry(source, 32, {"010", "000"})}}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 32);
  const Pixel opaque = MakePixel(10, 20, 30);
  const Pixel hidden = MakePixel(10, 20, 30, 0);
  // Only pixel (1, 0) has its mask bit set, so only that pixel keeps alpha 0.
  EXPECT_EQ(PixelsOf(*image), (std::vector<Pixel>{opaque, hidden, opaque, opaque, opaque, opaque}));
  // Without any hidden pixel it stays a 32-bit icon, fully opaque.
  auto plain = SystemIcon(IcoFile({{3, 2, 32, DibEntry(source, 32)}}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Depth(), 32);
  EXPECT_EQ(plain->Row(1)[2], opaque);
}

TEST(SystemIcon, BrokenChosenEntryGivesNone) {
  // A 4-bit entry that decodes, so an empty result can only come from the chosen entry.
  const Bytes sound = DibEntry(Filled(16, 16, kRed), 4);
  Bytes no_mask = DibEntry(Filled(16, 16, kGreen), 24);
  // Removes the 16 mask rows of 4 bytes each.
  no_mask.resize(no_mask.size() - 16 * 4);
  Bytes bad_header = DibEntry(Filled(16, 16, kGreen), 24);
  bad_header[14] = 7;  // 7 bits per pixel
  // In both files the 24-bit entry wins on bits; when it is broken the result is empty, with no
  // fallback to the 4-bit entry.
  const Bytes cases[] = {
      IcoFile({{16, 16, 4, sound}, {16, 16, 24, no_mask}}),
      IcoFile({{16, 16, 4, sound}, {16, 16, 24, bad_header}}),
  };
  for (const Bytes& file : cases) {
    EXPECT_TRUE(kSystemIconDecoder.recognises(file));
    EXPECT_FALSE(kSystemIconDecoder.decode(file));
  }
  Bytes past_end =
      IcoFile({{16, 16, 24, DibEntry(Filled(16, 16, kGreen), 24)}, {16, 16, 4, sound}});
  // The first entry's data now starts exactly at the end of the file.
  Put32(past_end, DirectoryAt(0) + 12, std::uint32_t(past_end.size()));
  EXPECT_FALSE(kSystemIconDecoder.decode(past_end));
}

TEST(SystemIcon, TheGeneralLoaderGivesAnIconObject) {
  const Bytes file = IcoFile({{8, 8, 24, DibEntry(Pattern(8, 8), 24)}});
  auto image = DecodeImageMemory(file);
  ASSERT_TRUE(image);
  // The general loader's icon has no drawing surface, like a system-icon decode and unlike
  // DecodeIcoEntryFrom.
  EXPECT_FALSE(image->HasDrawingSurface());
  EXPECT_EQ(PixelsOf(*image), PixelsOf(Pattern(8, 8)));
}

TEST(SystemIcon, PngEntryDecodesThroughTheGeneralDecoder) {
  const Image source = Pattern(16, 16, 32);
  auto png = EncodePng(source, 32);
  // Skips when PNG cannot be encoded or decoded.
  if (!png || !DecodeImageMemory(*png)) GTEST_SKIP() << "no PNG support yet";
  // The PNG (8 bits x 4 channels) beats a 24-bit bitmap when the directory leaves counts at 0.
  const Bytes file = IcoFile({{16, 16, 0, DibEntry(Filled(16, 16, kRed), 24)}, {16, 16, 0, *png}});
  auto image = SystemIcon(file);
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->HasDrawingSurface());
  EXPECT_EQ(image->Depth(), 32);
  // The PNG's pixels come back with their alpha.
  EXPECT_EQ(PixelsOf(*image), PixelsOf(source));
}

// --- Broken files ---------------------------------------------------------------------------

TEST(IcoFiles, TruncatedAndCorruptedFilesNeverCrash) {
  const Bytes file = IcoFile({{4, 4, 8, DibEntry(Pattern(4, 4), 8, {"1000", "0100"})},
                              {4, 4, 32, DibEntry(Pattern(4, 4, 32), 32)}});
  ASSERT_EQ(CountIcoEntriesIn(file), 2);
  // The last entry's data runs to the end of the file, so every shorter prefix cuts some entry's
  // data, and all three calls must reject it.
  for (std::size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + size);
    EXPECT_EQ(CountIcoEntriesIn(cut), 0) << size;
    EXPECT_FALSE(DecodeIcoEntryFrom(cut, 1)) << size;
    EXPECT_FALSE(SystemIcon(cut)) << size;
  }
  // Each byte is overwritten with five values and every call is made, including indices -1 and 2;
  // the results are ignored, so only crashes or out-of-range reads would show.
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes corrupt = file;
      corrupt[at] = value;
      for (int index = -1; index <= 2; ++index) DecodeIcoEntryFrom(corrupt, index);
      SystemIcon(corrupt);
      CountIcoEntriesIn(corrupt);
    }
  }
}

}  // namespace
}  // namespace vexlor
