// TIFF decoding: files written with libtiff in several layouts, decoded from memory.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "imaging/resample.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One TIFF variant to write and check: its sample layout, the libtiff tag values it is written
// with, and the depths the decoded image must report, where sourceDepth works out as samples ×
// bits (e.g. 3 × 16 = 48).
struct TiffLayout {
  const char* name;
  int samples;
  int bits;
  int photometric;
  int extra;  // EXTRASAMPLE_* of the last sample, or -1 for none
  int compression;
  int orientation;
  int depth;        // expected Image::Depth
  int sourceDepth;  // expected Image::SourceDepth
};

// The value of sample s at (x, y), spread over the sample's whole range.
unsigned SampleValue(int x, int y, int s, int bits) {
  // The range is 2^bits; 16-bit samples are multiplied by 331 so they reach the high byte. For
  // example, (1,0,0) gives 48 at 8 bits, 48 × 331 = 15888 at 16 bits, and 48 % 2 = 0 at 1 bit.
  const unsigned range = 1u << bits;
  return unsigned(x * 37 + y * 91 + s * 53 + 11) * (bits == 16 ? 331u : 1u) % range;
}

// Alternates between opaque and a partial alpha that grows with x: (0,0) gives 40, (1,0) gives
// 255, (2,0) gives 80.
unsigned AlphaValue(int x, int y) { return (x + y) % 2 ? 255u : unsigned(40 + 20 * x); }

// Writes a width x height TIFF with libtiff; alpha samples follow AlphaValue (8-bit only).
Bytes WriteTiff(const TiffLayout& layout, int width, int height) {
  // libtiff writes to a path, so the file goes through a temporary directory and is read back as
  // bytes.
  testing::TempDir dir;
  const std::string path = dir.File("image.tif");
  // EXPECT rather than ASSERT because gtest's ASSERT needs a void function, and this one returns
  // Bytes.
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(layout.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(layout.samples));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, std::uint16_t(layout.photometric));
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, std::uint16_t(layout.compression));
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, std::uint16_t(layout.orientation));
  // Two rows per strip, so a 5-row image has three strips, the last holding one row.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(2));
  // A single extra sample is declared, and it is taken to be the last one.
  if (layout.extra >= 0) {
    const std::uint16_t extra = std::uint16_t(layout.extra);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), &extra);
  }
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<std::uint16_t> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) {
      // Multiplying by 257 widens 8 bits to 16 (255 × 257 = 65535); Expected rebuilds the same
      // three maps in 8 bits.
      r[std::size_t(i)] = std::uint16_t(i * 257);
      g[std::size_t(i)] = std::uint16_t((255 - i) * 257);
      b[std::size_t(i)] = std::uint16_t(((i * 7) % 256) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  const bool hasAlpha = layout.extra >= 0;
  // libtiff's scanline size already packs 1-bit samples, so 7 bilevel pixels take one byte.
  std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tiff)));
  for (int y = 0; y < height; ++y) {
    // Cleared for each row because the 1-bit branch only sets bits and never clears them.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      for (int s = 0; s < layout.samples; ++s) {
        const bool alpha = hasAlpha && s == layout.samples - 1;
        const unsigned v = alpha ? AlphaValue(x, y) : SampleValue(x, y, s, layout.bits);
        // The sample's position within the row, counted in samples, not bytes.
        const std::size_t index = std::size_t(x) * std::size_t(layout.samples) + std::size_t(s);
        if (layout.bits == 16) {
          const std::uint16_t v16 = std::uint16_t(v);
          // Written in host byte order, which is what libtiff expects for scanline data it is
          // handed.
          std::memcpy(&row[index * 2], &v16, 2);
        } else if (layout.bits == 8) {
          row[index] = std::uint8_t(v);
        } else if (layout.bits == 1 && v) {
          // Most significant bit first: sample 0 is bit 0x80 of byte 0, and sample 8 is bit 0x80
          // of byte 1.
          row[index / 8] |= std::uint8_t(0x80 >> (index % 8));
        }
      }
    }
    // TIFFWriteScanline returns 1 on success; the final 0 is the sample plane, the only one with
    // contiguous samples.
    EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0), 1);
  }
  TIFFClose(tiff);
  // Read only after TIFFClose, so the directory has been written.
  return testing::ReadBytes(path);
}

unsigned To8(unsigned v, int bits) {
  // Rounds to the nearest 8-bit level: 15888 gives (15888 × 255 + 32767) / 65535 = 62.
  if (bits == 16) return (v * 255 + 32767) / 65535;
  if (bits == 1) return v ? 255 : 0;
  return v;
}

