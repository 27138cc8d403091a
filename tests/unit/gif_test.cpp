// GIF decoding: frames composited with disposal and transparency, delays, playback order,
// copies and resized animations, damaged files. Fixtures are written with giflib's encoder.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "imaging/decoders/decoders.h"
#include "imaging/decoders/gif.h"
#include "imaging/decoders/gif_frames.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "imaging/resample.h"
#include "support/gif_writer.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using FrameSpec = testing::GifFrameSpec;
using testing::EncodeGif;
using testing::GifSpec;

const std::vector<GifColorType>& kColors = testing::kGifColors;
constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255);

FrameSpec Fill(int x, int y, int width, int height, std::uint8_t index) {
  return testing::GifFill(x, y, width, height, index);
}

std::optional<Image> Decode(const Bytes& bytes) { return kGifDecoder.decode(bytes); }

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

Pixel At(const Image& image, int x, int y) { return *ReadPixel(image, x, y); }

// Frame 0 fills the 6x4 canvas red; frame 1 puts green at (1,1)-(2,2) and is cleared to the
// background; frame 2 puts blue at (3,0)-(4,1), its top-left pixel transparent, and is
// restored to the previous canvas; frame 3 puts white at (0,0).
GifSpec DisposalSpec() {
  GifSpec spec{6, 4, kColors, {}};
  FrameSpec f0 = Fill(0, 0, 6, 4, 1);
  f0.disposal = DISPOSE_DO_NOT;
  f0.delayCs = 10;
  FrameSpec f1 = Fill(1, 1, 2, 2, 2);
  f1.disposal = DISPOSE_BACKGROUND;
  f1.delayCs = 20;
  FrameSpec f2 = Fill(3, 0, 2, 2, 3);
  f2.indices[0] = 0;
  f2.transparent = 0;
  f2.disposal = DISPOSE_PREVIOUS;
  f2.delayCs = 0;
  FrameSpec f3 = Fill(0, 0, 1, 1, 4);
  f3.delayCs = 50;
  spec.frames = {f0, f1, f2, f3};
  return spec;
}

TEST(GifDecoder, RecognisesBothVersions) {
  const auto ok = [](const char* text) {
    return kGifDecoder.recognises(ByteSpan(reinterpret_cast<const std::uint8_t*>(text), 6));
  };
  EXPECT_TRUE(ok("GIF87a"));
  EXPECT_TRUE(ok("GIF89a"));
  EXPECT_FALSE(ok("GIF88a"));
  EXPECT_FALSE(ok("\x89PNG\r\n"));
  EXPECT_FALSE(kGifDecoder.recognises(ByteSpan()));
}

TEST(GifDecoder, OneFrameIsAStillImage) {
  GifSpec spec{3, 2, kColors, {Fill(0, 0, 3, 2, 3)}};
  spec.frames[0].indices[4] = 5;
  auto image = Decode(EncodeGif(spec));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(image->FrameCount(), 1);
  EXPECT_FALSE(image->IsAnimated());
  EXPECT_EQ(image->Depth(), 24);
  EXPECT_EQ(image->SourceDepth(), 8);
  EXPECT_EQ(At(*image, 0, 0), kBlue);
  EXPECT_EQ(At(*image, 1, 1), MakePixel(255, 255, 0));
  EXPECT_TRUE(image->SelectFrame(0));
  EXPECT_FALSE(image->SelectFrame(1));
}

