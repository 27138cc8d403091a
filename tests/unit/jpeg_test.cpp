/*
 * Checks the JPEG decoder and encoder against files written directly with libjpeg and against
 * libjpeg's own decoding. WriteJpegWithLibjpeg builds layouts the encoder never writes (greyscale,
 * Adobe CMYK and YCCK, progressive) from interleaved samples made by Samples, and WithIccProfile
 * inserts a profile segment after the start marker. Encoder tests decode their own output and
 * inspect bytes of the SOF0 header. Damaged-file tests cut or alter bytes and compare against
 * DecodeWithPlainLibjpeg, a row-by-row BGRA decode used as the reference. Both libjpeg wrappers
 * turn fatal errors into a longjmp back to a setjmp in a helper, so the caller can destroy the
 * codec struct on every path.
 */
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "support/colour_profiles.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using testing::CompositedOverWhite;
using testing::MakeGradientImage;
using testing::MakePhotoLikeImage;
using testing::MaxChannelDifference;
using testing::MeanChannelDifference;
using Bytes = std::vector<std::uint8_t>;

// ---- Files written by libjpeg itself, in forms our encoder never writes ----

struct JpegLayout {
  // input_space describes the samples passed in; file_space is the colour space libjpeg stores,
  // converting to it if they differ.
  int width, height, components;
  J_COLOR_SPACE input_space;
  J_COLOR_SPACE file_space;
  bool progressive = false;
  int quality = 95;
};

// cinfo must stay the first member: the error handler gets only a pointer to it and casts that
// back to the whole context to reach `jump`.
struct WriterContext {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, so a fatal error returns false from WriteWithLibjpeg
// instead of ending the process.
[[noreturn]] void WriterFailed(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<WriterContext*>(cinfo)->jump, 1);
}

bool WriteWithLibjpeg(WriterContext& context, const JpegLayout& layout, const Bytes& samples,
                      unsigned char** buffer, unsigned long* size) {
  j_compress_ptr cinfo = &context.cinfo;
  // setjmp sits in this function so the longjmp lands in a frame that is still alive, which then
  // returns false.
  if (setjmp(context.jump)) return false;
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = JDIMENSION(layout.width);
  cinfo->image_height = JDIMENSION(layout.height);
  cinfo->input_components = layout.components;
  cinfo->in_color_space = layout.input_space;
  jpeg_set_defaults(cinfo);
  jpeg_set_colorspace(cinfo, layout.file_space);
  jpeg_set_quality(cinfo, layout.quality, TRUE);
  if (layout.progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // Rows are packed without padding: row n starts n times width times components bytes in.
    JSAMPROW row =
        const_cast<JSAMPROW>(samples.data()) +
        std::size_t(cinfo->next_scanline) * std::size_t(layout.width * layout.components);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

Bytes WriteJpegWithLibjpeg(const JpegLayout& layout, const Bytes& samples) {
  WriterContext context{};
  context.cinfo.err = jpeg_std_error(&context.error);
  context.error.error_exit = WriterFailed;
  jpeg_create_compress(&context.cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The compressor is destroyed on both paths, and the buffer jpeg_mem_dest allocated is freed
  // after its bytes are copied.
  const bool ok = WriteWithLibjpeg(context, layout, samples, &buffer, &size);
  jpeg_destroy_compress(&context.cinfo);
  Bytes out;
  if (ok) out.assign(buffer, buffer + size);
  std::free(buffer);
  EXPECT_TRUE(ok);
  return out;
}

// Samples of an image in libjpeg's input layout, from a function of (x, y) per component.
template <typename Fn>
Bytes Samples(int width, int height, int components, Fn sample) {
  // Row-major, with components interleaved per pixel: the sample for (x, y, c) sits at (y * width
  // + x) * components + c.
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) out.push_back(std::uint8_t(sample(x, y, c)));
    }
  }
  return out;
}

bool IsOpaque(const Image& image) {
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    if (PixelAlpha(image.Pixels()[i]) != 255) return false;
  }
  return true;
}

