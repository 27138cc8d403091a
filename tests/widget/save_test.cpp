/*
 * Widget tests of the Save and Save As commands. A file is opened through the opening part and
 * commands are fired; the fixture's queued dialog answers supply the chosen path and filter row,
 * while dialogRequests_ records what the dialog was asked. Each test then reads the written bytes
 * back, decodes them, and compares them with the shown image, the rotation state, the window title
 * and the status bar. The cases cover copying a file unchanged into its own format, re-encoding
 * into another, writing a turned image, full-size saves of images shown shrunk, the question for
 * formats Save does not write, and failures that leave the file as it was.
 */
#include <QLabel>
#include <QMessageBox>

#include "app/qt/saving.h"
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "files/paths.h"
#include "imaging/decoder.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/rotate_image.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"

namespace vexlor::testing {
namespace {

using Save = AppTest;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file and decodes it from memory; an empty optional means the bytes did not
// decode.
std::optional<Image> Decoded(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  return DecodeImageMemory(ByteSpan(bytes.data(), bytes.size()));
}

// True when bytes begins with every byte of magic; a file shorter than the signature is never a
// match.
bool StartsWith(const Bytes& bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

TEST_F(Save, SaveAsToTheSameFormatCopiesTheFile) {
  const std::string photo = WriteJpeg("photo.jpg", MakePhotoLikeImage(64, 48));
  ASSERT_TRUE(Parts().opening.OpenImageFile(photo));
  const std::string copy = dir_.File("copy.jpeg");
  // The dialog's answer: the path and the filter row, where 1 is the JPEG row of the list checked
  // below.
  dialogAnswers_.push_back({copy, 1});
  app_->Parts().commands.Fire(CMD_SaveAs);

  ASSERT_EQ(dialogRequests_.size(), 1u);
  const FileDialogRequest& asked = dialogRequests_[0];
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.title, "Save As");
  EXPECT_EQ(asked.folder, dir_.path() + "/");
  EXPECT_EQ(asked.fileName, "photo.jpg");
  EXPECT_EQ(asked.nameFilters,
            (std::vector<std::string>{"PNG (*.png)", "JPEG (*.jpg *.jpeg)", "Bitmap (*.bmp)"}));
  EXPECT_EQ(asked.filterIndex, 1);  // the row of the shown file's extension

  // Same format: the saved file is a byte-for-byte copy, not a re-encode.
  EXPECT_EQ(ReadBytes(copy), ReadBytes(photo));
  EXPECT_EQ(state_.shown.Current().Path, copy);
  EXPECT_EQ(Window().windowTitle().toStdString(), "copy.jpeg - Vexlor");
  EXPECT_EQ(Window().Bar().Text(0), "copy.jpeg");
  // After the save, the last folder setting and the scanned folder list move to the target's
  // folder, which now lists the new copy beside the original.
  EXPECT_EQ(state_.settings.last_path, dir_.path() + "/");
  EXPECT_EQ(state_.folderFiles.scannedFolder, dir_.path() + "/");
  EXPECT_EQ(state_.folderFiles.names, (std::vector<std::string>{"copy.jpeg", "photo.jpg"}));
}

TEST_F(Save, SaveAsToAnotherFormatEncodesIt) {
  const Image source = MakePhotoLikeImage(64, 48);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("photo.jpg", source)));
  // A copy of the decoded pixels shown before saving; the PNG must hold them exactly, since PNG is
  // lossless.
  const Image shown = state_.shown.Current().Image()->Copy().value();
  // Typed without an extension, with the PNG row selected.
  dialogAnswers_.push_back({dir_.File("copy"), 0});
  app_->Parts().commands.Fire(CMD_SaveAs);