TEST(GifDecoder, ComposesDisposalAndTransparency) {
  auto image = Decode(EncodeGif(DisposalSpec()));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->FrameCount(), 4);
  EXPECT_EQ(image->Depth(), 32);
  EXPECT_EQ(image->SourceDepth(), 8);

  // Frame 0 at decode.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(*image, x, y), kRed) << x << "," << y;

  ASSERT_TRUE(image->SelectFrame(1));
  EXPECT_EQ(At(*image, 1, 1), kGreen);
  EXPECT_EQ(At(*image, 2, 2), kGreen);
  EXPECT_EQ(At(*image, 0, 0), kRed);
  EXPECT_EQ(At(*image, 3, 1), kRed);

  ASSERT_TRUE(image->SelectFrame(2));
  for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
    EXPECT_EQ(PixelAlpha(At(*image, x, y)), 0u) << "cleared to background at " << x << "," << y;
  EXPECT_EQ(At(*image, 3, 0), kRed);  // the transparent index shows what was there
  EXPECT_EQ(At(*image, 4, 0), kBlue);
  EXPECT_EQ(At(*image, 3, 1), kBlue);
  EXPECT_EQ(At(*image, 4, 1), kBlue);

  ASSERT_TRUE(image->SelectFrame(3));
  EXPECT_EQ(At(*image, 0, 0), kWhite);
  for (auto [x, y] : {std::pair{3, 0}, {4, 0}, {3, 1}, {4, 1}})
    EXPECT_EQ(At(*image, x, y), kRed) << "restored to previous at " << x << "," << y;
  EXPECT_EQ(PixelAlpha(At(*image, 1, 1)), 0u);
  EXPECT_EQ(At(*image, 5, 3), kRed);
}

TEST(GifDecoder, DelaysInMilliseconds) {
  auto image = Decode(EncodeGif(DisposalSpec()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->FrameDelayMs(0), 100);
  EXPECT_EQ(image->FrameDelayMs(1), 200);
  EXPECT_EQ(image->FrameDelayMs(2), 0);
  EXPECT_EQ(image->FrameDelayMs(3), 500);
  EXPECT_EQ(image->FrameDelayMs(4), 0);
}

TEST(GifDecoder, GoingBackToFrameZeroAfterFrameTwo) {
  auto image = Decode(EncodeGif(DisposalSpec()));
  ASSERT_TRUE(image);
  const std::vector<Pixel> first = PixelsOf(*image);
  ASSERT_TRUE(image->SelectFrame(1));
  ASSERT_TRUE(image->SelectFrame(2));
  ASSERT_TRUE(image->SelectFrame(0));
  EXPECT_EQ(PixelsOf(*image), first);
  EXPECT_EQ(image->SelectedFrame(), 0);
  EXPECT_FALSE(image->SelectFrame(4));
  EXPECT_FALSE(image->SelectFrame(-1));
  EXPECT_EQ(image->SelectedFrame(), 0);
}

// A longer animation with every kind of disposal, transparency and rectangles that reach
// past the canvas; frames 5 and 9 repaint the whole canvas, frame 9 to be restored after.
GifSpec VariedSpec() {
  GifSpec spec{16, 12, kColors, {}};
  std::uint32_t seed = 12345;
  const auto next = [&seed](int bound) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % std::uint32_t(bound));
  };
  for (int k = 0; k < 14; ++k) {
    FrameSpec frame;
    if (k == 0 || k == 5 || k == 9) {
      frame = Fill(0, 0, 16, 12, std::uint8_t(1 + k % 7));
    } else {
      frame = Fill(next(14), next(10), 1 + next(8), 1 + next(6), 0);
      for (auto& index : frame.indices) index = std::uint8_t(next(8));
      if (next(2)) frame.transparent = next(8);
    }
    const int disposals[] = {DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS,
                             DISPOSAL_UNSPECIFIED};
    frame.disposal = k == 5 ? DISPOSE_DO_NOT : k == 9 ? DISPOSE_PREVIOUS : disposals[next(4)];
    frame.delayCs = k;
    spec.frames.push_back(frame);
  }
  return spec;
}

std::vector<std::vector<Pixel>> PlayInOrder(Image& image) {
  std::vector<std::vector<Pixel>> frames;
  for (int k = 0; k < image.FrameCount(); ++k) {
    EXPECT_TRUE(image.SelectFrame(k));
    frames.push_back(PixelsOf(image));
  }
  return frames;
}

