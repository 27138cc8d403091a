// WebP, AVIF, HEIF and JPEG XL: files made by each format's own encoder read with the right
// pixels (against the format's reference decoder), alpha kept, item transformations applied
// once, animations composited frame by frame, and broken or oversized files refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"
#include "imaging/rotate_image.h"
#include "support/fixtures.h"
#include "support/format_tools.h"
#include "support/gif_writer.h"
#include "support/image_files.h"

namespace vexlor {
namespace {

using testing::EncodeWith;
using testing::FormatTools;
using testing::MaxChannelDifference;
using testing::RunTool;
using testing::TempDir;
using testing::ToolCommand;
using Bytes = std::vector<std::uint8_t>;

// The lossy settings of each encoder; the reference decoders use the same libraries, so their
// output matches ours up to rounding.
const FormatTools kLossy[] = {
    {"webp", "webp", "cwebp -quiet -q 80 -alpha_q 100 IN -o OUT", "dwebp -quiet IN -o OUT", 0},
    {"avif", "avif", "avifenc -s 10 IN OUT", "avifdec IN OUT", 1},
    {"heif", "heic", "heif-enc -q 80 IN -o OUT", "heif-convert IN OUT", 1},
    {"jxl", "jxl", "cjxl IN OUT -d 1 -e 3", "djxl IN OUT", 1},
};

// Lossless settings: the decoded pixels equal the source's.
const FormatTools kLossless[] = {
    {"webp", "webp", "cwebp -quiet -lossless -exact IN -o OUT", "", 0},
    {"avif", "avif", "avifenc -s 10 -l IN OUT", "", 0},
    {"jxl", "jxl", "cjxl IN OUT -d 0 -e 3", "", 0},
};

std::optional<Image> Decode(const Bytes& bytes) { return DecodeImageMemory(bytes); }

const char* DecoderName(const Bytes& bytes) {
  const ImageDecoder* decoder = RecogniseImage(bytes);
  return decoder ? decoder->name : "none";
}

// The largest channel difference where either image is not fully transparent (encoders may
// keep any colour under alpha 0).
int VisibleDifference(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Pixel p = a.Row(y)[x], q = b.Row(y)[x];
      if (PixelAlpha(p) == 0 && PixelAlpha(q) == 0) continue;
      for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  }
  return worst;
}

TEST(TodaysFormats, AStillMatchesTheReferenceDecoder) {
  for (const FormatTools& tools : kLossy) {
    SCOPED_TRACE(tools.name);
    TempDir dir;
    const Image source = testing::MakePhotoLikeImage(64, 48);
    const std::optional<Bytes> file = EncodeWith(tools, dir, "photo", source);
    ASSERT_TRUE(file);
    EXPECT_STREQ(DecoderName(*file), tools.name);
    const std::optional<Image> image = Decode(*file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Depth(), 24);
    EXPECT_EQ(image->FrameCount(), 1);
    const std::string reference = dir.File("reference.png");
    ASSERT_TRUE(RunTool(ToolCommand(tools.reference,
                                    dir.File(std::string("photo.") + tools.extension), reference)));
    const std::optional<Image> expected = testing::ReadPng(reference);
    ASSERT_TRUE(expected);
    EXPECT_LE(MaxChannelDifference(testing::CompositedOverWhite(*image),
                                   testing::CompositedOverWhite(*expected)),
              tools.tolerance);
    // Close to what was encoded: not some other picture of the right size.
    EXPECT_LT(testing::MeanChannelDifference(*image, source), 6.0);
  }
}

TEST(TodaysFormats, AlphaIsKept) {
  for (const FormatTools& tools : kLossy) {
    SCOPED_TRACE(tools.name);
    TempDir dir;
    const Image source = testing::MakeGradientImage(40, 30, 32);
    const std::optional<Bytes> file = EncodeWith(tools, dir, "alpha", source);
    ASSERT_TRUE(file);
    const std::optional<Image> image = Decode(*file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Depth(), 32);
    EXPECT_EQ(image->SourceDepth(), 32);
    int worst_alpha = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        worst_alpha = std::max(worst_alpha, std::abs(int(PixelAlpha(image->Row(y)[x])) -
                                                     int(PixelAlpha(source.Row(y)[x]))));
      }
    }
    EXPECT_LE(worst_alpha, 8);
    EXPECT_LE(PixelAlpha(*ReadPixel(*image, 0, 10)), 8u);
    EXPECT_GE(PixelAlpha(*ReadPixel(*image, 39, 10)), 247u);
  }
}