// The pixel a layout should decode to at (x, y) of the picture as stored top-left first.
Pixel Expected(const TiffLayout& layout, int x, int y) {
  // Each colour sample is reduced to 8 bits the same way the decoder is expected to reduce it.
  const auto s = [&](int i) { return To8(SampleValue(x, y, i, layout.bits), layout.bits); };
  const unsigned a = layout.extra >= 0 ? AlphaValue(x, y) : 255;
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    // The palette index is the 8-bit sample, and the colour is the colormap entry divided by 257.
    const unsigned i = SampleValue(x, y, 0, 8);
    return MakePixel(i, 255 - i, (i * 7) % 256);
  }
  if (layout.photometric == PHOTOMETRIC_MINISBLACK) return MakePixel(s(0), s(0), s(0), a);
  return MakePixel(s(0), s(1), s(2), a);
}

// libtiff hands out colours premultiplied by alpha; taking that back loses up to about
// 128 / alpha of precision.
bool Near(Pixel got, Pixel want) {
  // Alpha must match exactly; only the colour bytes get a tolerance.
  if (PixelAlpha(got) != PixelAlpha(want)) return false;
  // Alpha 40 allows 1 + 3 = 4 levels and alpha 255 allows 1; std::max keeps alpha 0 from dividing
  // by zero.
  const int tolerance = 1 + 128 / int(std::max(1u, PixelAlpha(want)));
  for (int shift : {0, 8, 16})
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// Tests pick entries by index: [0] uncompressed RGB, [1] RGB LZW, [3] RGBA LZW, so the order
// matters.
const TiffLayout kLayouts[] = {
    {"rgb", 3, 8, PHOTOMETRIC_RGB, -1, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 24, 24},
    {"rgb lzw", 3, 8, PHOTOMETRIC_RGB, -1, COMPRESSION_LZW, ORIENTATION_TOPLEFT, 24, 24},
    {"rgba", 4, 8, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE, ORIENTATION_TOPLEFT,
     32, 32},
    {"rgba lzw", 4, 8, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW,
     ORIENTATION_TOPLEFT, 32, 32},
    {"gray", 1, 8, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 24, 8},
    {"gray 16", 1, 16, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 24, 16},
    {"rgb 16 lzw", 3, 16, PHOTOMETRIC_RGB, -1, COMPRESSION_LZW, ORIENTATION_TOPLEFT, 24, 48},
    {"gray alpha", 2, 8, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE,
     ORIENTATION_TOPLEFT, 32, 16},
    {"palette", 1, 8, PHOTOMETRIC_PALETTE, -1, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 24, 8},
    {"bilevel", 1, 1, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 24, 1},
    {"bottom-up", 3, 8, PHOTOMETRIC_RGB, -1, COMPRESSION_NONE, ORIENTATION_BOTLEFT, 24, 24},
};

TEST(TiffDecoder, DecodesEveryLayout) {
  constexpr int kWidth = 7, kHeight = 5;
  for (const TiffLayout& layout : kLayouts) {
    const Bytes bytes = WriteTiff(layout, kWidth, kHeight);
    // The decoder must claim the bytes from their header before it is asked to decode them.
    ASSERT_TRUE(kTiffDecoder.recognises(bytes)) << layout.name;
    auto image = kTiffDecoder.decode(bytes);
    ASSERT_TRUE(image) << layout.name;
    EXPECT_EQ(image->Width(), kWidth) << layout.name;
    EXPECT_EQ(image->Height(), kHeight) << layout.name;
    EXPECT_EQ(image->Depth(), layout.depth) << layout.name;
    EXPECT_EQ(image->SourceDepth(), layout.sourceDepth) << layout.name;
    EXPECT_EQ(image->FrameCount(), 1) << layout.name;
    for (int y = 0; y < kHeight; ++y) {
      // A bottom-up file stores its bottom row first.
      const int stored = layout.orientation == ORIENTATION_BOTLEFT ? kHeight - 1 - y : y;
      for (int x = 0; x < kWidth; ++x) {
        const Pixel got = *ReadPixel(*image, x, y);
        // Compared with the pixel at the stored row, so a bottom-up file must come out flipped.
        const Pixel want = Expected(layout, x, stored);
        ASSERT_TRUE(Near(got, want))
            << layout.name << " at " << x << "," << y << ": " << std::hex << got << " vs " << want;
      }
    }
  }
}

// Strips stored top down are shrunk as they are decoded, giving exactly the shrink of the full
// decode; a bottom-up file is decoded whole.
TEST(TiffDecoder, StripsTopDownDecodeStraightIntoTheShrunkImage) {
  // 45 rows give 23 strips, the last with one row, so the shrink must handle a short final strip.
  constexpr int kWidth = 67, kHeight = 45;
  // Asks for 20 × 13 whatever the full size; the second member is left empty.
  const ShrinkRequest request{[](int, int) { return std::optional(std::make_pair(20, 13)); }, {}};
  for (const TiffLayout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const Bytes bytes = WriteTiff(layout, kWidth, kHeight);
    const std::optional<ShrunkImage> shrunk = kTiffDecoder.decodeShrunk(bytes, request);
    // Bottom-up layouts give no shrunk result, leaving them to the whole decode.
    if (layout.orientation != ORIENTATION_TOPLEFT) {
      EXPECT_FALSE(shrunk);
      continue;
    }
    ASSERT_TRUE(shrunk);
    const std::optional<Image> full = kTiffDecoder.decode(bytes);
    ASSERT_TRUE(full);
    // The reference is the usual resize of the full decode, and the comparison below wants it
    // exactly equal.
    const std::optional<Image> usual = ResizedCopy(*full, 20, 13);
    ASSERT_TRUE(usual);
    EXPECT_EQ(shrunk->fullWidth, kWidth);
    EXPECT_EQ(shrunk->fullHeight, kHeight);
    EXPECT_EQ(shrunk->image.Depth(), layout.depth);
    EXPECT_EQ(shrunk->image.SourceDepth(), layout.sourceDepth);
    EXPECT_TRUE(std::equal(shrunk->image.Pixels(), shrunk->image.Pixels() + usual->PixelCount(),
                           usual->Pixels()));
  }
}

TEST(TiffDecoder, RecognisesBothByteOrders) {
  // "II" is little-endian and "MM" big-endian, each with 42 in its own byte order; 43 marks
  // BigTIFF.
  const Bytes little = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const Bytes big = {'M', 'M', 0, 42, 0, 0, 0, 8};
  const Bytes bigTiff = {'I', 'I', 43, 0, 8, 0, 0, 0};
  // 42 here sits in the big-endian position after a little-endian mark, so the header does not
  // match.
  const Bytes other = {'I', 'I', 0, 42};
  EXPECT_TRUE(kTiffDecoder.recognises(little));
  EXPECT_TRUE(kTiffDecoder.recognises(big));
  EXPECT_TRUE(kTiffDecoder.recognises(bigTiff));
  EXPECT_FALSE(kTiffDecoder.recognises(other));
  // An empty span is not recognised.
  EXPECT_FALSE(kTiffDecoder.recognises(ByteSpan()));
  // Headers alone are not images.
  EXPECT_FALSE(kTiffDecoder.decode(little));
  EXPECT_FALSE(kTiffDecoder.decode(big));
}

TEST(TiffDecoder, TruncatedFilesGiveNone) {
  const Bytes full = WriteTiff(kLayouts[1], 9, 6);
  ASSERT_TRUE(kTiffDecoder.decode(full));
  // Every proper prefix, from zero bytes up to one byte short, must fail.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(length));
    EXPECT_FALSE(kTiffDecoder.decode(cut)) << "length " << length;
  }
}