// The largest distance of any channel of the pixel at (x, y) from `expected`.
int Distance(const Image& image, int x, int y, Pixel expected) {
  const Pixel p = *ReadPixel(image, x, y);
  return std::max({std::abs(int(PixelRed(p)) - int(PixelRed(expected))),
                   std::abs(int(PixelGreen(p)) - int(PixelGreen(expected))),
                   std::abs(int(PixelBlue(p)) - int(PixelBlue(expected)))});
}

TEST(JpegDecoder, ReadsGreyscaleAsOpaqueGreyWithDepth8) {
  const int w = 40, h = 24;
  const Bytes samples = Samples(w, h, 1, [](int x, int y, int) { return x * 5 + y; });
  const Bytes file =
      WriteJpegWithLibjpeg({w, h, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, 100}, samples);
  auto image = kJpegDecoder.decode(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Depth(), 24);
  EXPECT_EQ(image->SourceDepth(), 8);
  EXPECT_TRUE(IsOpaque(*image));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Pixel p = *ReadPixel(*image, x, y);
      ASSERT_EQ(PixelRed(p), PixelGreen(p));
      ASSERT_EQ(PixelRed(p), PixelBlue(p));
      ASSERT_NEAR(int(PixelRed(p)), x * 5 + y, 2) << x << "," << y;
    }
  }
}

struct InkBand {
  unsigned c, m, y, k;  // ink, 0-255
  Pixel expected;
};
using InkBands = std::array<InkBand, 4>;

// Four 16-pixel-wide bands of inks (64 x 16 pixels), as Adobe stores them: 255 means no ink.
Bytes InkBandSamples(const InkBands& bands) {
  // The band index is x / 16, so x = 20 reads band 1; full ink of 255 is stored as 0.
  return Samples(64, 16, 4, [&](int x, int, int c) {
    const InkBand& band = bands[std::size_t(x / 16)];
    const unsigned ink[] = {band.c, band.m, band.y, band.k};
    return int(255 - ink[c]);
  });
}

TEST(JpegDecoder, ConvertsAdobeCmykAndYcckToRgb) {
  const InkBands bands = {{
      {0, 0, 0, 0, MakePixel(255, 255, 255)},
      {0, 0, 0, 255, MakePixel(0, 0, 0)},
      {255, 0, 0, 0, MakePixel(0, 255, 255)},
      {0, 255, 255, 0, MakePixel(255, 0, 0)},
  }};
  const int w = 64, h = 16;
  const Bytes samples = InkBandSamples(bands);
  // The same CMYK samples, stored once as CMYK and once converted by libjpeg to YCCK; both must
  // decode to the same colours.
  for (J_COLOR_SPACE file_space : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(file_space == JCS_CMYK ? "CMYK" : "YCCK");
    const Bytes file = WriteJpegWithLibjpeg({w, h, 4, JCS_CMYK, file_space, false, 100}, samples);
    auto image = kJpegDecoder.decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Depth(), 24);
    EXPECT_EQ(image->SourceDepth(), 24);
    EXPECT_TRUE(IsOpaque(*image));
    for (int b = 0; b < 4; ++b)
      EXPECT_LE(Distance(*image, b * 16 + 8, 8, bands[b].expected), 6) << "band " << b;
  }
}

// The file with one APP2 segment holding `profile` right after its start marker.
Bytes WithIccProfile(const Bytes& file, const Bytes& profile) {
  // The segment length counts everything after the marker: two length bytes, the 12-byte name with
  // its terminator, two chunk bytes and the profile, hence the 16.
  const std::size_t length = profile.size() + 16;
  std::string header("\xFF\xE2..ICC_PROFILE", 15);
  header[2] = char(length >> 8);
  header[3] = char(length & 0xFF);
  header += std::string("\0\x01\x01", 3);  // the name's end, chunk 1 of 1
  // The segment goes right after the first two bytes, the start-of-image marker.
  Bytes out(file.begin(), file.begin() + 2);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), profile.begin(), profile.end());
  out.insert(out.end(), file.begin() + 2, file.end());
  return out;
}

