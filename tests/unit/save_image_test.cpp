#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/current_rotation.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/rotate_image.h"
#include "imaging/save_image.h"
#include "support/file_size_limit.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/image_extensions.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MaxChannelDifference;
using testing::MeanChannelDifference;
using testing::ReadBytes;
using testing::FileSizeLimit;
using testing::TempDir;

// A JPEG with an application segment of its own after the start of image, which a re-encode
// would not keep.
Bytes JpegWithMetadata(const Image& image) {
  Bytes jpeg = EncodeJpeg(image, 85).value();
  const Bytes segment = {0xFF, 0xE9, 0x00, 0x08, 'v', 'x', 'l', 'r', 0x01, 0x02};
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
  current.Width = current.FullWidth = image->Width();
  current.Height = current.FullHeight = image->Height();
  current.FrameCount = 1;
  current.RotatedImages[0] = std::make_unique<Image>(std::move(*image));
  return current;
}

std::optional<Image> Decoded(const std::string& path) { return DecodeImageMemory(ReadBytes(path)); }

std::string FormatOf(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  const ImageDecoder* decoder = RecogniseImage(bytes);
  return decoder ? decoder->name : "";
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::size_t EntriesIn(const std::string& folder) {
  return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(SaveExtensions, TablesFollowTheFormats) {
  for (const char* ext : {"bmp", "jpg", "JPEG", "Png"}) EXPECT_TRUE(IsSavableExtension(ext)) << ext;
  for (const char* ext : {"", "gif", "tif", "jpg2", "pngx", "ico"}) EXPECT_FALSE(IsSavableExtension(ext)) << ext;

  struct Pair {
    const char* a;
    const char* b;
    bool same;
  };
  const Pair pairs[] = {{"jpg", "JPEG", true}, {"tif", "tiff", true},  {"HTM", "html", true},
                        {"png", "PNG", true},  {"gif", "gif", true},   {"", "", true},
                        {"jpg", "png", false}, {"jpeg", "jpg2", false}, {"tif", "jpg", false},
                        {"bmp", "", false}};
  for (const Pair& p : pairs) EXPECT_EQ(SameFormatExtensions(p.a, p.b), p.same) << p.a << " " << p.b;
}

TEST(EncodeImageByExtension, TheExtensionChoosesTheEncoder) {
  TempDir dir;
  Image image = testing::MakeGradientImage(9, 7, 32);
  struct Case {
    const char* name;
    const char* format;
  };
  const Case cases[] = {{"a.png", "png"}, {"a.PNG", "png"}, {"a.jpg", "jpeg"}, {"a.JPEG", "jpeg"},
                        {"a.bmp", "bmp"}, {"a.tif", "bmp"}, {"noextension", "bmp"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(EncodeImageByExtension(image, dir.File(c.name))) << c.name;
    EXPECT_EQ(FormatOf(dir.File(c.name)), c.format) << c.name;
  }
  EXPECT_FALSE(EncodeImageByExtension(image, dir.File("a.jpg2")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.jpg2")));
  // The depth asked for is the source file's: a 32-bit source keeps its alpha in PNG.
  EXPECT_TRUE(Decoded(dir.File("a.png"))->HasAlpha());
  image.SetSourceDepth(24);
  ASSERT_TRUE(EncodeImageByExtension(image, dir.File("b.png")));
  EXPECT_FALSE(Decoded(dir.File("b.png"))->HasAlpha());
}

TEST(SaveCurrentImageTo, AnUnturnedSaveToTheSameFormatCopiesTheBytes) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(40, 30));
  CurrentImageRecord current = Opened(dir.Write("photo.jpg", jpeg));

  for (const char* name : {"copy.jpeg", "COPY.JPG"}) {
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
  EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File("copy.png")), *current.ShownImage()), 0);
}

TEST(SaveCurrentImageTo, AnUnchangedImageSavedOntoItsOwnFileWritesNothing) {
  TempDir dir;
  const Bytes jpeg = JpegWithMetadata(testing::MakePhotoLikeImage(40, 30));
  const std::string path = dir.Write("photo.jpg", jpeg);
  CurrentImageRecord current = Opened(path);
  const ino_t inode = InodeOf(path);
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
  CurrentImageRecord current = Opened(path);
  auto kept = std::make_unique<std::uint8_t[]>(jpeg.size());
  std::copy(jpeg.begin(), jpeg.end(), kept.get());
  current.SourceBytes = std::make_shared<const FileBytes>(std::move(kept), jpeg.size());
  const ino_t inode = InodeOf(path);
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::AlreadySaved);
  EXPECT_EQ(InodeOf(path), inode);

  const Bytes other = EncodeJpeg(testing::MakePhotoLikeImage(40, 30, 9), 85).value();
  dir.Write("photo.jpg", other);
  EXPECT_EQ(SaveCurrentImageTo(current, path), SaveOutcome::Copied);
  EXPECT_EQ(ReadBytes(path), jpeg);
  dir.Write("photo.jpg", other);
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("copy.jpeg")), SaveOutcome::Copied);
  EXPECT_EQ(ReadBytes(dir.File("copy.jpeg")), jpeg);
}

