/*
 * Widget tests for the clipboard commands (Copy Image, Copy Path, Copy as Data URI and Paste) and
 * for the paste start-up switch. Each test fires a command id through the app's command table. It
 * then checks the system clipboard, the shown image record, the window title and the status bar.
 * ClipboardPng reads the image/png flavour back and decodes it, so a copy can be compared pixel
 * for pixel with the expected image. PutPng and ExpectPastedImage are the matching pair for paste
 * tests: one offers an image, the other checks every trace a paste must leave.
 */
#include <QMessageBox>

#include "app/qt/clipboard_commands.h"
#include "app/qt/image_opening.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/data_uri.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/rotate_image.h"
#include "platform/qt/system_clipboard.h"
#include "support/fixtures.h"
#include "text/base64.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Clipboard : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Emptying the clipboard text at the start means paste tests see only what they put there, and
    // text checks do not read another test's leftovers.
    PutClipboardText("");
  }
  // The title carries either the file name or a passing message such as "Copied image", so tests
  // read it to tell which one a command set.
  std::string Title() const { return app_->Parts().window->window.windowTitle().toStdString(); }
  // The image the clipboard offers as image/png.
  std::optional<Image> ClipboardPng() {
    // An empty optional means the clipboard offers no image/png flavour. The byte cap bounds how
    // much is read.
    const std::optional<Bytes> png = ClipboardBytes("image/png", kMaxClipboardBytesForTests);
    if (!png) return std::nullopt;
    // A PNG that fails to decode also gives an empty optional, so callers only need to test one
    // result.
    return DecodeImageMemory(ByteSpan(png->data(), png->size()));
  }
  void PutPng(const Image& image) {
    // The image's own depth is kept, so a 32-bit source carries its alpha onto the clipboard.
    // value() throws if encoding fails, which ends the test.
    ASSERT_TRUE(PutClipboardBytes("image/png", EncodePng(image, image.Depth()).value()));
  }
  // A paste must leave an image with an empty path, pixels equal to the source, the fixed pasted
  // title and bar text, and a view that draws the current record's own image object.
  void ExpectPastedImage(const Image& source) {
    const CurrentImageRecord& current = state_.shown.Current();
    ASSERT_TRUE(current.HasImage());
    EXPECT_EQ(current.Path, "");
    EXPECT_EQ(MaxChannelDifference(*current.Image(), source), 0);
    EXPECT_EQ(Title(), "Pasted Image - Vexlor");
    EXPECT_EQ(Window().Bar().Text(0), "Pasted Image (unsaved)");
    EXPECT_EQ(Window().View().ViewImage(), current.Image());
  }

  // 64 shifted left by 20 bits is 64 × 1,048,576 bytes, that is 64 MiB.
  static constexpr std::size_t kMaxClipboardBytesForTests = std::size_t(64) << 20;
};

TEST_F(Clipboard, CopyImagePutsTheFullSizeImageAsShown) {
  const Image source = MakeGradientImage(30, 20, 32);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", source)));
  // The turn comes before the copy, so the clipboard must hold the turned image; one quarter turn,
  // RotateImage(source, 1), is taken as the result of CMD_RotRight.
  app_->Parts().commands.Fire(CMD_RotRight);
  app_->Parts().commands.Fire(CMD_CopyImage);

  const std::optional<Image> copied = ClipboardPng();
  ASSERT_TRUE(copied);
  EXPECT_EQ(MaxChannelDifference(*copied, *RotateImage(source, 1)), 0);
  // A successful copy swaps the file name in the title for a temporary message, which the window
  // reports as active.
  EXPECT_EQ(Title(), "Copied image");
  EXPECT_TRUE(Window().TitleMessageActive());
}

TEST_F(Clipboard, CopyImageOfAShrunkImageWaitsForTheFullSizeCopy) {
  LoaderEnvironment& environment = app_->Parts().loader.Environment();
  // A 40 × 30 display makes the 160 × 120 JPEG load shrunk. Deferring the full image means Copy
  // Image must wait for the full decode rather than use the shrunk pixels.
  environment.displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  environment.deferFullImage = true;
  const std::string path = WriteJpeg("big.jpg", MakePhotoLikeImage(160, 120));
  const Bytes file = ReadBytes(path);
  // The reference is decoded from the same JPEG bytes, so lossy decoding gives identical pixels
  // and the difference can be required to be 0.
  const std::optional<Image> full = DecodeImageMemory(ByteSpan(file.data(), file.size()));
  ASSERT_TRUE(full);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  ASSERT_TRUE(state_.shown.Current().Shrunk);
  app_->Parts().commands.Fire(CMD_RotLeft);
  app_->Parts().commands.Fire(CMD_CopyImage);

  const std::optional<Image> copied = ClipboardPng();
  ASSERT_TRUE(copied);
  // 160 × 120 turned left becomes 120 × 160; three quarter turns with RotateImage is the expected
  // left turn.
  EXPECT_EQ(copied->Width(), 120);
  EXPECT_EQ(copied->Height(), 160);
  EXPECT_EQ(MaxChannelDifference(*copied, *RotateImage(*full, 3)), 0);
}