TEST(JpegDecoder, CmykWithAProfileIsConvertedByTheProfile) {
  // The profile exchanges what cyan and magenta take away, which plain CMYK never does.
  const Bytes profile = testing::CmykProfileSwappingCyanAndMagenta();
  // Keeps the segment inside its 16-bit length field.
  ASSERT_LT(profile.size(), 65000u);
  const InkBands bands = {{
      {0, 0, 0, 0, MakePixel(255, 255, 255)},
      {255, 0, 0, 0, MakePixel(255, 0, 255)},
      {0, 255, 0, 0, MakePixel(0, 255, 255)},
      {0, 0, 0, 255, MakePixel(0, 0, 0)},
  }};
  const Bytes samples = InkBandSamples(bands);
  const Bytes file = WithIccProfile(
      WriteJpegWithLibjpeg({64, 16, 4, JCS_CMYK, JCS_CMYK, false, 100}, samples), profile);
  auto image = kJpegDecoder.decode(file);
  ASSERT_TRUE(image);
  EXPECT_TRUE(IsOpaque(*image));
  // The values are sRGB now: the CMYK profile no longer describes them.
  EXPECT_FALSE(image->Colour());
  for (int b = 0; b < 4; ++b)
    EXPECT_LE(Distance(*image, b * 16 + 8, 8, bands[b].expected), 8) << "band " << b;
}

TEST(JpegDecoder, ReadsProgressiveFilesLikeBaselineOnes) {
  const int w = 50, h = 30;
  const Image source = MakeGradientImage(w, h, 24);
  const Bytes samples = Samples(w, h, 3, [&](int x, int y, int c) {
    const Pixel p = *ReadPixel(source, x, y);
    return int(c == 0 ? PixelRed(p) : c == 1 ? PixelGreen(p) : PixelBlue(p));
  });
  // Same samples and quality, differing only in the progressive scans.
  const Bytes baseline = WriteJpegWithLibjpeg({w, h, 3, JCS_RGB, JCS_YCbCr, false, 90}, samples);
  const Bytes progressive = WriteJpegWithLibjpeg({w, h, 3, JCS_RGB, JCS_YCbCr, true, 90}, samples);
  auto a = kJpegDecoder.decode(baseline);
  auto b = kJpegDecoder.decode(progressive);
  ASSERT_TRUE(a && b);
  EXPECT_LE(MaxChannelDifference(*a, *b), 2);
  EXPECT_LT(MeanChannelDifference(*b, source), 2.0);
}

// ---- Our encoder, read back by our decoder ----

// The baseline frame header: FF C0.
Bytes::iterator FindSof0(Bytes& file) {
  static constexpr std::uint8_t kSof0[] = {0xFF, 0xC0};
  return std::search(file.begin(), file.end(), std::begin(kSof0), std::end(kSof0));
}

TEST(JpegEncoder, SmoothGradientComesBackClose) {
  const Image source = MakeGradientImage(96, 64, 24);
  auto file = EncodeJpeg(source, 90);
  ASSERT_TRUE(file);
  auto decoded = kJpegDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Width(), 96);
  EXPECT_EQ(decoded->Height(), 64);
  EXPECT_EQ(decoded->Depth(), 24);
  EXPECT_EQ(decoded->SourceDepth(), 24);
  EXPECT_TRUE(IsOpaque(*decoded));
  EXPECT_LT(MeanChannelDifference(*decoded, source), 1.5);
  EXPECT_LE(MaxChannelDifference(*decoded, source), 12);
}

TEST(JpegEncoder, CompositesAlphaOverWhite) {
  const Image source = MakeGradientImage(64, 32, 32);  // alpha 0 at the left, 255 at the right
  auto file = EncodeJpeg(source, 95);
  ASSERT_TRUE(file);
  auto decoded = kJpegDecoder.decode(*file);
  ASSERT_TRUE(decoded);
  EXPECT_LT(MeanChannelDifference(*decoded, CompositedOverWhite(source)), 2.0);
  EXPECT_LE(Distance(*decoded, 0, 16, MakePixel(255, 255, 255)), 6);
}

TEST(JpegEncoder, QualityIsClampedAndChangesTheSize) {
  const Image source = MakePhotoLikeImage(80, 60);
  auto low = EncodeJpeg(source, 10);
  auto high = EncodeJpeg(source, 90);
  ASSERT_TRUE(low && high);
  // Quality 10 must give fewer than half the bytes of quality 90.
  EXPECT_LT(low->size() * 2, high->size());
  // Out-of-range qualities are clamped to 0..100, giving byte-identical files.
  EXPECT_EQ(EncodeJpeg(source, -40), EncodeJpeg(source, 0));
  EXPECT_EQ(EncodeJpeg(source, 250), EncodeJpeg(source, 100));
}