// Frames kept decoded (the usual case for a small animation), none kept (each frame decoded
// from the file's bytes whenever it is drawn) and some kept give the same pictures.
TEST(GifDecoder, RandomAccessEqualsSequentialPlay) {
  const Bytes bytes = EncodeGif(VariedSpec());
  auto sequential = Decode(bytes);
  ASSERT_TRUE(sequential);
  ASSERT_EQ(sequential->FrameCount(), 14);
  const auto expected = PlayInOrder(*sequential);
  // A second loop gives the same frames.
  EXPECT_EQ(PlayInOrder(*sequential), expected);

  for (std::size_t keptBytes : {std::size_t(1) << 20, std::size_t(0), std::size_t(200)}) {
    auto image = gif::Decode(bytes, keptBytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(PlayInOrder(*image), expected) << keptBytes << " bytes kept";
    const int order[] = {7, 3, 13, 0, 12, 5, 6, 2, 2, 9, 1, 11, 4, 8, 10, 6, 7, 0, 13};
    for (int k : order) {
      ASSERT_TRUE(image->SelectFrame(k));
      EXPECT_EQ(PixelsOf(*image), expected[std::size_t(k)]) << "frame " << k << ", " << keptBytes;
    }
    for (int k = 13; k >= 0; --k) {
      ASSERT_TRUE(image->SelectFrame(k));
      EXPECT_EQ(PixelsOf(*image), expected[std::size_t(k)]) << "frame " << k << ", " << keptBytes;
    }
  }
}

TEST(GifDecoder, DecodedFramesAreKeptWithinTheirBudget) {
  gif::DecodedFrames decoded(4, 10);
  const auto indices = [](std::size_t size) {
    return std::make_shared<const gif::Indices>(gif::Indices{Bytes(size, 1), {}});
  };
  decoded.Keep(0, indices(6));
  decoded.Keep(1, indices(5));  // would pass the budget
  decoded.Keep(2, indices(4));
  decoded.Keep(0, indices(1));  // frame 0 is there already
  EXPECT_EQ(decoded.KeptBytes(), 10u);
  ASSERT_TRUE(decoded.Find(0));
  EXPECT_EQ(decoded.Find(0)->values.size(), 6u);
  EXPECT_FALSE(decoded.Find(1));
  ASSERT_TRUE(decoded.Find(2));
  EXPECT_FALSE(decoded.Find(3));
}

// The file's header, then `count` frames taken in turn from `frames` (each a GIF of the same
// header with one frame), then the trailer.
Bytes RepeatFrames(const std::vector<Bytes>& frames, int count, std::size_t headerBytes) {
  Bytes bytes(frames[0].begin(), frames[0].begin() + std::ptrdiff_t(headerBytes));
  for (int k = 0; k < count; ++k) {
    const Bytes& one = frames[std::size_t(k) % frames.size()];
    bytes.insert(bytes.end(), one.begin() + std::ptrdiff_t(headerBytes), one.end() - 1);
  }
  bytes.push_back(0x3B);
  return bytes;
}

TEST(GifDecoder, ManyLargeFramesCostTheirFileNotTheirPixels) {
  // 300 frames of 2000 x 2000: 1.2 GB of indices, 4.8 GB of pixels, in a file of about 1 MB.
  constexpr int kSide = 2000;
  constexpr int kFrames = 300;
  const Bytes red = EncodeGif(GifSpec{kSide, kSide, kColors, {Fill(0, 0, kSide, kSide, 1)}});
  const Bytes blue = EncodeGif(GifSpec{kSide, kSide, kColors, {Fill(0, 0, kSide, kSide, 3)}});
  const std::size_t header = 13 + 3 * kColors.size();
  const Bytes bytes = RepeatFrames({red, blue}, kFrames, header);
  ASSERT_LT(bytes.size(), std::size_t(kSide) * kSide);

  auto image = Decode(bytes);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->FrameCount(), kFrames);
  EXPECT_EQ(image->Width(), kSide);
  EXPECT_EQ(At(*image, kSide - 1, kSide - 1), kRed);
  for (int k : {kFrames - 1, 1, 2, kFrames - 2, 0}) {
    ASSERT_TRUE(image->SelectFrame(k));
    EXPECT_EQ(At(*image, kSide / 2, kSide - 1), k % 2 ? kBlue : kRed) << "frame " << k;
  }
}

