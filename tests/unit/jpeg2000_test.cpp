// JPEG 2000 decoding: JP2 files and J2K codestreams written with OpenJPEG's encoder.

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "imaging/resample.h"
#include "support/fixtures.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One image component for Encode: `value` gives each stored sample at the component's own
// coordinates, so a component subsampled by 2 is asked for only half the columns and rows;
// precision is in bits.
struct Component {
  std::function<int(int x, int y)> value;  // at component sample (x, y)
  int precision = 8;
  bool isSigned = false;
  int subsampling = 1;
};

// In-memory destination for OpenJPEG's output stream; `position` is where the next write lands,
// and seeks may move it back.
struct Sink {
  Bytes bytes;
  std::size_t position = 0;
};

// Writes at the current position, grows the buffer when the write runs past its end, and reports
// every byte as written.
OPJ_SIZE_T WriteSink(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* sink = static_cast<Sink*>(user);
  if (sink->position + size > sink->bytes.size()) sink->bytes.resize(sink->position + size);
  std::memcpy(sink->bytes.data() + sink->position, buffer, size);
  sink->position += size;
  return size;
}

// Skipping past the end zero-fills the gap by growing the buffer, so later seeks and writes stay
// inside it.
OPJ_OFF_T SkipSink(OPJ_OFF_T count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  sink->position += std::size_t(count);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return count;
}

// A seek only moves the position; a later write grows the buffer if it needs to.
OPJ_BOOL SeekSink(OPJ_OFF_T offset, void* user) {
  static_cast<Sink*>(user)->position = std::size_t(offset);
  return OPJ_TRUE;
}

// Encodes losslessly with OpenJPEG.
Bytes Encode(OPJ_CODEC_FORMAT format, int width, int height, OPJ_COLOR_SPACE space,
             const std::vector<Component>& components) {
  // Each component's size is the image size divided by its subsampling, rounded up: a 16 x 15
  // image subsampled by 2 gives an 8 x 8 component.
  std::vector<opj_image_cmptparm_t> parameters(components.size());
  for (std::size_t c = 0; c < components.size(); ++c) {
    opj_image_cmptparm_t& p = parameters[c];
    std::memset(&p, 0, sizeof p);
    p.dx = p.dy = OPJ_UINT32(components[c].subsampling);
    p.w = OPJ_UINT32((width + components[c].subsampling - 1) / components[c].subsampling);
    p.h = OPJ_UINT32((height + components[c].subsampling - 1) / components[c].subsampling);
    p.prec = OPJ_UINT32(components[c].precision);
    p.sgnd = components[c].isSigned ? 1 : 0;
  }
  opj_image_t* image = opj_image_create(OPJ_UINT32(components.size()), parameters.data(), space);
  EXPECT_NE(image, nullptr);
  image->x0 = image->y0 = 0;
  image->x1 = OPJ_UINT32(width);
  image->y1 = OPJ_UINT32(height);
  // Fills every component sample, row by row, from its value function.
  for (std::size_t c = 0; c < components.size(); ++c) {
    opj_image_comp_t& comp = image->comps[c];
    for (OPJ_UINT32 y = 0; y < comp.h; ++y)
      for (OPJ_UINT32 x = 0; x < comp.w; ++x)
        comp.data[y * comp.w + x] = components[c].value(int(x), int(y));
  }

  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;  // lossless
  settings.cp_disto_alloc = 1;
  // Three resolution levels are what give the reduced-decoding test its two smaller images.
  settings.numresolution = 3;
  opj_codec_t* codec = opj_create_compress(format);
  EXPECT_TRUE(opj_setup_encoder(codec, &settings, image));

  Sink sink;
  // An output stream (OPJ_FALSE) with a 64 KiB buffer; every byte goes through the Sink callbacks.
  opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, WriteSink);
  opj_stream_set_skip_function(stream, SkipSink);
  opj_stream_set_seek_function(stream, SeekSink);
  EXPECT_TRUE(opj_start_compress(codec, image, stream));
  EXPECT_TRUE(opj_encode(codec, stream));
  EXPECT_TRUE(opj_end_compress(codec, stream));
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return sink.bytes;
}