  // The extension of the chosen row is appended to the name typed without one.
  const std::string copy = dir_.File("copy.png");
  EXPECT_TRUE(StartsWith(ReadBytes(copy), {0x89, 'P', 'N', 'G'}));
  const std::optional<Image> written = Decoded(copy);
  ASSERT_TRUE(written);
  // Zero difference: the shown JPEG decode is written without further loss.
  EXPECT_EQ(MaxChannelDifference(*written, shown), 0);
  EXPECT_EQ(state_.shown.Current().Path, copy);
  EXPECT_EQ(Window().windowTitle().toStdString(), "copy.png - Vexlor");
}

TEST_F(Save, ATurnedJpegIsWrittenTurnedAndThenCountsAsSaved) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("photo.jpg", MakePhotoLikeImage(64, 48))));
  // The decoded pixels before the turn, to compare with the written file turned once.
  const Image decoded = state_.shown.Current().Image()->Copy().value();
  app_->Parts().commands.Fire(CMD_RotRight);
  ASSERT_EQ(Window().Bar().Text(1), "48 x 64 (rotated CW)");
  const std::string target = dir_.File("turned.jpg");
  dialogAnswers_.push_back({target, 1});
  app_->Parts().commands.Fire(CMD_SaveAs);

  const std::optional<Image> written = Decoded(target);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Width(), 48);
  EXPECT_EQ(written->Height(), 64);
  // Re-encoding as JPEG loses a little, so only the mean difference per channel is bounded, below
  // 3.
  EXPECT_LT(MeanChannelDifference(*written, *RotateImage(decoded, 1)), 3.0);
  // Once written, the file on disk is turned as shown, so SavedRotation becomes 1 and the note
  // goes.
  EXPECT_EQ(Window().Bar().Text(1), "48 x 64");
  EXPECT_EQ(state_.shown.Current().SavedRotation, 1);
  EXPECT_EQ(Window().windowTitle().toStdString(), "turned.jpg - Vexlor");
}

TEST_F(Save, SaveWritesTheTurnedImageOverItsOwnFile) {
  const std::string path = WriteJpeg("photo.jpg", MakePhotoLikeImage(64, 48));
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  app_->Parts().commands.Fire(CMD_RotLeft);
  // Save writes to the shown file's own path without a dialog, since JPEG is a format it writes.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_TRUE(dialogRequests_.empty());
  const std::optional<Image> written = Decoded(path);
  ASSERT_TRUE(written);
  // The 64 x 48 image turned left is written 48 wide.
  EXPECT_EQ(written->Width(), 48);
  EXPECT_EQ(Window().Bar().Text(0), "photo.jpg");
  EXPECT_EQ(Window().Bar().Text(1), "48 x 64");
}

// Every format decoded straight into its shrunk image keeps the full size for saving: what
// Save As writes is the full decode of the file, turned as shown.
TEST_F(Save, AShrunkImageIsSavedAtFullSize) {
  // A single 40 x 30 display makes each 160 x 120 file open shrunk.
  app_->Parts().loader.Environment().displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  const Image photo = MakePhotoLikeImage(160, 120, 2);
  const Image alpha = MakeGradientImage(160, 120, 32);
  // Files of each listed format and depth: JPEG, 24- and 32-bit PNG, and 24- and 8-bit BMP.
  const std::pair<std::string, std::optional<EncodedBytes>> files[] = {
      {"big.jpg", EncodeJpeg(MakePhotoLikeImage(160, 120), 90)},
      {"big.png", EncodePng(photo, 24)},
      {"alpha.png", EncodePng(alpha, 32)},
      {"big.bmp", EncodeBmp(photo, 24)},
      {"indexed.bmp", EncodeBmp(photo, 8)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(bytes);
    const std::string path = dir_.Write(name, *bytes);
    // The full decode of the bytes on disk, made before opening, is the reference for the saved
    // pixels.
    const std::optional<Image> full = Decoded(path);
    ASSERT_TRUE(full);
    ASSERT_TRUE(Parts().opening.OpenImageFile(path));
    ASSERT_TRUE(state_.shown.Current().Shrunk);
    ASSERT_EQ(state_.shown.Current().Image()->Height(), 40);  // the shorter side fits the display
    // Decoded straight into the shrunk image: the file's bytes are kept for the full size.
    ASSERT_TRUE(state_.shown.Current().SourceBytes);
    // Turned once, so the saved image must be 120 x 160.
    app_->Parts().commands.Fire(CMD_RotRight);
    const std::string target = dir_.File("saved-" + name + ".png");
    dialogAnswers_.push_back({target, 0});
    app_->Parts().commands.Fire(CMD_SaveAs);

    const std::optional<Image> written = Decoded(target);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Width(), 120);
    EXPECT_EQ(written->Height(), 160);
    // The result must equal the full decode turned once, which the shrunk image alone could not
    // give.
    EXPECT_EQ(MaxChannelDifference(*written, *RotateImage(*full, 1)), 0);
  }
}