TEST(GifDecoder, CopyOfAnAnimationPlaysIndependently) {
  auto image = Decode(EncodeGif(DisposalSpec()));
  ASSERT_TRUE(image);
  const auto expected = PlayInOrder(*image);
  ASSERT_TRUE(image->SelectFrame(2));  // restore-to-previous frame on the canvas

  auto copy = image->Copy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->FrameCount(), 4);
  EXPECT_EQ(copy->SelectedFrame(), 2);
  EXPECT_EQ(PixelsOf(*copy), expected[2]);
  ASSERT_TRUE(copy->SelectFrame(3));
  EXPECT_EQ(PixelsOf(*copy), expected[3]);
  EXPECT_EQ(PixelsOf(*image), expected[2]);

  ASSERT_TRUE(image->SelectFrame(3));
  EXPECT_EQ(PixelsOf(*image), expected[3]);
  ASSERT_TRUE(copy->SelectFrame(1));
  EXPECT_EQ(PixelsOf(*copy), expected[1]);
  EXPECT_EQ(PixelsOf(*image), expected[3]);
}

TEST(GifDecoder, ResizedAnimationStillSelectsFrames) {
  // 16x16: red everywhere, then green in the bottom-right quarter, then blue in the top-left.
  GifSpec spec{16, 16, kColors, {Fill(0, 0, 16, 16, 1), Fill(8, 8, 8, 8, 2), Fill(0, 0, 8, 8, 3)}};
  auto image = Decode(EncodeGif(spec));
  ASSERT_TRUE(image);
  ASSERT_TRUE(ResizeImage(*image, 32, 32));
  ASSERT_EQ(image->FrameCount(), 3);

  const auto near = [&](int x, int y, Pixel want) {
    const Pixel got = At(*image, x, y);
    for (int shift : {0, 8, 16, 24})
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2) return false;
    return true;
  };
  ASSERT_TRUE(image->SelectFrame(1));
  EXPECT_EQ(image->Width(), 32);
  EXPECT_TRUE(near(24, 24, kGreen));
  EXPECT_TRUE(near(8, 8, kRed));
  ASSERT_TRUE(image->SelectFrame(2));
  EXPECT_TRUE(near(8, 8, kBlue));
  EXPECT_TRUE(near(24, 24, kGreen));
  EXPECT_TRUE(near(24, 8, kRed));
  ASSERT_TRUE(image->SelectFrame(0));
  EXPECT_TRUE(near(24, 24, kRed));
  EXPECT_TRUE(near(8, 8, kRed));

  // A resized copy (as smart shrink makes) plays on its own.
  auto half = ResizedCopy(*image, 16, 16);
  ASSERT_TRUE(half);
  ASSERT_EQ(half->FrameCount(), 3);
  ASSERT_TRUE(half->SelectFrame(2));
  EXPECT_EQ(At(*half, 4, 4), At(*half, 5, 5));
  EXPECT_NEAR(int(PixelBlue(At(*half, 4, 4))), 255, 2);
  EXPECT_NEAR(int(PixelGreen(At(*half, 12, 12))), 255, 2);
  EXPECT_TRUE(near(8, 8, kRed));  // the source stays on its own frame
}

// One frame whose row y has index y % 8, stored interlaced.
GifSpec InterlacedSpec() {
  FrameSpec frame = Fill(0, 0, 3, 11, 0);
  for (int y = 0; y < 11; ++y) std::fill_n(frame.indices.begin() + y * 3, 3, std::uint8_t(y % 8));
  frame.interlaced = true;
  return GifSpec{3, 11, kColors, {frame}};
}