TEST(JpegEncoder, UsesHalfSizeChromaAndRefusesEmptyImages) {
  auto file = EncodeJpeg(MakeGradientImage(16, 16, 24), 90);
  ASSERT_TRUE(file);
  // SOF0: FF C0, length, precision, height, width, 3 components of (id, sampling, table).
  const auto sof = FindSof0(*file);
  ASSERT_NE(sof, file->end());
  const std::size_t at = std::size_t(sof - file->begin());
  // From FF C0 at 0-1 come length at 2-3, precision at 4, height at 5-6, width at 7-8, the count
  // at 9, then id, sampling and table per component, putting the first sampling byte at 11 and the
  // second at 14.
  EXPECT_EQ((*file)[at + 9], 3);
  EXPECT_EQ((*file)[at + 11], 0x22);  // luma sampled 2x2: chroma at half size both ways
  EXPECT_EQ((*file)[at + 14], 0x11);
  // An empty image yields no file.
  EXPECT_FALSE(EncodeJpeg(Image(), 90));
}

// ---- Short and broken files ----

TEST(JpegDecoder, TruncatedDataShowsWhatDecodedAndGreyBelow) {
  const Image source = MakePhotoLikeImage(64, 128);
  auto file = EncodeJpeg(source, 90);
  ASSERT_TRUE(file);
  auto full = kJpegDecoder.decode(*file);
  ASSERT_TRUE(full);
  // Half the bytes leaves the lower rows undecoded, yet the image keeps its full height.
  const Bytes half(file->begin(), file->begin() + std::ptrdiff_t(file->size() / 2));
  auto image = kJpegDecoder.decode(half);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Height(), 128);
  EXPECT_TRUE(IsOpaque(*image));
  for (int x = 0; x < 64; x += 9) {
    // Row 3 lies in the decoded part and must match the full decode exactly; row 124 lies past the
    // data and must be mid grey.
    EXPECT_EQ(*ReadPixel(*image, x, 3), *ReadPixel(*full, x, 3));
    EXPECT_LE(Distance(*image, x, 124, MakePixel(128, 128, 128)), 1);
  }
}

// Plain libjpeg, row by row into a BGRA image, as the reference for damaged files.
struct ReaderContext {
  // cinfo must stay the first member, for the same cast as in WriterContext.
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  std::jmp_buf jump;
};

[[noreturn]] void ReaderFailed(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ReaderContext*>(cinfo)->jump, 1);
}
// Drops libjpeg's warning messages, which cut files produce, so the reference decode prints
// nothing.
void ReaderQuiet(j_common_ptr) {}