TEST(SaveCurrentImageTo, ATurnedJpegIsEncodedWithItsTurnedPixels) {
  TempDir dir;
  const std::string path = dir.Write("photo.jpg", JpegWithMetadata(testing::MakePhotoLikeImage(40, 30)));
  CurrentImageRecord current = Opened(path);
  ASSERT_TRUE(RotateCurrent(current, 1, false));

  for (const std::string& target : {dir.File("other.jpg"), path}) {
    EXPECT_EQ(SaveCurrentImageTo(current, target), SaveOutcome::Encoded) << target;
    const auto saved = Decoded(target);
    ASSERT_TRUE(saved) << target;
    EXPECT_EQ(saved->Width(), 30);
    EXPECT_EQ(saved->Height(), 40);
    EXPECT_LT(MeanChannelDifference(*saved, *current.ShownImage()), 3.0) << target;
  }
}

TEST(SaveCurrentImageTo, AShrunkImageIsSavedAtFullSizeTurnedForTheSaveOnly) {
  TempDir dir;
  CurrentImageRecord current;
  current.Path = dir.File("big.png");
  current.RotatedImages[0] = std::make_unique<Image>(testing::MakeGradientImage(8, 6, 24));
  current.Width = 8, current.Height = 6, current.FullWidth = 80, current.FullHeight = 60;
  current.FrameCount = 1;
  current.Shrunk = true;
  current.FullImage = DeferredImage::Later(
      [](const std::function<bool()>&) { return std::optional<Image>(testing::MakeGradientImage(80, 60, 24)); });
  const Image& full = *current.FullImage.Get();

  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("unturned.bmp")), SaveOutcome::Encoded);
  EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File("unturned.bmp")), full), 0);

  ASSERT_TRUE(RotateCurrent(current, 3, false));
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("turned.png")), SaveOutcome::Encoded);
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
  for (const char* name : {"pasted.png", "pasted"}) {
    EXPECT_EQ(SaveCurrentImageTo(current, dir.File(name)), SaveOutcome::Encoded) << name;
    EXPECT_EQ(MaxChannelDifference(*Decoded(dir.File(name)), *current.Image()), 0) << name;
  }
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
  const Case cases[] = {
      {"no JPEG 2000 encoder", "old.jpg2", 0, 0},
      {"disk full while encoding", "old.png", 0, 2048},
      {"disk full while encoding a turned image", "old.jpg", 1, 2048},
      {"disk full while copying, then while encoding", "old.jpeg", 0, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = dir.Write(c.target, old);
    const std::size_t entries = EntriesIn(dir.path());
    ASSERT_TRUE(RotateCurrent(current, c.rotation, false));
    SaveOutcome outcome;
    if (c.size_limit != 0) {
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
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("old.jpeg")), SaveOutcome::Copied);
  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("old.png")), SaveOutcome::Encoded);

  EXPECT_EQ(SaveCurrentImageTo(current, dir.File("missing/folder/new.png")), SaveOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
}  // namespace vexlor
