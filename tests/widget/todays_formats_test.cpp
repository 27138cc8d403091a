// WebP, AVIF, HEIF and JPEG XL files in the window: they open like any image, a broken one gives
// the usual box, an EXIF orientation inside a HEIF file is not applied on top of the file's own,
// and Save treats them as formats it does not write.

#include "app/qt/saving.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "support/fixtures.h"
#include "support/format_tools.h"

namespace vexlor::testing {
namespace {

using TodaysFormats = AppTest;

const FormatTools kFormats[] = {
    {"webp", "webp", "cwebp -quiet IN -o OUT", "", 0},
    {"avif", "avif", "avifenc -s 10 IN OUT", "", 0},
    {"heif", "heic", "heif-enc IN -o OUT", "", 0},
    {"jxl", "jxl", "cjxl IN OUT -e 3", "", 0},
};

TEST_F(TodaysFormats, OpenShowAndRefuseBrokenFiles) {
  for (const FormatTools& tools : kFormats) {
    SCOPED_TRACE(tools.name);
    const std::optional<std::vector<std::uint8_t>> file =
        EncodeWith(tools, dir_, "good", MakePhotoLikeImage(48, 32));
    ASSERT_TRUE(file);
    const std::string good = dir_.File(std::string("good.") + tools.extension);
    ASSERT_TRUE(Parts().opening.OpenImageFile(good));
    EXPECT_EQ(Window().windowTitle().toStdString(),
              std::string("good.") + tools.extension + " - Vexlor");
    EXPECT_EQ(Window().Bar().Text(1), "48 x 32");

    const std::vector<std::uint8_t> half(file->begin(),
                                         file->begin() + std::ptrdiff_t(file->size() / 2));
    const std::string cut = dir_.Write(std::string("cut.") + tools.extension, half);
    dialogAnswers_.push_back({cut, 0});
    app_->Parts().commands.Fire(CMD_Open);
    const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Could not load image:\n" + cut);
  }
}

// heif-enc copies a JPEG's EXIF block, orientation and all, without turning the picture: the
// file's own transformations (none here) decide how it is shown.
TEST_F(TodaysFormats, AnExifOrientationInsideAHeifFileIsNotApplied) {
  const std::string jpeg = WriteJpeg("turned.jpg", MakePhotoLikeImage(40, 20), 6);
  const std::string heic = dir_.File("turned.heic");
  ASSERT_TRUE(RunTool(ToolCommand("heif-enc IN -o OUT", jpeg, heic)));
  ASSERT_TRUE(Parts().opening.OpenImageFile(heic));
  EXPECT_EQ(state_.shown.Current().Rotation, 0);
  EXPECT_EQ(Window().Bar().Text(1), "40 x 20");
  // R then turns it as any image.
  app_->Parts().commands.Fire(CMD_RotRight);
  EXPECT_EQ(Window().Bar().Text(1), "20 x 40 (rotated CW)");
}

TEST_F(TodaysFormats, SaveAsksAboutTheFormatAndSaveAsWritesPng) {
  for (const FormatTools& tools : kFormats) {
    SCOPED_TRACE(tools.name);
    ASSERT_TRUE(EncodeWith(tools, dir_, "keep", MakePhotoLikeImage(30, 20)));
    const std::string path = dir_.File(std::string("keep.") + tools.extension);
    const std::vector<std::uint8_t> original = ReadBytes(path);
    ASSERT_TRUE(Parts().opening.OpenImageFile(path));
    std::vector<std::string> asked;
    Parts().saving.SetQuestion([&](const std::string& text) {
      asked.push_back(text);
      return QuestionAnswer::No;
    });
    app_->Parts().commands.Fire(CMD_Save);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string("File type not supported: ") + tools.extension +
                            "\n\nSave as another file?");
    EXPECT_EQ(ReadBytes(path), original);

    const std::string copy = dir_.File(std::string("copy-") + tools.name + ".png");
    dialogAnswers_.push_back({copy, 0});
    app_->Parts().commands.Fire(CMD_SaveAs);
    const std::optional<Image> written = ReadPng(copy);
    ASSERT_TRUE(written);
    const std::optional<Image> decoded = DecodeImageMemory(original);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(MaxChannelDifference(*written, *decoded), 0);
  }
}

}  // namespace
}  // namespace vexlor::testing