bool ReadWithLibjpeg(ReaderContext& context, const Bytes& file, std::optional<Image>& image) {
  j_decompress_ptr cinfo = &context.cinfo;
  if (setjmp(context.jump)) return false;
  jpeg_mem_src(cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(cinfo, TRUE);
  // BGRA output writes four bytes per pixel straight into the image's rows.
  cinfo->out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(cinfo);
  image = Image::Create(int(cinfo->output_width), int(cinfo->output_height), 24, 0);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image->Row(int(cinfo->output_scanline)));
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

std::optional<Image> DecodeWithPlainLibjpeg(const Bytes& file) {
  ReaderContext context{};
  context.cinfo.err = jpeg_std_error(&context.error);
  context.error.error_exit = ReaderFailed;
  context.error.output_message = ReaderQuiet;
  jpeg_create_decompress(&context.cinfo);
  std::optional<Image> image;
  const bool ok = ReadWithLibjpeg(context, file, image);
  jpeg_destroy_decompress(&context.cinfo);
  // A fatal libjpeg error gives no image.
  if (!ok) return std::nullopt;
  return image;
}

// We stop decoding where the data ends and fill in the grey libjpeg would give; the result
// must be the same to the last pixel.
TEST(JpegDecoder, TruncatedFilesLookAsPlainLibjpegDecodesThem) {
  const Image photo = MakePhotoLikeImage(72, 200);
  const Bytes rgb = Samples(72, 200, 3, [&](int x, int y, int c) {
    const Pixel p = *ReadPixel(photo, x, y);
    return int(c == 0 ? PixelRed(p) : c == 1 ? PixelGreen(p) : PixelBlue(p));
  });
  const Bytes grey = Samples(72, 200, 1, [](int x, int y, int) { return (x * 3 + y) % 256; });
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"baseline 4:2:0", EncodeJpeg(photo, 90).value_or(Bytes())},
      {"progressive", WriteJpegWithLibjpeg({72, 200, 3, JCS_RGB, JCS_YCbCr, true, 90}, rgb)},
      {"greyscale",
       WriteJpegWithLibjpeg({72, 200, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, 90}, grey)},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.file.size(), 1000u) << c.name;
    for (double kept : {0.2, 0.5, 0.9}) {
      // Each fraction of the file, and the whole file minus only its last two bytes.
      for (std::size_t size : {std::size_t(double(c.file.size()) * kept), c.file.size() - 2}) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << ", " << size << " of " << c.file.size() << " bytes");
        const Bytes cut(c.file.begin(), c.file.begin() + std::ptrdiff_t(size));
        auto ours = kJpegDecoder.decode(cut);
        auto reference = DecodeWithPlainLibjpeg(cut);
        ASSERT_TRUE(ours && reference);
        // The result must match the reference exactly, a largest difference of 0.
        EXPECT_EQ(MaxChannelDifference(*ours, *reference), 0);
      }
    }
  }
}

TEST(JpegDecoder, FileEndingAfterItsFirstScanHeaderGivesNone) {
  auto file = EncodeJpeg(MakePhotoLikeImage(40, 40), 90);
  ASSERT_TRUE(file);
  std::size_t sos = 0;
  while (sos + 3 < file->size() && !((*file)[sos] == 0xFF && (*file)[sos + 1] == 0xDA)) ++sos;
  ASSERT_LT(sos + 3, file->size());
  const std::size_t data_start = sos + 2 + std::size_t((*file)[sos + 2] << 8 | (*file)[sos + 3]);
  const Bytes no_data(file->begin(), file->begin() + std::ptrdiff_t(data_start));
  // A scan header with no data after it gives no image, while 40 bytes of data are enough for one.
  EXPECT_FALSE(kJpegDecoder.decode(no_data));
  const Bytes some_data(file->begin(), file->begin() + std::ptrdiff_t(data_start + 40));
  EXPECT_TRUE(kJpegDecoder.decode(some_data));
}

TEST(JpegDecoder, BrokenHeaderGivesNone) {
  auto file = EncodeJpeg(MakePhotoLikeImage(32, 32), 90);
  ASSERT_TRUE(file);
  // Each prefix still begins with the start marker, so it is recognised, but none holds a whole
  // header.
  for (std::size_t size : {3, 10, 40, 150}) {
    SCOPED_TRACE(size);
    const Bytes cut(file->begin(), file->begin() + std::ptrdiff_t(size));
    EXPECT_TRUE(kJpegDecoder.recognises(cut));
    EXPECT_FALSE(kJpegDecoder.decode(cut));
  }
  Bytes zero_width = *file;
  const auto sof = FindSof0(zero_width);
  ASSERT_NE(sof, zero_width.end());
  // Bytes 7 and 8 after FF C0 are the width, big-endian; a zero width must be refused.
  sof[7] = 0, sof[8] = 0;
  EXPECT_FALSE(kJpegDecoder.decode(zero_width));
}