TEST(GifDecoder, InterlacedFramesAreDeinterlaced) {
  auto image = Decode(EncodeGif(InterlacedSpec()));
  ASSERT_TRUE(image);
  for (int y = 0; y < 11; ++y) {
    const GifColorType& c = kColors[std::size_t(y % 8)];
    EXPECT_EQ(At(*image, 2, y), MakePixel(c.Red, c.Green, c.Blue)) << "row " << y;
  }
}

TEST(GifDecoder, LaterInterlacedFramePastTheCanvasIsClipped) {
  // Frame 1, 3 x 11 interlaced at (0,2) on a 3 x 7 canvas: its rows 0 to 4 land on rows 2 to 6.
  FrameSpec interlaced = InterlacedSpec().frames[0];
  interlaced.y = 2;
  const GifSpec spec{3, 7, kColors, {Fill(0, 0, 3, 7, 4), interlaced}};
  for (std::size_t keptBytes : {std::size_t(1) << 20, std::size_t(0)}) {
    auto image = gif::Decode(EncodeGif(spec), keptBytes);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->SelectFrame(1));
    for (int y = 0; y < 7; ++y) {
      const GifColorType& c = kColors[y < 2 ? 4 : std::size_t(y - 2)];
      EXPECT_EQ(At(*image, 1, y), MakePixel(c.Red, c.Green, c.Blue)) << "row " << y;
    }
  }
}

GifSpec LocalMapSpec() {
  FrameSpec local = Fill(0, 0, 2, 1, 1);
  local.localColors = {{10, 20, 30}, {40, 50, 60}};
  return GifSpec{2, 2, kColors, {Fill(0, 0, 2, 2, 1), local, Fill(0, 1, 2, 1, 1)}};
}

TEST(GifDecoder, LocalColourMapsApplyToTheirFrameOnly) {
  auto image = Decode(EncodeGif(LocalMapSpec()));
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->SelectFrame(1));
  EXPECT_EQ(At(*image, 0, 0), MakePixel(40, 50, 60));
  EXPECT_EQ(At(*image, 0, 1), kRed);
  ASSERT_TRUE(image->SelectFrame(2));
  EXPECT_EQ(At(*image, 1, 0), MakePixel(40, 50, 60));
  EXPECT_EQ(At(*image, 1, 1), kRed);
}

// A file encoded with a global colour map, which is then dropped from the screen descriptor.
Bytes WithoutColourMap(const GifSpec& spec) {
  Bytes bytes = EncodeGif(spec);
  EXPECT_TRUE(bytes[10] & 0x80);
  const std::size_t mapBytes = 3u << ((bytes[10] & 0x07) + 1);
  bytes[10] &= 0x7F;
  bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + std::ptrdiff_t(mapBytes));
  return bytes;
}

TEST(GifDecoder, WithoutAnyColourMapIndicesAreGrey) {
  GifSpec spec{2, 1, kColors, {Fill(0, 0, 2, 1, 5)}};
  spec.frames[0].indices[1] = 2;
  auto image = Decode(WithoutColourMap(spec));
  ASSERT_TRUE(image);
  EXPECT_EQ(At(*image, 0, 0), MakePixel(5, 5, 5));
  EXPECT_EQ(At(*image, 1, 0), MakePixel(2, 2, 2));
}