TEST(TiffDecoder, CorruptedBytesNeverCrash) {
  const Bytes full = WriteTiff(kLayouts[3], 9, 6);
  for (std::size_t i = 0; i < full.size(); ++i) {
    for (std::uint8_t value :
         {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(full[i] ^ 0x5A)}) {
      Bytes bytes = full;
      bytes[i] = value;
      auto image = kTiffDecoder.decode(bytes);
      // A decode may fail, but any image it returns must not be empty.
      EXPECT_TRUE(!image || !image->IsEmpty());
    }
  }
}

TEST(TiffDecoder, HostileSizeIsRefused) {
  // A valid little file whose width claims 2^31 pixels.
  Bytes bytes = WriteTiff(kLayouts[0], 2, 2);
  // Bytes 4–7 hold the offset of the first directory, read as little-endian as the "II" header
  // written on a little-endian host has it.
  const std::uint32_t offset = std::uint32_t(bytes[4]) | std::uint32_t(bytes[5]) << 8 |
                               std::uint32_t(bytes[6]) << 16 | std::uint32_t(bytes[7]) << 24;
  const std::uint16_t entries = std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
  bool patched = false;
  for (std::uint16_t e = 0; e < entries; ++e) {
    // Directory entries are 12 bytes each: tag (2), type (2), count (4), value (4), after a 2-byte
    // entry count.
    const std::size_t at = offset + 2 + std::size_t(e) * 12;
    if ((bytes[at] | bytes[at + 1] << 8) != TIFFTAG_IMAGEWIDTH) continue;
    // Make it a LONG of 0x80000000.
    bytes[at + 2] = 4;
    bytes[at + 3] = 0;
    bytes[at + 8] = 0;
    bytes[at + 9] = 0;
    bytes[at + 10] = 0;
    bytes[at + 11] = 0x80;
    patched = true;
  }
  // Guards against a file with no width entry, where the decode below would prove nothing.
  ASSERT_TRUE(patched);
  EXPECT_FALSE(kTiffDecoder.decode(bytes));
}

TEST(TiffDecoder, GeneralLoaderFindsTiffs) {
  // The general loader must pick the TIFF decoder by recognition alone.
  auto image = DecodeImageMemory(WriteTiff(kLayouts[0], 3, 3));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
}

}  // namespace
}  // namespace vexlor