TEST(TodaysFormats, LosslessFilesGiveTheSourcePixels) {
  for (const FormatTools& tools : kLossless) {
    SCOPED_TRACE(tools.name);
    TempDir dir;
    for (int depth : {24, 32}) {
      const Image source = depth == 24 ? testing::MakePhotoLikeImage(33, 17)
                                       : testing::MakeGradientImage(33, 17, 32);
      const std::optional<Bytes> file = EncodeWith(tools, dir, "exact", source);
      ASSERT_TRUE(file);
      const std::optional<Image> image = Decode(*file);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->Depth(), depth);
      EXPECT_EQ(VisibleDifference(*image, source), 0) << depth;
    }
  }
}

// The source turned, mirrored and cropped by hand, as the file asks for it to be shown.
Image Turned(const Image& source, int clockwise_turns) {
  return std::move(*RotateImage(source, clockwise_turns));
}

Image Mirrored(const Image& source, bool left_and_right) {
  std::optional<Image> copy = source.Copy();
  for (int y = 0; y < copy->Height(); ++y) {
    for (int x = 0; x < copy->Width(); ++x) {
      const int from_x = left_and_right ? copy->Width() - 1 - x : x;
      const int from_y = left_and_right ? y : copy->Height() - 1 - y;
      copy->Row(y)[x] = source.Row(from_y)[from_x];
    }
  }
  return std::move(*copy);
}

Image Cropped(const Image& source, int x0, int y0, int width, int height) {
  std::optional<Image> crop = Image::Create(width, height, source.Depth(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) crop->Row(y)[x] = source.Row(y0 + y)[x0 + x];
  }
  return std::move(*crop);
}

TEST(TodaysFormats, RotationMirroringAndCropAreAppliedOnce) {
  const Image source = testing::MakePhotoLikeImage(40, 24);
  struct Case {
    const char* options;
    Image expected;
  };
  std::vector<Case> cases;
  cases.push_back({"--irot 1", Turned(source, 3)});
  cases.push_back({"--irot 2", Turned(source, 2)});
  cases.push_back({"--irot 3", Turned(source, 1)});
  cases.push_back({"--imir 0", Mirrored(source, false)});
  cases.push_back({"--imir 1", Mirrored(source, true)});
  cases.push_back({"--crop 8,4,20,12", Cropped(source, 8, 4, 20, 12)});
  cases.push_back({"--crop 8,4,20,12 --irot 1 --imir 1",
                   Mirrored(Turned(Cropped(source, 8, 4, 20, 12), 3), true)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    const std::string encode = std::string("avifenc -s 10 -l ") + c.options + " IN OUT";
    const FormatTools tools{"avif", "avif", encode.c_str(), "", 0};
    std::optional<Bytes> file = EncodeWith(tools, dir, "turned", source);
    ASSERT_TRUE(file);
    for (const char* decoder : {"avif", "heif"}) {
      if (std::strcmp(decoder, "heif") == 0) testing::RebrandAsHeif(*file);
      EXPECT_STREQ(DecoderName(*file), decoder);
      const std::optional<Image> image = Decode(*file);
      ASSERT_TRUE(image) << decoder;
      EXPECT_EQ(MaxChannelDifference(*image, c.expected), 0) << decoder;
    }
  }
}

// Canvas 16x12: frame 0 fills it red; frame 1 puts green at (2,2)-(5,5) and is cleared to the
// background (or kept); frame 2 puts blue at (8,4)-(11,7) and is restored to the canvas before
// it; frame 3 puts white at (0,0)-(2,2), its middle pixel transparent.
testing::GifSpec MovingSpec(bool clear_second) {
  testing::GifSpec spec{16, 12, testing::kGifColors, {}};
  testing::GifFrameSpec f0 = testing::GifFill(0, 0, 16, 12, 1);
  f0.disposal = DISPOSE_DO_NOT;
  f0.delayCs = 10;
  testing::GifFrameSpec f1 = testing::GifFill(2, 2, 4, 4, 2);
  f1.disposal = clear_second ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  f1.delayCs = 20;
  testing::GifFrameSpec f2 = testing::GifFill(8, 4, 4, 4, 3);
  f2.disposal = DISPOSE_PREVIOUS;
  f2.delayCs = 30;
  testing::GifFrameSpec f3 = testing::GifFill(0, 0, 3, 3, 4);
  f3.indices[4] = 0;
  f3.transparent = 0;
  f3.delayCs = 40;
  spec.frames = {f0, f1, f2, f3};
  return spec;
}

// The frames as our GIF decoder composites them (its own tests check that against the rules).
std::vector<Image> ExpectedFrames(const Bytes& gif) {
  std::optional<Image> image = kGifDecoder.decode(gif);
  std::vector<Image> frames;
  for (int i = 0; image && i < image->FrameCount(); ++i) {
    image->SelectFrame(i);
    std::optional<Image> frame = Image::Create(image->Width(), image->Height(), 32, 0);
    DrawImageCopy(*frame, *image, 0, 0);
    frames.push_back(std::move(*frame));
  }
  return frames;
}

// The animation in each format, made from the GIF (WebP, JPEG XL) or from its frames (AVIF).
std::optional<Bytes> EncodeAnimation(const std::string& format, const TempDir& dir,
                                     const Bytes& gif, const std::vector<Image>& frames) {
  const std::string in = dir.Write("moving.gif", gif);
  const std::string out = dir.File("moving." + format);
  std::string command;
  if (format == "webp") command = ToolCommand("gif2webp -quiet IN -o OUT", in, out);
  if (format == "jxl") command = ToolCommand("cjxl IN OUT -d 0 -e 3", in, out);
  if (format == "avif") {
    command = "avifenc -s 10 -l --timescale 100";
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const std::string png =
          testing::WritePngFile(dir, "frame" + std::to_string(i) + ".png", frames[i]);
      command += " --duration " + std::to_string(10 * (i + 1)) + " " + testing::ShellQuoted(png);
    }
    command += " " + testing::ShellQuoted(out);
  }
  if (!RunTool(command)) return std::nullopt;
  return testing::ReadBytes(out);
}