TEST(GifDecoder, FramesAreClippedToTheCanvas) {
  // Frame 1 reaches past the corner; frames 2 and 3 lie wholly off the canvas.
  FrameSpec outside = Fill(10, 1, 2, 2, 3);
  outside.disposal = DISPOSE_BACKGROUND;
  FrameSpec below = Fill(0, 9, 2, 2, 3);
  below.disposal = DISPOSE_PREVIOUS;
  GifSpec spec{4, 4, kColors, {Fill(0, 0, 4, 4, 1), Fill(2, 3, 5, 3, 2), outside, below}};
  auto image = Decode(EncodeGif(spec));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 4);
  ASSERT_TRUE(image->SelectFrame(1));
  EXPECT_EQ(At(*image, 3, 3), kGreen);
  EXPECT_EQ(At(*image, 2, 3), kGreen);
  EXPECT_EQ(At(*image, 3, 2), kRed);
  const std::vector<Pixel> frame1 = PixelsOf(*image);
  for (int k : {2, 3, 2}) {
    ASSERT_TRUE(image->SelectFrame(k));
    EXPECT_EQ(PixelsOf(*image), frame1) << "frame " << k;
  }
}

TEST(GifDecoder, ScreenSmallerThanTheFirstFrameTakesItsSize) {
  // The first frame, 4x3 at (1,0), does not fit the 2x2 screen: the canvas becomes 4x3 with
  // the frame at its corner; later frames are placed as the file says.
  GifSpec spec{2, 2, kColors, {Fill(1, 0, 4, 3, 2), Fill(3, 2, 1, 1, 3)}};
  auto image = Decode(EncodeGif(spec));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 3);
  EXPECT_EQ(At(*image, 0, 0), kGreen);
  EXPECT_EQ(At(*image, 3, 2), kGreen);
  EXPECT_EQ(image->Depth(), 24);
  ASSERT_TRUE(image->SelectFrame(1));
  EXPECT_EQ(At(*image, 3, 2), kBlue);
  EXPECT_EQ(At(*image, 2, 2), kGreen);
}