// What Save writes is what is shown: the file as it was opened, even when another program has
// changed it on disk since.
TEST_F(Save, AFileChangedOnDiskAfterOpenDoesNotChangeWhatIsSaved) {
  app_->Parts().loader.Environment().displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  // The third argument differs from the overwrite below, and the assertion after that overwrite
  // confirms the file's bytes then differ.
  const std::string path = WriteJpeg("big.jpg", MakePhotoLikeImage(160, 120, 1));
  const Bytes original = ReadBytes(path);
  const std::optional<Image> full = Decoded(path);
  ASSERT_TRUE(full);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  ASSERT_TRUE(state_.shown.Current().Shrunk);
  WriteJpeg("big.jpg", MakePhotoLikeImage(160, 120, 7));
  ASSERT_NE(ReadBytes(path), original);

  // Save with no turn writes back the bytes as opened, replacing the change made on disk.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_EQ(ReadBytes(path), original);
  // The file is changed again, so the Save As copy cannot come from the file on disk either.
  WriteJpeg("big.jpg", MakePhotoLikeImage(160, 120, 7));
  dialogAnswers_.push_back({dir_.File("copy.jpeg"), 1});
  app_->Parts().commands.Fire(CMD_SaveAs);
  EXPECT_EQ(ReadBytes(dir_.File("copy.jpeg")), original);
  dialogAnswers_.push_back({dir_.File("copy.png"), 0});
  // For PNG, the kept bytes are decoded at full size, matching the full decode taken before the
  // change.
  app_->Parts().commands.Fire(CMD_SaveAs);
  const std::optional<Image> written = Decoded(dir_.File("copy.png"));
  ASSERT_TRUE(written);
  EXPECT_EQ(MaxChannelDifference(*written, *full), 0);
  // None of the three saves showed a warning or question box.
  EXPECT_TRUE(TakeDismissedDialogs().empty());
}

TEST_F(Save, AFormatThatIsNotWrittenAsksOnceAYesSticks) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.GIF", 12, 8, 2)));
  std::vector<std::string> asked;
  // The answer the question hook returns; it is changed between the Save calls below.
  QuestionAnswer reply = QuestionAnswer::No;
  // Replaces the question box with a recorder, so the text asked can be checked and the answer
  // chosen.
  Parts().saving.SetQuestion([&](const std::string& text) {
    asked.push_back(text);
    return reply;
  });

  app_->Parts().commands.Fire(CMD_Save);
  ASSERT_EQ(asked.size(), 1u);
  // The type is named from the file's extension as written: uppercase here, lowercase in the box
  // test below.
  EXPECT_EQ(asked[0], "File type not supported: GIF\n\nSave as another file?");
  // A No ends the Save with no file dialog.
  EXPECT_TRUE(dialogRequests_.empty());

  reply = QuestionAnswer::Cancel;
  // Cancel also opens no dialog, and the question is asked again next time.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(dialogRequests_.empty());

  reply = QuestionAnswer::Yes;
  // Yes opens Save As.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_EQ(asked.size(), 3u);
  ASSERT_EQ(dialogRequests_.size(), 1u);
  EXPECT_EQ(dialogRequests_[0].title, "Save As");
  // Not a format Save writes: the row follows the picture (flat colours: PNG).
  EXPECT_EQ(dialogRequests_[0].filterIndex, 0);

  // From now on Save goes to Save As without asking, for this or any other such file.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("other.gif", 12, 8, 2)));
  // The Yes is remembered: another GIF opens Save As without a fourth question.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(dialogRequests_.size(), 2u);
}