// PNG and BMP are decoded straight into their shrunk images too; Copy Image still hands on the
// full decode.
TEST_F(Clipboard, CopyImageOfShrunkPngAndBmpPutsTheFullDecode) {
  app_->Parts().loader.Environment().displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  const Image photo = MakePhotoLikeImage(160, 120, 3);
  const std::pair<std::string, std::optional<EncodedBytes>> files[] = {
      {"big.png", EncodePng(photo, 24)}, {"big.bmp", EncodeBmp(photo, 24)}};
  // Both formats run through the same checks; SCOPED_TRACE tags any failure with the file name.
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(bytes);
    const std::string path = dir_.Write(name, *bytes);
    const std::optional<Image> full = DecodeImageMemory(ByteSpan(bytes->data(), bytes->size()));
    ASSERT_TRUE(full);
    ASSERT_TRUE(Parts().opening.OpenImageFile(path));
    ASSERT_TRUE(state_.shown.Current().Shrunk);
    ASSERT_TRUE(state_.shown.Current().SourceBytes);  // decoded straight into the shrunk image
    app_->Parts().commands.Fire(CMD_CopyImage);

    const std::optional<Image> copied = ClipboardPng();
    ASSERT_TRUE(copied);
    // A width of 160 instead of the shrunk width shows that the full decode, not the shown image,
    // reached the clipboard.
    EXPECT_EQ(copied->Width(), 160);
    EXPECT_EQ(MaxChannelDifference(*copied, *full), 0);
  }
}

TEST_F(Clipboard, CopyImageWarnsWhenTheFullSizeCopyCannotBeMade) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 30, 20)));
  // The deferred full image always yields nothing, so the full-size copy cannot be made.
  ShowWithFullImage(
      DeferredImage::Later([](const std::function<bool()>&) { return std::optional<Image>(); }));
  app_->Parts().commands.Fire(CMD_CopyImage);

  const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
  // Exactly one warning must be dismissed. The title keeps the file name because no "Copied"
  // message is set on failure.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Vexlor");
  EXPECT_EQ(shown[0].text, "Failed to copy image!");
  EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
  EXPECT_FALSE(ClipboardPng());
  EXPECT_EQ(Title(), "a.png - Vexlor");
}

TEST_F(Clipboard, CopyImageWithoutAnImageDoesNothing) {
  // With nothing shown, Copy Image writes no PNG and leaves the start title alone.
  app_->Parts().commands.Fire(CMD_CopyImage);
  EXPECT_FALSE(ClipboardPng());
  EXPECT_EQ(Title(), "Vexlor 1.8");
}

TEST_F(Clipboard, CopyPathPutsThePathAndNamesItInTheTitle) {
  // A space in the name shows that by default the path is copied bare, without quotes.
  const std::string path = WritePng("a b.png", 8, 6);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  app_->Parts().commands.Fire(CMD_CopyPath);
  EXPECT_EQ(ClipboardText(1 << 20), path);
  EXPECT_EQ(Title(), "Copied path");

  // With copy_text_in_quotes set to 1, the same path is wrapped in double quotes.
  state_.settings.copy_text_in_quotes = 1;
  app_->Parts().commands.Fire(CMD_CopyPath);
  EXPECT_EQ(ClipboardText(1 << 20), "\"" + path + "\"");
}

TEST_F(Clipboard, CopyAsDataUriOfAPhotoIsJpeg) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("photo.jpg", MakePhotoLikeImage(200, 150))));
  app_->Parts().commands.Fire(CMD_CopyDataURI);
  // The base64 text of a 200 × 150 photo is read with a 16 MiB limit.
  const std::string text = ClipboardText(std::size_t(16) << 20);
  // rfind(prefix, 0) returns 0 only when the text starts with the prefix, which makes it a
  // starts-with test.
  EXPECT_EQ(text.rfind("data:image/jpeg;base64,", 0), 0u);
  EXPECT_EQ(Title(), "Copied DataURI (base64 jpeg)");
  // Decoding the text back proves the URI is complete, not just correctly prefixed.
  const std::optional<Image> back = DecodeDataUriImage(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 200);
}

TEST_F(Clipboard, CopyAsDataUriOfAnImageWithAlphaIsPngAndQuotedWhenAsked) {
  const Image source = MakeGradientImage(40, 30, 32);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("alpha.png", source)));
  state_.settings.copy_text_in_quotes = 1;
  app_->Parts().commands.Fire(CMD_CopyDataURI);
  const std::string text = ClipboardText(std::size_t(16) << 20);
  // A 32-bit gradient has alpha, so PNG is chosen and the round trip must be exact. With quoting
  // on, the text starts and ends with a quote.
  EXPECT_EQ(text.rfind("\"data:image/png;base64,", 0), 0u);
  EXPECT_EQ(text.back(), '"');
  EXPECT_EQ(Title(), "Copied DataURI (base64 png)");
  // substr(1, size - 2) strips the two quotes before decoding.
  const std::optional<Image> back = DecodeDataUriImage(text.substr(1, text.size() - 2));
  ASSERT_TRUE(back);
  EXPECT_EQ(MaxChannelDifference(*back, source), 0);
}