// Test patterns: Alpha is 255 except where x + y is a multiple of 3, where it is x times 10, from
// 0 up to 150.
int Red(int x, int y) { return (x * 16 + y * 3) % 256; }
int Green(int x, int y) { return (y * 15 + x + 7) % 256; }
int Blue(int x, int y) { return (x * y * 5) % 256; }
int Alpha(int x, int y) { return (x + y) % 3 ? 255 : x * 10; }

constexpr int kSize = 16;

TEST(Jpeg2000Decoder, RecognisesJp2AndCodestreams) {
  // A JP2 signature and a codestream start; each is recognised but holds no image, so decoding
  // gives nothing.
  const Bytes jp2 = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
  const Bytes j2k = {0xFF, 0x4F, 0xFF, 0x51};
  EXPECT_TRUE(kJpeg2000Decoder.recognises(jp2));
  EXPECT_TRUE(kJpeg2000Decoder.recognises(j2k));
  // One byte short of the signature is refused, as are a JPEG start and no bytes at all.
  EXPECT_FALSE(kJpeg2000Decoder.recognises(Bytes(jp2.begin(), jp2.end() - 1)));
  EXPECT_FALSE(kJpeg2000Decoder.recognises(Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
  EXPECT_FALSE(kJpeg2000Decoder.recognises(ByteSpan()));
  EXPECT_FALSE(kJpeg2000Decoder.decode(jp2));
  EXPECT_FALSE(kJpeg2000Decoder.decode(j2k));
}

TEST(Jpeg2000Decoder, RgbInBothContainers) {
  for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_JP2, OPJ_CODEC_J2K}) {
    // A 16 x 13 image, so swapped dimensions would show.
    const Bytes bytes = Encode(format, kSize, kSize - 3, OPJ_CLRSPC_SRGB, {{Red}, {Green}, {Blue}});
    ASSERT_TRUE(kJpeg2000Decoder.recognises(bytes));
    auto image = kJpeg2000Decoder.decode(bytes);
    ASSERT_TRUE(image) << format;
    EXPECT_EQ(image->Width(), kSize);
    EXPECT_EQ(image->Height(), kSize - 3);
    EXPECT_EQ(image->Depth(), 24);
    EXPECT_EQ(image->SourceDepth(), 24);
    // Lossless coding means every pixel must match exactly.
    for (int y = 0; y < kSize - 3; ++y)
      for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(*ReadPixel(*image, x, y), MakePixel(Red(x, y), Green(x, y), Blue(x, y)))
            << format << " at " << x << "," << y;
  }
}

// Smooth enough that dropping resolution levels keeps it: the reduced image is the whole one
// shrunk.
int SmoothRed(int x, int y) { return (x * 3 + y) / 2; }
int SmoothGreen(int, int y) { return y * 2 + 40; }
int SmoothBlue(int x, int y) { return x + y * 2 + 9; }

TEST(Jpeg2000Decoder, DropsTheResolutionLevelsThatStillCoverWhatIsAsked) {
  // 70 x 50 with three resolution levels: 35 x 25 and 18 x 13 below the whole image.
  const Bytes bytes =
      Encode(OPJ_CODEC_J2K, 70, 50, OPJ_CLRSPC_SRGB, {{SmoothRed}, {SmoothGreen}, {SmoothBlue}});
  const std::optional<Image> whole = kJpeg2000Decoder.decode(bytes);
  ASSERT_TRUE(whole);
  struct Case {
    std::pair<int, int> cover, below;
    std::optional<std::pair<int, int>> expected;
  };
  // Each case wants the smallest level at least `cover` in each dimension and below `below` in
  // each: 10 x 10 fits in 18 x 13, 19 columns need 35 x 25, 36 columns only 70 x 50 gives, which
  // is not below 70 x 50.
  const std::vector<Case> cases = {
      {{10, 10}, {70, 50}, std::make_pair(18, 13)},
      {{19, 10}, {70, 50}, std::make_pair(35, 25)},
      {{36, 10}, {70, 50}, std::nullopt},  // only the whole image covers
      {{19, 10}, {35, 50}, std::nullopt},  // 35 x 25 is not below 35
  };
  ASSERT_NE(kJpeg2000Decoder.decodeReduced, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cover " << c.cover.first << "x" << c.cover.second);
    // The bounds function ignores the full size it is passed and always returns the case's bounds;
    // the second member is left default.
    const ReduceRequest request{[&c](int, int) {
                                  return std::optional(ReduceRequest::Bounds{c.cover, c.below});
                                },
                                {}};
    const std::optional<ShrunkImage> reduced = kJpeg2000Decoder.decodeReduced(bytes, request);
    ASSERT_EQ(reduced.has_value(), c.expected.has_value());
    if (!reduced) continue;
    EXPECT_EQ(std::make_pair(reduced->image.Width(), reduced->image.Height()), *c.expected);
    // The reduced result still reports the full size of the stored image.
    EXPECT_EQ(reduced->fullWidth, 70);
    EXPECT_EQ(reduced->fullHeight, 50);
    const std::optional<Image> shrunk =
        ResizedCopy(*whole, reduced->image.Width(), reduced->image.Height());
    ASSERT_TRUE(shrunk);
    // The reduced decode must look like the whole decode resized to the same size, within a mean
    // of 4 per channel.
    EXPECT_LT(testing::MeanChannelDifference(reduced->image, *shrunk), 4.0);
  }
}

