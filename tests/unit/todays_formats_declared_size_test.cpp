// The size the headers of WebP, AVIF, HEIF and JPEG XL files declare: the size their decode
// gives (turned and cropped as the file asks, an animation's canvas), none or a size for
// damaged data, and what the decode budget refuses by.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/decode_budget.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "support/fixtures.h"
#include "support/format_tools.h"
#include "support/gif_writer.h"
#include "support/image_files.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Size = std::pair<int, int>;
using testing::FormatTools;
using testing::RunTool;
using testing::TempDir;
using testing::ToolCommand;

std::optional<Size> Declared(const Bytes& data) {
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr || decoder->declaredSize == nullptr) return std::nullopt;
  return decoder->declaredSize(data);
}

struct Fixture {
  std::string what;
  const char* decoder;
  std::optional<Bytes> file;
};

// A still made by an encoder's command line from a 40 x 24 image (wider than high, so that a
// turn shows).
std::optional<Bytes> Encoded(const TempDir& dir, const char* extension,
                             const std::string& command) {
  const FormatTools tools{"", extension, command.c_str(), "", 0};
  return testing::EncodeWith(tools, dir, "still", testing::MakePhotoLikeImage(40, 24));
}

// An AVIF file rebranded so that the HEIF decoder reads it (see RebrandAsHeif).
std::optional<Bytes> AsHeif(std::optional<Bytes> file) {
  if (file) testing::RebrandAsHeif(*file);
  return file;
}

// A JPEG XL file recompressed from a JPEG whose EXIF says to turn it a quarter clockwise.
std::optional<Bytes> TurnedJxl(const TempDir& dir) {
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(testing::MakePhotoLikeImage(40, 24), 90);
  if (!jpeg) return std::nullopt;
  const std::string in = dir.Write("turned.jpg", Bytes(jpeg->begin(), jpeg->end()));
  const std::string out = dir.File("turned.jxl");
  if (!RunTool(ToolCommand("exiftool -q -n -Orientation=6 -overwrite_original IN && cjxl IN OUT",
                           in, out))) {
    return std::nullopt;
  }
  return testing::ReadBytes(out);
}

// Two frames on a 30 x 20 canvas, the second smaller than it. Each is kept when the next comes
// (cjxl refuses a GIF whose disposal is left unsaid).
Bytes TwoFrameGif() {
  testing::GifSpec spec{30, 20, testing::kGifColors, {}};
  for (const auto& [x, y, width, height] : {std::array{0, 0, 30, 20}, std::array{4, 2, 6, 5}}) {
    testing::GifFrameSpec frame = testing::GifFill(x, y, width, height, std::uint8_t(1 + x));
    frame.disposal = DISPOSE_DO_NOT;
    frame.delayCs = 10;
    spec.frames.push_back(frame);
  }
  return testing::EncodeGif(spec);
}

std::optional<Bytes> AnimationFromGif(const TempDir& dir, const char* command,
                                      const std::string& extension) {
  const std::string in = dir.Write("moving.gif", TwoFrameGif());
  const std::string out = dir.File("moving." + extension);
  if (!RunTool(ToolCommand(command, in, out))) return std::nullopt;
  return testing::ReadBytes(out);
}

std::optional<Bytes> AvifSequence(const TempDir& dir) {
  const std::string first =
      testing::WritePngFile(dir, "f0.png", testing::MakePhotoLikeImage(36, 20));
  const std::string second =
      testing::WritePngFile(dir, "f1.png", testing::MakeGradientImage(36, 20, 24));
  const std::string out = dir.File("moving.avif");
  if (!RunTool("avifenc -s 10 " + testing::ShellQuoted(first) + " " + testing::ShellQuoted(second) +
               " " + testing::ShellQuoted(out))) {
    return std::nullopt;
  }
  return testing::ReadBytes(out);
}