// avifenc's lossless sequences are not exact after the first frames (its own decoder agrees
// with ours), so each AVIF frame is compared with what avifdec gives for it.
std::vector<Image> ReferenceAvifFrames(const TempDir& dir, int count) {
  std::vector<Image> frames;
  for (int i = 0; i < count; ++i) {
    const std::string png = dir.File("reference" + std::to_string(i) + ".png");
    if (!RunTool("avifdec --index " + std::to_string(i) + " " +
                 testing::ShellQuoted(dir.File("moving.avif")) + " " + testing::ShellQuoted(png))) {
      break;
    }
    std::optional<Image> frame = testing::ReadPng(png);
    if (!frame) break;
    frames.push_back(std::move(*frame));
  }
  return frames;
}

TEST(TodaysFormats, AnimationsAreCompositedFrameByFrame) {
  for (const std::string format : {"webp", "avif", "jxl"}) {
    SCOPED_TRACE(format);
    // cjxl 0.7 clears more than a GIF frame's rectangle when it is disposed to the background
    // (djxl shows the same), so the JPEG XL animation keeps frame 1 instead.
    const Bytes gif = testing::EncodeGif(MovingSpec(format != "jxl"));
    const std::vector<Image> composited = ExpectedFrames(gif);
    ASSERT_EQ(composited.size(), 4u);
    TempDir dir;
    const std::optional<Bytes> file = EncodeAnimation(format, dir, gif, composited);
    ASSERT_TRUE(file && !file->empty());
    EXPECT_EQ(DecoderName(*file), format);
    const std::vector<Image> reference =
        format == "avif" ? ReferenceAvifFrames(dir, 4) : std::vector<Image>();
    const std::vector<Image>& expected = format == "avif" ? reference : composited;
    ASSERT_EQ(expected.size(), 4u);
    std::optional<Image> image = Decode(*file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->FrameCount(), 4);
    EXPECT_EQ(image->Depth(), 32);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image->FrameDelayMs(i), 100 * (i + 1)) << i;
    // In order, then out of order (going back starts again), then on an independent copy.
    for (int i : {0, 1, 2, 3, 2, 0, 3, 1}) {
      ASSERT_TRUE(image->SelectFrame(i)) << i;
      EXPECT_EQ(VisibleDifference(*image, expected[std::size_t(i)]), 0) << "frame " << i;
    }
    std::optional<Image> copy = image->Copy();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->SelectFrame(2));
    EXPECT_EQ(VisibleDifference(*copy, expected[2]), 0);
    EXPECT_FALSE(image->SelectFrame(4));
  }
}

// The file cut in half, and the file with the sizes in its header made huge.
Bytes FirstHalf(const Bytes& file) {
  return Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() / 2));
}

void PutBigEndian(Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// Every "ispe" (image spatial extents) property of a HEIF or AVIF file declares 60000 x 60000.
Bytes WithHugeExtents(Bytes file) {
  for (std::size_t at = 0; at + 16 <= file.size(); ++at) {
    if (std::memcmp(&file[at], "ispe", 4) != 0) continue;
    PutBigEndian(file, at + 8, 60000);
    PutBigEndian(file, at + 12, 60000);
  }
  return file;
}

// A WebP file with an extended header ("VP8X") declaring a canvas of 2^24 x 2^24.
Bytes WithHugeCanvas(Bytes file) {
  if (file.size() > 30 && std::memcmp(&file[12], "VP8X", 4) == 0) {
    std::fill(file.begin() + 24, file.begin() + 30, 0xFF);
  }
  return file;
}

// A JPEG XL codestream whose size header declares 2^20 x 2^20 pixels, then default metadata.
Bytes HugeJxlCodestream() {
  std::vector<bool> bits;
  const auto put = [&bits](std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bits.push_back(((value >> i) & 1) != 0);
  };
  put(0, 1);  // not a small image
  put(3, 2);  // the height - 1 in 30 bits
  put((1u << 20) - 1, 30);
  put(0, 3);  // no fixed ratio: the width follows
  put(3, 2);
  put((1u << 20) - 1, 30);
  put(1, 1);  // all metadata at its defaults
  Bytes out = {0xFF, 0x0A};
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j)
      byte |= std::uint8_t(bits[i + j] ? 1u << j : 0u);
    out.push_back(byte);
  }
  out.resize(out.size() + 64, 0);
  return out;
}

