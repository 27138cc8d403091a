/*
 * Checks how an image is saved under a file name: the extension tables, EncodeImageByExtension,
 * and SaveCurrentImageTo with NoteSavedTo on a CurrentImageRecord. The record's shown image, its
 * kept source bytes, its full-size deferred image and its turn decide the outcome. A save may
 * write nothing (AlreadySaved), copy the file's bytes (Copied), turn a JPEG without re-encoding it
 * (Turned), or encode pixels (Encoded). Helpers open a file into a record, decode what was
 * written, name its format and count folder entries, so the tests can check both bytes and pixels.
 * They also check that a failed save leaves the target and its folder as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/current_rotation.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/rotate_image.h"
#include "imaging/save_image.h"
#include "imaging/turned_jpeg_save.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/image_extensions.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::FileSizeLimit;
using testing::MaxChannelDifference;
using testing::MeanChannelDifference;
using testing::ReadBytes;
using testing::TempDir;

// A JPEG with an application segment of its own after the start of image, which a re-encode
// would not keep.
Bytes JpegWithMetadata(const Image& image) {
  Bytes jpeg = EncodeJpeg(image, 85).value();
  // An application marker whose length field, 8, counts itself and the six bytes after it: the
  // four letters and two data bytes.
  const Bytes segment = {0xFF, 0xE9, 0x00, 0x08, 'v', 'x', 'l', 'r', 0x01, 0x02};
  // Offset 2 puts the segment right after the two-byte start-of-image marker.
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// The record of `path` opened as it is (not shrunk).
CurrentImageRecord Opened(const std::string& path) {
  CurrentImageRecord current;
  current.Path = path;
  auto image = LoadImageGeneral(path);
  EXPECT_TRUE(image) << path;
  if (!image) return current;
  // Full and shown sizes match and slot 0 holds the unturned image, as for a file opened without
  // shrinking.
  current.Width = current.FullWidth = image->Width();
  current.Height = current.FullHeight = image->Height();
  current.FrameCount = 1;
  current.RotatedImages[0] = std::make_unique<Image>(std::move(*image));
  return current;
}

// The record of `path` opened as it is, keeping the bytes it was opened from.
CurrentImageRecord OpenedKeeping(const std::string& path, const Bytes& bytes) {
  CurrentImageRecord current = Opened(path);
  // The bytes are copied into a buffer owned by a shared, read-only FileBytes, which serves as the
  // copy of the file taken when it was opened.
  auto kept = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), kept.get());
  current.SourceBytes = std::make_shared<const FileBytes>(std::move(kept), bytes.size());
  return current;
}

std::optional<Image> Decoded(const std::string& path) { return DecodeImageMemory(ReadBytes(path)); }

std::string FormatOf(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  const ImageDecoder* decoder = RecogniseImage(bytes);
  // Gives an empty name when no decoder recognises the bytes.
  return decoder ? decoder->name : "";
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  // Gives 0 when stat fails. The tests compare the inode before and after a save to show the file
  // was not replaced by a new one.
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::size_t EntriesIn(const std::string& folder) {
  // Counts every entry, so a leftover new or temporary file shows up as one more.
  return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(SaveExtensions, TablesFollowTheFormats) {
  // Extensions match regardless of case. An empty extension is refused, and so are ones that
  // merely start with a savable name.
  for (const char* ext : {"bmp", "jpg", "JPEG", "Png"}) EXPECT_TRUE(IsSavableExtension(ext)) << ext;
  for (const char* ext : {"", "gif", "tif", "jpg2", "pngx", "ico"})
    EXPECT_FALSE(IsSavableExtension(ext)) << ext;

  struct Pair {
    const char* a;
    const char* b;
    bool same;
  };
  // Two empty extensions count as the same format, while an empty one and a savable one do not.
  // tif/tiff and HTM/html pair up although neither is savable.
  const Pair pairs[] = {{"jpg", "JPEG", true}, {"tif", "tiff", true},   {"HTM", "html", true},
                        {"png", "PNG", true},  {"gif", "gif", true},    {"", "", true},
                        {"jpg", "png", false}, {"jpeg", "jpg2", false}, {"tif", "jpg", false},
                        {"bmp", "", false}};
  for (const Pair& p : pairs)
    EXPECT_EQ(SameFormatExtensions(p.a, p.b), p.same) << p.a << " " << p.b;
}

TEST(SaveFormatForExtension, TheTableChoosesTheEncoderAndOtherExtensionsGetBmp) {
  using F = ImageFileFormat;
  // An extension missing from the table falls back to BMP, even an empty one, but jpg2 and JPG2
  // get no format at all, so a save to them is refused.
  const struct {
    const char* extension;
    std::optional<F> format;
  } cases[] = {
      {"jpg", F::Jpeg}, {"JPEG", F::Jpeg},      {"Png", F::Png},        {"bmp", F::Bmp},
      {"gif", F::Bmp},  {"tif", F::Bmp},        {"jp2", F::Bmp},        {"txt", F::Bmp},
      {"", F::Bmp},     {"jpg2", std::nullopt}, {"JPG2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveFormatForExtension(c.extension), c.format) << c.extension;
  }
}

TEST(EncodeImageByExtension, TheExtensionChoosesTheEncoder) {
  TempDir dir;
  Image image = testing::MakeGradientImage(9, 7, 32);
  struct Case {
    const char* name;
    const char* format;
  };
  const Case cases[] = {{"a.png", "png"},      {"a.PNG", "png"}, {"a.jpg", "jpeg"},
                        {"a.JPEG", "jpeg"},    {"a.bmp", "bmp"}, {"a.tif", "bmp"},
                        {"noextension", "bmp"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(EncodeImageByExtension(image, dir.File(c.name))) << c.name;
    EXPECT_EQ(FormatOf(dir.File(c.name)), c.format) << c.name;
  }
  // With no format for jpg2, the call fails and leaves no file behind.
  EXPECT_FALSE(EncodeImageByExtension(image, dir.File("a.jpg2")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.jpg2")));
  // The depth asked for is the source file's: a 32-bit source keeps its alpha in PNG.
  EXPECT_TRUE(Decoded(dir.File("a.png"))->HasAlpha());
  // Lowering the source depth to 24 makes the PNG leave out alpha, even though the pixels are
  // 32-bit.
  image.SetSourceDepth(24);
  ASSERT_TRUE(EncodeImageByExtension(image, dir.File("b.png")));
  EXPECT_FALSE(Decoded(dir.File("b.png"))->HasAlpha());
}

TEST(SaveCurrentImageTo, AnUnturnedSaveToTheSameFormatCopiesTheBytes) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(40, 30));
  CurrentImageRecord current = Opened(dir.Write("photo.jpg", jpeg));

  for (const char* name : {"copy.jpeg", "COPY.JPG"}) {
    // Both jpeg and JPG name the source's format, so the save copies the file, keeping the
    // inserted segment that a re-encode would drop.
    EXPECT_EQ(SaveCurrentImageTo(current, dir.File(name)), SaveOutcome::Copied) << name;
    EXPECT_EQ(ReadBytes(dir.File(name)), jpeg) << name;
  }
  // Turned by the file's own orientation, the shown pixels are still the file's.
  ASSERT_TRUE(RotateCurrent(current, 1, true));
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("own_orientation.jpg")), SaveOutcome::Copied);
  EXPECT_EQ(ReadBytes(dir.File("own_orientation.jpg")), jpeg);

  // Another format is encoded, from the pixels shown.
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("copy.png")), SaveOutcome::Encoded);
  EXPECT_EQ(FormatOf(dir.File("copy.png")), "png");
  // PNG keeps pixels exactly, so the encoded file must equal the shown image with no channel
  // difference at all.
  EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File("copy.png")), *current.ShownImage()), 0);
}

TEST(SaveCurrentImageTo, AnUnchangedImageSavedOntoItsOwnFileWritesNothing) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(40, 30));
  const std::string path = dir.Write("photo.jpg", jpeg);
  CurrentImageRecord current = Opened(path);
  const ino_t inode = InodeOf(path);
  // Saving the unturned image onto the file it was opened from writes nothing: the bytes, the
  // inode and the folder's single entry are unchanged.
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::AlreadySaved);
  EXPECT_EQ(ReadBytes(path), jpeg);
  EXPECT_EQ(InodeOf(path), inode);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// With the bytes the file had when it was opened kept, a save that copies writes those: onto
// the file itself nothing while it still holds them, the kept bytes once it has changed.
TEST(SaveCurrentImageTo, KeptBytesAreWhatACopyWrites) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(40, 30));
  const std::string path = dir.Write("photo.jpg", jpeg);
  CurrentImageRecord current = OpenedKeeping(path, jpeg);
  const ino_t inode = InodeOf(path);
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::AlreadySaved);
  EXPECT_EQ(InodeOf(path), inode);

  // Once a different image replaces the file on disk, a save onto it restores the kept bytes, and
  // a copy elsewhere also gets the kept bytes rather than the file's current ones.
  const Bytes other = EncodeJpeg(testing::MakePhotoLikeImage(40, 30, 9), 85).value();
  dir.Write("photo.jpg", other);
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::Copied);
  EXPECT_EQ(ReadBytes(path), jpeg);
  dir.Write("photo.jpg", other);
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("copy.jpeg")), SaveOutcome::Copied);
  EXPECT_EQ(ReadBytes(dir.File("copy.jpeg")), jpeg);

  // Once an encoded image is written there, the kept bytes no longer describe the file.
  NoteSavedTo(current, dir.File("copy.jpeg"), SaveOutcome::Copied);
  // After a copy the written file holds the kept bytes, so they stay.
  EXPECT_TRUE(current.SourceBytes);
  NoteSavedTo(current, dir.File("encoded.png"), SaveOutcome::Encoded);
  EXPECT_FALSE(current.SourceBytes);
}

// 40 x 30 is no multiple of the 16 x 16 blocks of a 4:2:0 JPEG: a lossless turn would have
// to drop or garble the partial edge.
TEST(SaveCurrentImageTo, ATurnedJpegWithPartialEdgeBlocksIsEncodedWithItsTurnedPixels) {
  TempDir dir;
  const std::string path =
      dir.Write("photo.jpg", JpegWithMetadata(testing::MakePhotoLikeImage(40, 30)));
  CurrentImageRecord current = Opened(path);
  // A quarter turn that is not the file's own orientation, so the shown image is 30 x 40.
  ASSERT_TRUE(RotateCurrent(current, 1, false));

  // The result is a re-encode both for another file and for the opened file itself.
  for (const std::string& target : {dir.File("other.jpg"), path}) {
    EXPECT_EQ(SaveCurrentImageTo(current, target), SaveOutcome::Encoded) << target;
    const auto saved = Decoded(target);
    ASSERT_TRUE(saved) << target;
    EXPECT_EQ(saved->Width(), 30);
    EXPECT_EQ(saved->Height(), 40);
    // JPEG re-encoding is lossy, so the check allows a mean difference below 3 rather than an
    // exact match.
    EXPECT_LT(MeanChannelDifference(*saved, *current.ShownImage()), 3.0) << target;
  }
}

bool HasSegment(const Bytes& file, const Bytes& segment) {
  return std::search(file.begin(), file.end(), segment.begin(), segment.end()) != file.end();
}

TEST(SaveCurrentImageTo, ATurnedJpegSavedAsAJpegIsTurnedLosslessly) {
  TempDir dir;
  // 64 x 48 is a whole number of 16 x 16 blocks, 4 by 3, so a quarter turn can be done losslessly.
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(64, 48));
  // The first eight bytes of the inserted segment, enough to find it in a saved file.
  const Bytes own_segment = {0xFF, 0xE9, 0x00, 0x08, 'v', 'x', 'l', 'r'};
  const std::string path = dir.Write("photo.jpg", jpeg);
  CurrentImageRecord current = Opened(path);
  ASSERT_TRUE(RotateCurrent(current, 1, false));

  struct Case {
    const char* target;
    SaveOutcome outcome;
  };
  // Both spellings of the JPEG extension get the lossless turn; PNG and BMP need an encode, which
  // drops the segment.
  const Case cases[] = {{"turned.jpg", SaveOutcome::Turned},
                        {"TURNED.JPEG", SaveOutcome::Turned},
                        {"turned.png", SaveOutcome::Encoded},
                        {"turned.bmp", SaveOutcome::Encoded}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(SaveCurrentImageTo(current, dir.File(c.target)), c.outcome);
    const Bytes saved = ReadBytes(dir.File(c.target));
    EXPECT_EQ(HasSegment(saved, own_segment), c.outcome == SaveOutcome::Turned);
    if (c.outcome == SaveOutcome::Turned) {
      // A lossless turn writes exactly the bytes TurnedJpegForSave makes from the opened bytes
      // with one quarter turn at 64 x 48.
      EXPECT_EQ(saved, TurnedJpegForSave(jpeg, 1, 0, 64, 48).value());
    }
    EXPECT_LT(MeanChannelDifference(*Decoded(dir.File(c.target)), *current.ShownImage()), 0.5);
  }

  // Saved over itself, the file is what is shown; turned once more, it is turned from there.
  ASSERT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::Turned);
  // NoteSavedTo records that the file on disk now holds the turned image, which is what lets the
  // next save turn from there.
  NoteSavedTo(current, path, SaveOutcome::Turned);
  ASSERT_TRUE(RotateCurrent(current, 2, false));
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::Turned);
  EXPECT_TRUE(HasSegment(ReadBytes(path), own_segment));
  EXPECT_EQ(Decoded(path)->Width(), 64);
  EXPECT_LT(MeanChannelDifference(*Decoded(path), *current.ShownImage()), 0.5);
}

TEST(SaveCurrentImageTo, ATurnedJpegIsTurnedFromTheBytesKeptWhenItWasOpened) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(64, 48));
  const std::string path = dir.Write("photo.jpg", jpeg);
  CurrentImageRecord current = OpenedKeeping(path, jpeg);
  // The file on disk is replaced after opening, yet the lossless turn must still start from the
  // kept bytes.
  dir.Write("photo.jpg", EncodeJpeg(testing::MakePhotoLikeImage(64, 48, 9), 85).value());
  ASSERT_TRUE(RotateCurrent(current, 3, false));
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("copy.jpg")), SaveOutcome::Turned);
  EXPECT_EQ(ReadBytes(dir.File("copy.jpg")), TurnedJpegForSave(jpeg, 3, 0, 64, 48).value());
  NoteSavedTo(current, dir.File("copy.jpg"), SaveOutcome::Turned);
  // Once a Turned save is noted, SourceBytes is cleared, as it is after an encoded one.
  EXPECT_FALSE(current.SourceBytes);
}

TEST(SaveCurrentImageTo, ATurnedImageFromAnotherFormatIsEncodedAsAJpeg) {
  TempDir dir;
  const Bytes png = EncodePng(testing::MakeGradientImage(64, 48, 24), 24).value();
  CurrentImageRecord current = Opened(dir.Write("drawing.png", png));
  ASSERT_TRUE(RotateCurrent(current, 1, false));
  // A PNG source has no JPEG bytes to turn, so saving it turned as a JPEG encodes the pixels; a
  // width of 48 shows the turn was applied.
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("drawing.jpg")), SaveOutcome::Encoded);
  EXPECT_EQ(Decoded(dir.File("drawing.jpg"))->Width(), 48);
}

TEST(SaveCurrentImageTo, AShrunkImageIsSavedAtFullSizeTurnedForTheSaveOnly) {
  TempDir dir;
  CurrentImageRecord current;
  current.Path = dir.File("big.png");
  current.RotatedImages[0] = std::make_unique<Image>(testing::MakeGradientImage(8, 6, 24));
  // The image is shown at 8 x 6 but is 80 x 60 at full size. FullImage supplies the full image
  // only when asked, through the loader given to DeferredImage::Later.
  current.Width = 8, current.Height = 6, current.FullWidth = 80, current.FullHeight = 60;
  current.FrameCount = 1;
  current.Shrunk = true;
  current.FullImage = DeferredImage::Later([](const std::function<bool()>&) {
    return std::optional<Image>(testing::MakeGradientImage(80, 60, 24));
  });
  // Fetched once here so each saved file can be compared with the full pixels.
  const Image& full = *current.FullImage.Get();

  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("unturned.bmp")), SaveOutcome::Encoded);
  EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File("unturned.bmp")), full), 0);

  ASSERT_TRUE(RotateCurrent(current, 3, false));
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("turned.png")), SaveOutcome::Encoded);
  // The save turns the full-size image by the shown turn of three quarters and matches RotateImage
  // on it exactly.
  EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File("turned.png")), *RotateImage(full, 3)), 0);
  // The slots still hold the shrunk image; the full-size copy is not turned in place.
  EXPECT_EQ(current.ShownImage()->Width(), 6);
  EXPECT_FALSE(current.RotatedImages[1] || current.RotatedImages[2]);
  EXPECT_EQ(current.FullImage.Get()->Width(), 80);
}

TEST(SaveCurrentImageTo, APastedImageIsEncoded) {
  TempDir dir;
  CurrentImageRecord current;
  current.RotatedImages[0] = std::make_unique<Image>(testing::MakeGradientImage(12, 5, 24));
  // With no path or source file, every save encodes, even to a name with no extension, which gets
  // BMP from the table.
  for (const char* name : {"pasted.png", "pasted"}) {
    EXPECT_EQ(SaveCurrentImageTo(current, dir.File(name)), SaveOutcome::Encoded) << name;
    EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File(name)), *current.Image()), 0) << name;
  }
  // An empty record has no image, so the save fails.
  EXPECT_EQ(SaveCurrentImageTo(CurrentImageRecord{}, dir.File("nothing.png")), SaveOutcome::Failed);
}

TEST(SaveCurrentImageTo, AFailedSaveLeavesTheOldFileByteForByte) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(320, 240));
  ASSERT_GT(jpeg.size(), 2 * 2048u);  // larger than the limit below, as is every encoding
  CurrentImageRecord current = Opened(dir.Write("photo.jpg", jpeg));
  const Bytes old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

  struct Case {
    const char* what;
    const char* target;
    int rotation;
    rlim_t size_limit;  // 0: none
  };
  // Each case must fail. jpg2 has no encoder, and under the 2048 limit every write fails, so a
  // turned JPEG falls back from a lossless turn to an encode and an unturned one from a copy to an
  // encode, as the names say.
  const Case cases[] = {
      {"no JPEG 2000 encoder", "old.jpg2", 0, 0},
      {"disk full while encoding", "old.png", 0, 2048},
      {"disk full while turning losslessly, then while encoding", "old.jpg", 1, 2048},
      {"disk full while copying, then while encoding", "old.jpeg", 0, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a small file of known bytes at the target, so any partial write would
    // show.
    const std::string target = dir.Write(c.target, old);
    const std::size_t entries = EntriesIn(dir.path());
    ASSERT_TRUE(RotateCurrent(current, c.rotation, false));
    SaveOutcome outcome;
    if (c.size_limit != 0) {
      // The limit holds only inside this block, so it is lifted before the checks and before the
      // later saves.
      FileSizeLimit limit(c.size_limit);
      outcome = SaveCurrentImageTo(current, target);
    } else {
      outcome = SaveCurrentImageTo(current, target);
    }
    EXPECT_EQ(outcome, SaveOutcome::Failed);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(EntriesIn(dir.path()), entries);  // no new file left behind
  }
  // With the limit gone the same saves succeed, so the limit was what failed them.
  ASSERT_TRUE(RotateCurrent(current, 0, false));
  // With rotation 0 again, the JPEG target is a plain copy and the PNG target an encode.
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("old.jpeg")), SaveOutcome::Copied);
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("old.png")), SaveOutcome::Encoded);

  // A target inside a folder that does not exist fails, and the save creates no folders.
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("missing/folder/new.png")), SaveOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
}  // namespace vexlor