TEST(Jpeg2000Decoder, GrayAndAlphaLayouts) {
  struct Case {
    const char* name;
    std::vector<Component> components;
    OPJ_COLOR_SPACE space;
    int depth;
    std::function<Pixel(int, int)> expected;
  };
  // Gray is spread to equal red, green and blue; an alpha component raises the depth to 32, and
  // source depth counts 8 bits per component.
  const Case cases[] = {
      {"gray",
       {{Red}},
       OPJ_CLRSPC_GRAY,
       24,
       [](int x, int y) { return MakePixel(Red(x, y), Red(x, y), Red(x, y)); }},
      {"gray alpha",
       {{Green}, {Alpha}},
       OPJ_CLRSPC_GRAY,
       32,
       [](int x, int y) { return MakePixel(Green(x, y), Green(x, y), Green(x, y), Alpha(x, y)); }},
      {"rgba",
       {{Red}, {Green}, {Blue}, {Alpha}},
       OPJ_CLRSPC_SRGB,
       32,
       [](int x, int y) { return MakePixel(Red(x, y), Green(x, y), Blue(x, y), Alpha(x, y)); }},
  };
  for (const Case& c : cases) {
    for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_JP2, OPJ_CODEC_J2K}) {
      auto image = kJpeg2000Decoder.decode(Encode(format, kSize, kSize, c.space, c.components));
      ASSERT_TRUE(image) << c.name;
      EXPECT_EQ(image->Depth(), c.depth) << c.name;
      EXPECT_EQ(image->SourceDepth(), 8 * int(c.components.size())) << c.name;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          ASSERT_EQ(*ReadPixel(*image, x, y), c.expected(x, y)) << c.name << " " << x << "," << y;
    }
  }
}

TEST(Jpeg2000Decoder, PrecisionAndSignAreScaledToEightBits) {
  struct Case {
    const char* name;
    Component component;
    std::function<unsigned(int, int)> expected;
  };
  // Samples above 8 bits lose their low bits (12-bit 3855 becomes 240), 4-bit samples are
  // stretched to 0..255 (15 becomes 255), and signed samples move up by 128, so -128 becomes 0.
  const Case cases[] = {
      {"12 bits",
       {[](int x, int y) { return x * 250 + y * 7; }, 12},
       [](int x, int y) { return unsigned(x * 250 + y * 7) >> 4; }},
      {"16 bits",
       {[](int x, int y) { return x * 4000 + y; }, 16},
       [](int x, int y) { return unsigned(x * 4000 + y) >> 8; }},
      {"4 bits",
       {[](int x, int) { return x % 16; }, 4},
       [](int x, int) { return unsigned(x % 16) * 255 / 15; }},
      {"signed 8 bits",
       {[](int x, int y) { return x * 16 - 128 + y; }, 8, true},
       [](int x, int y) { return unsigned(x * 16 + y); }},
  };
  for (const Case& c : cases) {
    auto image = kJpeg2000Decoder.decode(
        Encode(OPJ_CODEC_J2K, kSize, kSize, OPJ_CLRSPC_GRAY, {c.component}));
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->SourceDepth(), c.component.precision) << c.name;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The expectation is clamped to one byte.
        const unsigned v = std::min(255u, c.expected(x, y));
        ASSERT_EQ(*ReadPixel(*image, x, y), MakePixel(v, v, v)) << c.name << " " << x << "," << y;
      }
  }
}