TEST(TodaysFormats, CutOrOversizedFilesAreRefused) {
  for (const FormatTools& tools : kLossy) {
    SCOPED_TRACE(tools.name);
    TempDir dir;
    const std::optional<Bytes> still =
        EncodeWith(tools, dir, "still", testing::MakeGradientImage(64, 48, 32));
    ASSERT_TRUE(still);
    ASSERT_TRUE(Decode(*still));
    EXPECT_FALSE(Decode(FirstHalf(*still)));
    EXPECT_FALSE(Decode(Bytes(still->begin(), still->begin() + 20)));
  }
  TempDir dir;
  const std::optional<Bytes> avif =
      EncodeWith(kLossy[1], dir, "huge", testing::MakePhotoLikeImage(32, 32));
  const std::optional<Bytes> heif =
      EncodeWith(kLossy[2], dir, "huge", testing::MakePhotoLikeImage(32, 32));
  const std::optional<Bytes> webp =
      EncodeWith(kLossy[0], dir, "huge", testing::MakeGradientImage(32, 32, 32));
  ASSERT_TRUE(avif && heif && webp);
  const Bytes huge[] = {WithHugeExtents(*avif), WithHugeExtents(*heif), WithHugeCanvas(*webp),
                        HugeJxlCodestream()};
  for (const Bytes& file : huge) {
    EXPECT_NE(RecogniseImage(file), nullptr);
    EXPECT_FALSE(Decode(file)) << DecoderName(file);
  }
}

// A decode whose result is not wanted any more.
class AlreadyStopped final : public DecodeProgress {
 public:
  void ImageCreated(const Image&) noexcept override {}
  void RowsDone(int) noexcept override {}
  bool StopRequested() const noexcept override { return true; }
};

TEST(TodaysFormats, ADecodeStopsOnRequest) {
  for (const FormatTools& tools : kLossy) {
    SCOPED_TRACE(tools.name);
    TempDir dir;
    const std::optional<Bytes> file =
        EncodeWith(tools, dir, "stop", testing::MakePhotoLikeImage(300, 200));
    ASSERT_TRUE(file);
    AlreadyStopped stopped;
    EXPECT_FALSE(DecodeImageMemory(*file, &stopped));
    EXPECT_TRUE(DecodeImageMemory(*file, nullptr));
  }
}

// An embedded ICC profile reaches the image as it is stored; a file without one gives none.
TEST(TodaysFormats, TheColourProfileIsHandedOn) {
  Bytes profile(300);
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = std::uint8_t(i * 7);
  PutBigEndian(profile, 0, std::uint32_t(profile.size()));
  TempDir dir;
  const std::string icc = dir.Write("profile.icc", profile);
  const std::string with_icc_webp = "cwebp -quiet IN -o OUT.tmp && webpmux -set icc " +
                                    testing::ShellQuoted(icc) + " OUT.tmp -o OUT";
  const std::string with_icc_avif = "avifenc -s 10 --icc " + testing::ShellQuoted(icc) + " IN OUT";
  const FormatTools with_icc[] = {{"webp", "webp", with_icc_webp.c_str(), "", 0},
                                  {"avif", "avif", with_icc_avif.c_str(), "", 0}};
  for (const FormatTools& tools : with_icc) {
    SCOPED_TRACE(tools.name);
    const std::optional<Bytes> file =
        EncodeWith(tools, dir, tools.name, testing::MakePhotoLikeImage(16, 16));
    ASSERT_TRUE(file);
    const std::optional<Image> image = Decode(*file);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->Colour());
    EXPECT_EQ(image->Colour()->iccProfile, profile);
  }
  for (const FormatTools& tools : kLossy) {
    const std::optional<Bytes> file =
        EncodeWith(tools, dir, "plain", testing::MakePhotoLikeImage(16, 16));
    ASSERT_TRUE(file);
    const std::optional<Image> image = Decode(*file);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Colour()) << tools.name;
  }
}

}  // namespace
}  // namespace vexlor