TEST_F(Save, APhotographInAFormatNotWrittenIsProposedAsJpeg) {
  // A PNG file named .tif: shown (decoders go by content), but not a format Save writes.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("scan.tif", MakePhotoLikeImage(90, 60))));
  // Always answers Yes, to reach the Save As dialog.
  Parts().saving.SetQuestion([](const std::string&) { return QuestionAnswer::Yes; });
  app_->Parts().commands.Fire(CMD_Save);
  ASSERT_EQ(dialogRequests_.size(), 1u);
  EXPECT_EQ(dialogRequests_[0].fileName, "scan.tif");
  // The file name is offered unchanged, and the row is JPEG because the content is photo-like.
  EXPECT_EQ(dialogRequests_[0].filterIndex, 1);
}

TEST_F(Save, AnImageWithoutAFileGoesToSaveAsInTheLastFolder) {
  ShowImage(MakePhotoLikeImage(90, 60));  // as a pasted image has no file
  const std::string folder = dir_.File("last");
  ASSERT_TRUE(CreateFolderTree(folder));
  // The last folder setting is where the dialog opens when the image has no file.
  state_.settings.last_path = folder + "/";
  // Typed without an extension, with the JPEG row selected; .jpg is appended.
  dialogAnswers_.push_back({dir_.File("pasted"), 1});
  app_->Parts().commands.Fire(CMD_Save);

  ASSERT_EQ(dialogRequests_.size(), 1u);
  EXPECT_EQ(dialogRequests_[0].folder, folder + "/");
  EXPECT_EQ(dialogRequests_[0].fileName, "");
  EXPECT_EQ(dialogRequests_[0].filterIndex, 1);  // a photograph: JPEG
  const std::string written = dir_.File("pasted.jpg");
  // The written file begins with the JPEG start-of-image marker.
  EXPECT_TRUE(StartsWith(ReadBytes(written), {0xFF, 0xD8}));
  EXPECT_EQ(state_.shown.Current().Path, written);
  EXPECT_EQ(Window().windowTitle().toStdString(), "pasted.jpg - Vexlor");
}

TEST_F(Save, TheQuestionIsAskedInABox) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 2)));
  app_->Parts().commands.Fire(CMD_Save);  // the box is closed, which counts as Cancel
  const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Vexlor");
  EXPECT_EQ(shown[0].text, "File type not supported: gif\n\nSave as another file?");
  // Shown with the question icon, unlike the warning icon of a failed save.
  EXPECT_EQ(shown[0].icon, int(QMessageBox::Question));
  EXPECT_TRUE(dialogRequests_.empty());
  // Without a Yes the question comes again.
  app_->Parts().commands.Fire(CMD_Save);
  EXPECT_EQ(TakeDismissedDialogs().size(), 1u);
  EXPECT_TRUE(dialogRequests_.empty());
}