// A hostile progressive file can repeat scans without end; each one costs a pass over the
// image, so a file with far more scans than any real one is refused.
TEST(JpegDecoder, RefusesFilesWithThousandsOfScans) {
  const int w = 16, h = 16;
  const Bytes samples = Samples(w, h, 3, [](int x, int y, int c) { return x * 10 + y * c; });
  const Bytes file = WriteJpegWithLibjpeg({w, h, 3, JCS_RGB, JCS_YCbCr, true, 90}, samples);
  ASSERT_TRUE(kJpegDecoder.decode(file));
  // Repeat the last scan (from its SOS marker up to EOI).
  std::size_t last_sos = 0;
  // Keeps the last FF DA found, the start of the final scan.
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xDA) last_sos = i;
  }
  ASSERT_GT(last_sos, 0u);
  // From the last scan header up to the final two bytes; the end marker is put back once after the
  // copies.
  const Bytes scan(file.begin() + std::ptrdiff_t(last_sos), file.end() - 2);
  Bytes many(file.begin(), file.end() - 2);
  // 2000 extra copies, each a scan the decoder would have to pass over the image for.
  for (int i = 0; i < 2000; ++i) many.insert(many.end(), scan.begin(), scan.end());
  many.insert(many.end(), {0xFF, 0xD9});
  EXPECT_FALSE(kJpegDecoder.decode(many));
}

// A progressive file is held whole as coefficients before any row comes out; a tiny file can
// declare a size whose coefficients alone would take gigabytes.
TEST(JpegDecoder, RefusesProgressiveFilesTooLargeToHold) {
  const Bytes samples = Samples(16, 16, 3, [](int x, int y, int c) { return x * 10 + y * c; });
  const Bytes file = WriteJpegWithLibjpeg({16, 16, 3, JCS_RGB, JCS_YCbCr, true, 90}, samples);
  static constexpr std::uint8_t kSof2[] = {0xFF, 0xC2};
  const auto sof = std::search(file.begin(), file.end(), std::begin(kSof2), std::end(kSof2));
  ASSERT_NE(sof, file.end());
  const std::size_t at = std::size_t(sof - file.begin());
  // In SOF2 the height is at at + 5 and at + 6 and the width at at + 7 and at + 8, big-endian; the
  // scan data stays that of a 16 x 16 image.
  auto with_size = [&](int width, int height) {
    Bytes resized = file;
    resized[at + 5] = std::uint8_t(height >> 8), resized[at + 6] = std::uint8_t(height);
    resized[at + 7] = std::uint8_t(width >> 8), resized[at + 8] = std::uint8_t(width);
    return resized;
  };
  auto large = kJpegDecoder.decode(with_size(3000, 2000));
  // 3000 x 2000 still decodes although the data covers far less, while 23000 x 23000 is refused.
  ASSERT_TRUE(large);
  EXPECT_EQ(large->Width(), 3000);
  EXPECT_FALSE(kJpegDecoder.decode(with_size(23000, 23000)));
}

TEST(JpegDecoder, SurvivesEveryByteFlipped) {
  auto file = EncodeJpeg(MakePhotoLikeImage(24, 16), 80);
  ASSERT_TRUE(file);
  for (std::size_t i = 0; i < file->size(); ++i) {
    // Each byte in turn is inverted or has a single bit flipped.
    for (std::uint8_t mask : {std::uint8_t(0xFF), std::uint8_t(0x10)}) {
      Bytes damaged = *file;
      damaged[i] ^= mask;
      auto image = DecodeImageMemory(damaged);
      if (image) {
        // Anything that decodes through the general loader must still be opaque.
        EXPECT_TRUE(IsOpaque(*image));
      }
    }
  }
}

TEST(JpegDecoder, RecognisesTheStartOfImageMarker) {
  // Three bytes are needed: FF D8 alone is too short, and FF D9 is not the start marker.
  EXPECT_TRUE(kJpegDecoder.recognises(Bytes{0xFF, 0xD8, 0xFF}));
  EXPECT_FALSE(kJpegDecoder.recognises(Bytes{0xFF, 0xD8}));
  EXPECT_FALSE(kJpegDecoder.recognises(Bytes{0xFF, 0xD9, 0xFF, 0xE0}));
}

TEST(JpegDecoder, GeneralLoaderDispatchesJpegBytes) {
  const Image source = MakeGradientImage(33, 17, 24);
  auto file = EncodeJpeg(source, 90);
  ASSERT_TRUE(file);
  auto image = DecodeImageMemory(*file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 33);
  EXPECT_EQ(image->Height(), 17);
  EXPECT_LT(MeanChannelDifference(*image, source), 2.0);
}

}  // namespace
}  // namespace vexlor