// Compares all four bytes of the pixel, alpha included, each within the tolerance.
bool Near(Pixel got, Pixel want, int tolerance) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

TEST(Jpeg2000Decoder, SubsampledYccIsUpsampledAndConverted) {
  // Y 100, Cb 90, Cr 200 is about RGB (201, 62, 33); the left half is a darker luma.
  const auto luma = [](int x, int) { return x < kSize / 2 ? 50 : 100; };
  // Luma at full size and both chroma components subsampled by 2 each way; the 16 x 15 image gives
  // chroma 8 x 8 samples.
  const std::vector<Component> components = {{luma},
                                             {[](int, int) { return 90; }, 8, false, 2},
                                             {[](int, int) { return 200; }, 8, false, 2}};
  for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_J2K, OPJ_CODEC_JP2}) {
    // JP2 states the YCC colour space while the bare codestream states none; both are expected to
    // come out converted to RGB.
    const OPJ_COLOR_SPACE space =
        format == OPJ_CODEC_JP2 ? OPJ_CLRSPC_SYCC : OPJ_CLRSPC_UNSPECIFIED;
    auto image = kJpeg2000Decoder.decode(Encode(format, kSize, kSize - 1, space, components));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), kSize);
    EXPECT_EQ(image->Height(), kSize - 1);
    EXPECT_TRUE(Near(*ReadPixel(*image, kSize - 1, kSize - 2), MakePixel(201, 62, 33), 1))
        << std::hex << *ReadPixel(*image, kSize - 1, kSize - 2);
    // The darker left half lowers luma by 50, so each channel falls by about 50 from (201, 62,
    // 33), with blue clamped at 0.
    EXPECT_TRUE(Near(*ReadPixel(*image, 0, 0), MakePixel(151, 12, 0), 1))
        << std::hex << *ReadPixel(*image, 0, 0);
  }
}

TEST(Jpeg2000Decoder, TruncatedFilesGiveNone) {
  for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_JP2, OPJ_CODEC_J2K}) {
    const Bytes full = Encode(format, kSize, kSize, OPJ_CLRSPC_SRGB, {{Red}, {Green}, {Blue}});
    ASSERT_TRUE(kJpeg2000Decoder.decode(full));
    // Every shorter prefix, from empty to one byte short of the whole file, must decode to
    // nothing.
    for (std::size_t length = 0; length < full.size(); ++length) {
      const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(length));
      EXPECT_FALSE(kJpeg2000Decoder.decode(cut)) << format << " cut to " << length;
    }
  }
}

TEST(Jpeg2000Decoder, CorruptedBytesNeverCrash) {
  const Bytes full =
      Encode(OPJ_CODEC_JP2, kSize, kSize, OPJ_CLRSPC_SRGB, {{Red}, {Green}, {Blue}, {Alpha}});
  for (std::size_t i = 0; i < full.size(); ++i) {
    // Each byte in turn is set to 0, to 0xFF and to itself xor 0x33.
    for (std::uint8_t value :
         {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(full[i] ^ 0x33)}) {
      Bytes bytes = full;
      bytes[i] = value;
      auto image = kJpeg2000Decoder.decode(bytes);
      // A decode may fail, but any image it returns must have pixels.
      EXPECT_TRUE(!image || !image->IsEmpty());
    }
  }
}

TEST(Jpeg2000Decoder, GeneralLoaderFindsJpeg2000) {
  // The general loader must pick the JPEG 2000 decoder from the JP2 bytes alone.
  auto image = DecodeImageMemory(Encode(OPJ_CODEC_JP2, kSize, kSize, OPJ_CLRSPC_GRAY, {{Red}}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), kSize);
}

}  // namespace
}  // namespace vexlor