TEST_F(Save, AFailedSaveSaysSoAndLeavesTheFileAsItWas) {
  const std::string path = WriteJpeg("photo.jpg", MakePhotoLikeImage(64, 48));
  const Bytes before = ReadBytes(path);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  // Turned, so Save has a new image to write over photo.jpg.
  app_->Parts().commands.Fire(CMD_RotRight);
  {
    // The limit is held only for this block around the Save; the reads of the file after it are
    // outside the block.
    const FileSizeLimit limit(64);
    app_->Parts().commands.Fire(CMD_Save);
  }
  const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Vexlor");
  EXPECT_EQ(shown[0].text, "Could not save image:\n" + path);
  EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
  // The failed write leaves the original bytes, a saved rotation of 0, and the CW note in place.
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(state_.shown.Current().SavedRotation, 0);
  EXPECT_EQ(Window().Bar().Text(0), "photo.jpg");
  EXPECT_EQ(Window().Bar().Text(1), "48 x 64 (rotated CW)");
}

// A full-size copy that cannot be made (memory runs out) is Save's own failure: the warning,
// and the file left as it was.
TEST_F(Save, AShrunkImageWhoseFullSizeCopyCannotBeMadeIsNotSaved) {
  app_->Parts().loader.Environment().displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  const std::string path = WritePng("big.png", MakePhotoLikeImage(160, 120));
  const Bytes before = ReadBytes(path);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  ASSERT_TRUE(state_.shown.Current().Shrunk);
  // The full-size image is now one whose production returns an empty optional, the memory failure
  // named above.
  ShowWithFullImage(
      DeferredImage::Later([](const std::function<bool()>&) { return std::optional<Image>(); }));
  app_->Parts().commands.Fire(CMD_RotRight);
  // The turned shrunk picture needs the full-size image to be saved; with none, Save warns and
  // writes nothing.
  app_->Parts().commands.Fire(CMD_Save);

  const std::vector<DismissedDialog> shown = TakeDismissedDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Could not save image:\n" + path);
  EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(state_.shown.Current().SavedRotation, 0);
}

TEST_F(Save, ACancelledSaveAsChangesNothing) {
  const std::string path = WriteJpeg("photo.jpg", MakePhotoLikeImage(64, 48));
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  // A value Save As would overwrite if it went ahead.
  state_.settings.last_path = "/elsewhere/";
  // No answer is queued for the dialog, and the test expects the path and the last folder to stay
  // as they were.
  app_->Parts().commands.Fire(CMD_SaveAs);
  EXPECT_EQ(dialogRequests_.size(), 1u);
  EXPECT_EQ(state_.shown.Current().Path, path);
  EXPECT_EQ(state_.settings.last_path, "/elsewhere/");
}

TEST_F(Save, TheStatusBarSaysSavingWhileTheFullSizeCopyIsAwaited) {
  // The window is shown before the status text is read from its label.
  ShowWindow();
  LoaderEnvironment& environment = app_->Parts().loader.Environment();
  environment.displays = [] { return std::vector<DisplaySize>{{40, 30}}; };
  const Image source = MakePhotoLikeImage(160, 120);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("big.jpg", source)));
  ASSERT_TRUE(state_.shown.Current().Shrunk);
  // The full-size copy is made only when Save asks for it, on this thread.
  std::string seen;
  // Records the first field's label at the moment the full-size copy is produced, then returns the
  // source image at full size.
  ShowWithFullImage(DeferredImage::Later([&](const std::function<bool()>&) -> std::optional<Image> {
    seen = Window().Bar().FieldLabel(0)->text().toStdString();
    return source.Copy();
  }));
  // Row 2 is Bitmap, so the full-size image is encoded rather than the bytes copied.
  dialogAnswers_.push_back({dir_.File("big.bmp"), 2});
  app_->Parts().commands.Fire(CMD_SaveAs);

  // While the copy was being made, the field read Saving…; afterwards it names the new file.
  EXPECT_EQ(seen, "Saving…");
  EXPECT_EQ(Window().Bar().FieldLabel(0)->text().toStdString(), "big.bmp");
  const std::optional<Image> written = Decoded(dir_.File("big.bmp"));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Width(), 160);
  EXPECT_TRUE(StartsWith(ReadBytes(dir_.File("big.bmp")), {'B', 'M'}));
}

}  // namespace
}  // namespace vexlor::testing