std::vector<Fixture> MakeFixtures() {
  const TempDir dir;
  std::vector<Fixture> fixtures;
  fixtures.push_back({"webp still", "webp", Encoded(dir, "webp", "cwebp -quiet -q 80 IN -o OUT")});
  fixtures.push_back(
      {"webp lossless", "webp", Encoded(dir, "webp", "cwebp -quiet -lossless IN -o OUT")});
  fixtures.push_back(
      {"webp animation", "webp", AnimationFromGif(dir, "gif2webp -quiet IN -o OUT", "webp")});
  fixtures.push_back({"avif still", "avif", Encoded(dir, "avif", "avifenc -s 10 IN OUT")});
  fixtures.push_back(
      {"avif turned", "avif", Encoded(dir, "avif", "avifenc -s 10 -l --irot 1 IN OUT")});
  fixtures.push_back(
      {"avif cropped, turned and mirrored", "avif",
       Encoded(dir, "avif", "avifenc -s 10 -l --crop 8,4,20,12 --irot 3 --imir 1 IN OUT")});
  fixtures.push_back({"avif sequence", "avif", AvifSequence(dir)});
  fixtures.push_back({"heic still", "heif", Encoded(dir, "heic", "heif-enc -q 80 IN -o OUT")});
  fixtures.push_back(
      {"heif turned", "heif", AsHeif(Encoded(dir, "avif", "avifenc -s 10 -l --irot 1 IN OUT"))});
  fixtures.push_back(
      {"heif cropped and turned", "heif",
       AsHeif(Encoded(dir, "avif", "avifenc -s 10 -l --crop 8,4,20,12 --irot 3 IN OUT"))});
  fixtures.push_back({"jxl still", "jxl", Encoded(dir, "jxl", "cjxl IN OUT -d 1 -e 3")});
  fixtures.push_back({"jxl turned", "jxl", TurnedJxl(dir)});
  fixtures.push_back(
      {"jxl animation", "jxl", AnimationFromGif(dir, "cjxl IN OUT -d 0 -e 3", "jxl")});
  return fixtures;
}

// Made once: the encoders are the slow part.
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = MakeFixtures();
  return fixtures;
}

TEST(TodaysFormatsDeclaredSize, IsTheSizeTheDecodeGivesAndWhatTheBudgetGoesBy) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(f.file);
    const ImageDecoder* decoder = RecogniseImage(*f.file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_STREQ(decoder->name, f.decoder);
    const std::optional<Image> image = DecodeImageMemory(*f.file);
    ASSERT_TRUE(image);
    const Size size{image->Width(), image->Height()};
    EXPECT_EQ(Declared(*f.file), size);
    // A budget one byte short of the decoded pixels refuses the file before it is decoded.
    const std::uint64_t pixels = PixelBytes(size.first, size.second);
    EXPECT_TRUE(WholeDecodeFits(*f.file, pixels));
    EXPECT_FALSE(WholeDecodeFits(*f.file, pixels - 1));
  }
}

// The bytes with every `stride`-th byte from `from` on turned over.
Bytes Scrambled(Bytes file, std::size_t from, std::size_t stride) {
  for (std::size_t at = from; at < file.size(); at += stride) file[at] ^= 0xA5;
  return file;
}

TEST(TodaysFormatsDeclaredSize, DamagedDataDeclaresNoneOrTheSizeItsDecodeGives) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(f.file);
    std::vector<Bytes> damaged;
    for (std::size_t cut = 0; cut < f.file->size(); cut += 1 + f.file->size() / 24)
      damaged.emplace_back(f.file->begin(), f.file->begin() + std::ptrdiff_t(cut));
    for (std::size_t from : {4u, 12u, 24u, 40u, 64u, 100u}) {
      damaged.push_back(Scrambled(*f.file, from, f.file->size()));  // one byte
      damaged.push_back(Scrambled(*f.file, from, 7));
    }
    for (const Bytes& data : damaged) {
      const std::optional<Size> declared = Declared(data);
      if (declared) {
        EXPECT_GT(declared->first, 0);
        EXPECT_GT(declared->second, 0);
      }
      if (const std::optional<Image> image = DecodeImageMemory(data)) {
        EXPECT_EQ(declared, Size(image->Width(), image->Height())) << data.size();
      }
    }
  }
}

}  // namespace
}  // namespace vexlor