TEST_F(Clipboard, PasteShowsTheClipboardImageWithoutAFolder) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 8, 6)));
  // A folder scan is faked so the test can check that paste forgets it, since a pasted image has
  // no folder to step through.
  state_.folderFiles.scannedFolder = dir_.path() + "/";
  state_.folderFiles.names = {"a.png"};
  const Image source = MakeGradientImage(24, 16, 32);
  PutPng(source);
  app_->Parts().commands.Fire(CMD_PasteImage);

  ExpectPastedImage(source);
  // A depth of 32 shows the PNG's alpha survives the paste.
  EXPECT_EQ(state_.shown.Current().Image()->Depth(), 32);
  EXPECT_EQ(state_.folderFiles.scannedFolder, "");
  EXPECT_TRUE(state_.folderFiles.names.empty());
}

TEST_F(Clipboard, APastedImageHasNoPathToCopy) {
  PutPng(MakeGradientImage(8, 8, 24));
  app_->Parts().commands.Fire(CMD_PasteImage);
  // The marker text must still be on the clipboard after Copy Path, and the title shows no "Copied
  // path" message, because a pasted image has no path.
  PutClipboardText("kept");
  app_->Parts().commands.Fire(CMD_CopyPath);
  EXPECT_EQ(ClipboardText(1 << 20), "kept");
  EXPECT_EQ(Title(), "Pasted Image - Vexlor");
}

TEST_F(Clipboard, PasteReadsADataUriInCapitalsQuotedAndBrokenIntoLines) {
  const Image source = MakeGradientImage(12, 9, 24);
  std::string payload = Base64Encode(EncodePng(source, 24).value());
  // Inserts a CRLF pair after the first 30 characters and then at every 31st position of the
  // growing string, so the payload arrives broken into lines.
  for (std::size_t at = 30; at < payload.size(); at += 31) payload.insert(at, "\r\n");
  // An upper-case scheme inside single quotes checks that the prefix is matched without regard to
  // case and that surrounding quotes are stripped.
  PutClipboardText("'DATA:IMAGE/PNG;BASE64," + payload + "'");
  app_->Parts().commands.Fire(CMD_PasteImage);
  ExpectPastedImage(source);
}

TEST_F(Clipboard, ADataUriWithoutBase64ShowsNothing) {
  // Without ";base64" the payload is not decoded as an image, so nothing is shown.
  PutClipboardText("data:image/png," +
                   Base64Encode(EncodePng(MakeGradientImage(4, 4, 24), 24).value()));
  app_->Parts().commands.Fire(CMD_PasteImage);
  EXPECT_FALSE(state_.shown.Current().HasImage());
}

TEST_F(Clipboard, PasteOpensTheFileAQuotedPathNames) {
  const std::string path = WritePng("named.png", 10, 7);
  // A double-quoted path is unquoted and opened like any file, with its name in the title.
  PutClipboardText("\"" + path + "\"");
  app_->Parts().commands.Fire(CMD_PasteImage);
  EXPECT_EQ(state_.shown.Current().Path, path);
  EXPECT_EQ(Title(), "named.png - Vexlor");
}

TEST_F(Clipboard, AFolderOrPlainWordsPasteNothingSilently) {
  // A folder path and plain words are both ignored, with no dialog and no title change.
  PutClipboardText(dir_.path());
  app_->Parts().commands.Fire(CMD_PasteImage);
  EXPECT_FALSE(state_.shown.Current().HasImage());
  PutClipboardText("just some words");
  app_->Parts().commands.Fire(CMD_PasteImage);
  EXPECT_FALSE(state_.shown.Current().HasImage());
  EXPECT_EQ(Title(), "Vexlor 1.8");
}

TEST_F(Clipboard, ThePasteSwitchShowsAClipboardImageAtStart) {
  const Image source = MakeGradientImage(20, 10, 24);
  PutPng(source);
  // The switch is given in capitals; a clipboard image is shown and the main window still appears.
  ContinueStartUp(*app_, {"--PASTE"});
  ExpectPastedImage(source);
  EXPECT_TRUE(state_.mainWindowShown);
}

TEST_F(Clipboard, ThePasteSwitchTakesNoPath) {
  // The clipboard holds only a path to a valid PNG; with the switch, that path is not opened.
  PutClipboardText(WritePng("named.png", 10, 7));
  ContinueStartUp(*app_, {"-paste"});
  EXPECT_FALSE(state_.shown.Current().HasImage());
  EXPECT_EQ(Title(), "Vexlor 1.8");
}

TEST_F(Clipboard, ThePasteSwitchLeavesAStartFileShown) {
  const std::string path = WritePng("start.png", 10, 7);
  PutPng(MakeGradientImage(20, 10, 24));
  // A start file given alongside the switch is the one shown, not the clipboard image.
  ContinueStartUp(*app_, {path, "--paste"});
  EXPECT_EQ(state_.shown.Current().Path, path);
}

}  // namespace
}  // namespace vexlor::testing