TEST(GifDecoder, EmptyScreenTakesTheFirstFrameSize) {
  auto image = Decode(EncodeGif(GifSpec{0, 0, kColors, {Fill(2, 2, 3, 2, 1)}}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(At(*image, 2, 1), kRed);
}

struct DepthCase {
  const char* name;
  GifSpec spec;
  int depth;
};

TEST(GifDecoder, DepthIs32WhenAnyPixelCanBeTransparent) {
  const auto disposed = [](FrameSpec frame, int disposal) {
    frame.disposal = disposal;
    return frame;
  };
  FrameSpec transparent = Fill(0, 0, 4, 4, 1);
  transparent.transparent = 7;  // declared, even if never used
  const DepthCase cases[] = {
      {"opaque frames", {4, 4, kColors, {Fill(0, 0, 4, 4, 1), Fill(1, 1, 2, 2, 2)}}, 24},
      {"transparent index", {4, 4, kColors, {Fill(0, 0, 4, 4, 1), transparent}}, 32},
      {"first frame leaves a hole", {4, 4, kColors, {Fill(0, 0, 4, 3, 1)}}, 32},
      {"cleared and painted again",
       {4,
        4,
        kColors,
        {Fill(0, 0, 4, 4, 1), disposed(Fill(1, 1, 2, 2, 2), 2), Fill(0, 0, 4, 4, 3)}},
       24},
      {"cleared and left empty",
       {4,
        4,
        kColors,
        {Fill(0, 0, 4, 4, 1), disposed(Fill(1, 1, 2, 2, 2), 2), Fill(0, 0, 1, 1, 3)}},
       32},
      {"first frame restored to the empty canvas",
       {4, 4, kColors, {disposed(Fill(0, 0, 4, 4, 1), 3), Fill(0, 0, 1, 1, 3)}},
       32},
  };
  for (const DepthCase& c : cases) {
    auto image = Decode(EncodeGif(c.spec));
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->Depth(), c.depth) << c.name;
    for (int k = 0; k < image->FrameCount(); ++k) {
      ASSERT_TRUE(image->SelectFrame(k));
      if (c.depth != 24) continue;
      for (Pixel p : PixelsOf(*image)) ASSERT_EQ(PixelAlpha(p), 255u) << c.name;
    }
  }
}

TEST(GifDecoder, TruncatedFileKeepsTheFramesThatDecodedFully) {
  GifSpec spec = DisposalSpec();
  const Bytes full = EncodeGif(spec);
  spec.frames.resize(2);
  const Bytes firstTwo = EncodeGif(spec);
  spec.frames.resize(1);
  const Bytes firstOne = EncodeGif(spec);
  // Without their trailers, the shorter files are prefixes of the full one.
  ASSERT_TRUE(std::equal(firstTwo.begin(), firstTwo.end() - 1, full.begin()));

  const auto framesIn = [&](std::size_t length) {
    auto image = Decode(Bytes(full.begin(), full.begin() + std::ptrdiff_t(length)));
    return image ? image->FrameCount() : 0;
  };
  EXPECT_EQ(framesIn(full.size() - 1), 4);       // no trailer
  EXPECT_EQ(framesIn(firstTwo.size() - 1), 2);   // cut right after frame 1
  EXPECT_EQ(framesIn(firstTwo.size() + 12), 2);  // cut inside frame 2
  EXPECT_EQ(framesIn(firstOne.size() - 3), 0);   // cut inside frame 0's data
  EXPECT_EQ(framesIn(20), 0);

  for (std::size_t length = 0; length < full.size(); ++length) {
    auto image = Decode(Bytes(full.begin(), full.begin() + std::ptrdiff_t(length)));
    if (!image) continue;
    EXPECT_LE(image->FrameCount(), 4);
    for (int k = image->FrameCount() - 1; k >= 0; --k) EXPECT_TRUE(image->SelectFrame(k));
  }
}

TEST(GifDecoder, ALaterFrameWhoseDataEndsEarlyDrawsTheRowsItReaches) {
  // Frame 1 declares 4 x 4 but its data holds one row of green: the rows below keep frame 0.
  Bytes bytes = EncodeGif(GifSpec{4, 4, kColors, {Fill(0, 0, 4, 4, 1), Fill(0, 0, 4, 1, 2)}});
  const Bytes oneRow = {0x2C, 0, 0, 0, 0, 4, 0, 1, 0};
  const auto at = std::search(bytes.begin(), bytes.end(), oneRow.begin(), oneRow.end());
  ASSERT_NE(at, bytes.end());
  at[7] = 4;
  for (std::size_t keptBytes : {std::size_t(1) << 20, std::size_t(0)}) {
    auto image = gif::Decode(bytes, keptBytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->FrameCount(), 2);
    ASSERT_TRUE(image->SelectFrame(1));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(At(*image, 3, y), y == 0 ? kGreen : kRed) << "row " << y;
  }
}

TEST(GifDecoder, CorruptedBytesNeverCrash) {
  const Bytes full = EncodeGif(VariedSpec());
  for (std::size_t i = 0; i < full.size(); ++i) {
    for (std::uint8_t value :
         {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(full[i] ^ 0x55)}) {
      Bytes bytes = full;
      bytes[i] = value;
      auto image = Decode(bytes);
      if (!image) continue;
      for (int k = 0; k < image->FrameCount(); ++k) ASSERT_TRUE(image->SelectFrame(k));
      ASSERT_TRUE(image->SelectFrame(0));
    }
  }
}

// A header, a screen descriptor with a two-colour map, then the given bytes.
Bytes HandMade(int screenWidth, int screenHeight, const Bytes& rest) {
  Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
  for (int v : {screenWidth, screenHeight}) {
    bytes.push_back(std::uint8_t(v & 0xFF));
    bytes.push_back(std::uint8_t(v >> 8));
  }
  bytes.insert(bytes.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A 1x1 image at (0,0) whose only pixel is index 1.
const Bytes kTinyImage = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXLOR_GIF_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXLOR_GIF_TEST_SANITIZED 1
#endif

// The bytes the heap holds now; glibc's own count.
[[maybe_unused]] std::size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST(GifDecoder, ManyTinyFramesWithTheirOwnColoursCostInProportionToTheFile) {
#if defined(VEXLOR_GIF_TEST_SANITIZED)
  GTEST_SKIP() << "the sanitizer's allocator keeps no count of its own";
#else
  // 100 000 frames of one pixel, each with a colour table of two colours of its own: 21 bytes
  // a frame in the file.
  constexpr int kFrames = 100000;
  Bytes bytes = HandMade(1, 1, {});
  for (int k = 0; k < kFrames; ++k) {
    const Bytes frame = {0x2C,
                         0,
                         0,
                         0,
                         0,
                         1,
                         0,
                         1,
                         0,
                         0x80,
                         std::uint8_t(k),
                         std::uint8_t(k >> 8),
                         7,
                         200,
                         100,
                         50,
                         0x02,
                         0x02,
                         0x4C,
                         0x01,
                         0x00};
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  bytes.push_back(0x3B);
  const std::size_t before = HeapBytesInUse();
  auto image = Decode(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->FrameCount(), kFrames);
  EXPECT_LT(HeapBytesInUse() - before, 16 * bytes.size());
  ASSERT_TRUE(image->SelectFrame(kFrames - 1));
  EXPECT_EQ(At(*image, 0, 0), MakePixel(200, 100, 50));
#endif
}

TEST(GifDecoder, HandMadeTinyImageDecodes) {
  auto image = Decode(HandMade(1, 1, kTinyImage));
  ASSERT_TRUE(image);
  EXPECT_EQ(At(*image, 0, 0), kWhite);
}

TEST(GifDecoder, RejectsHostileSizes) {
  // A frame of 65535 x 65535 pixels: larger than any image the program accepts.
  Bytes huge = kTinyImage;
  huge.insert(huge.end(),
              {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B});
  EXPECT_FALSE(Decode(HandMade(1, 1, huge)));
  // A logical screen too large to allocate.
  EXPECT_FALSE(Decode(HandMade(0xFFFF, 0xFFFF, kTinyImage)));
  // No image at all.
  EXPECT_FALSE(Decode(HandMade(1, 1, {0x3B})));
  // A first frame of 17993 x 14648 (which would make the canvas that large) over one pixel's
  // data: it does not decode, and nothing of its size is allocated on the way.
  EXPECT_FALSE(Decode(HandMade(
      16, 12, {0x2C, 0, 0, 0, 0, 0x49, 0x46, 0x38, 0x39, 0, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B})));
}

TEST(GifDecoder, GeneralLoaderFindsGifs) {
  auto image = DecodeImageMemory(EncodeGif(DisposalSpec()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->FrameCount(), 4);
}

// The seed corpus of fuzz/fuzz_gif. To write the files there, run
//   VEXLOR_WRITE_GIF_SEEDS=fuzz/corpus/fuzz_gif unit_tests --gtest_filter='GifDecoder.FuzzSeeds*'
TEST(GifDecoder, FuzzSeedsAreSmallAndDecode) {
  const Bytes varied = EncodeGif(VariedSpec());
  const std::pair<const char*, Bytes> seeds[] = {
      {"disposal.gif", EncodeGif(DisposalSpec())},
      {"varied.gif", varied},
      {"varied_cut.gif",
       Bytes(varied.begin(), varied.begin() + std::ptrdiff_t(varied.size() * 2 / 3))},
      {"interlaced.gif", EncodeGif(InterlacedSpec())},
      {"local_map.gif", EncodeGif(LocalMapSpec())},
      {"no_colour_map.gif", WithoutColourMap(GifSpec{2, 1, kColors, {Fill(0, 0, 2, 1, 5)}})},
      {"tiny.gif", HandMade(1, 1, kTinyImage)},
  };
  const char* folder = std::getenv("VEXLOR_WRITE_GIF_SEEDS");
  for (const auto& [name, bytes] : seeds) {
    EXPECT_LT(bytes.size(), 4096u) << name;
    EXPECT_TRUE(Decode(bytes)) << name;
    if (!folder) continue;
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << name;
  }
}

}  // namespace
}  // namespace vexlor
