#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/start_file_prefetch.h"
#include "imaging/decode_progress.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/loading.h"
#include "support/fixtures.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::MakePhotoLikeImage;
using testing::TempDir;
using testing::WriteJpegFile;

std::vector<Pixel> PixelsOf(const Image& image) {
  return std::vector<Pixel>(image.Pixels(), image.Pixels() + image.PixelCount());
}

std::string WriteJpeg(const TempDir& dir, const std::string& name, int w, int h) {
  return WriteJpegFile(dir, name, MakePhotoLikeImage(w, h, 9));
}

LoadedImage Load(const std::string& path, const std::vector<DisplaySize>& displays, bool defer,
                 bool disable_shrink = false) {
  TempFileSet temp_files;
  LoaderEnvironment environment{{}, [displays] { return displays; }, "", {}};
  environment.settings.DisableSmartShrink = disable_shrink;
  environment.deferFullImage = defer;
  ImageLoader loader(environment, temp_files);
  std::optional<LoadedImage> loaded = loader.Load(path);
  EXPECT_TRUE(loaded);
  return loaded ? std::move(*loaded) : LoadedImage{};
}

// With the full-size copy left for later, the record shows exactly what a load that keeps it
// shows, and the copy, when asked for, is the file decoded as usual.
TEST(DeferredFullImage, RecordShowsTheSamePicturesAsAUsualLoad) {
  TempDir dir;
  const std::string path = WriteJpeg(dir, "photo.jpg", 900, 600);
  const std::vector<DisplaySize> displays = {{320, 200}};
  const LoadedImage usual = Load(path, displays, false);
  LoadedImage deferred = Load(path, displays, true);
  ASSERT_TRUE(usual.Shrunk);
  ASSERT_TRUE(deferred.Shrunk);
  EXPECT_EQ(deferred.Path, usual.Path);
  EXPECT_EQ(deferred.Width, 480);
  EXPECT_EQ(deferred.Height, 320);
  EXPECT_EQ(deferred.FullWidth, 900);
  EXPECT_EQ(deferred.FullHeight, 600);
  EXPECT_EQ(deferred.FileDate, usual.FileDate);
  EXPECT_EQ(PixelsOf(*deferred.Image), PixelsOf(*usual.Image));
  EXPECT_EQ(deferred.Image->SourceDepth(), usual.Image->SourceDepth());
  ASSERT_TRUE(deferred.FullImage);
  deferred.FullImage.Start();
  const Image* full = deferred.FullImage.Get();
  ASSERT_NE(full, nullptr);
  const std::optional<Image> direct = LoadImageGeneral(path);
  ASSERT_TRUE(direct);
  EXPECT_EQ(PixelsOf(*full), PixelsOf(*direct));
  EXPECT_EQ(full->SourceDepth(), direct->SourceDepth());
  EXPECT_EQ(PixelsOf(*full), PixelsOf(*usual.FullImage.Get()));
}

// Loads that are not shrunk (too small, shrinking switched off) are unchanged, and a PNG shrunk
// straight from its rows gives what a usual load gives.
TEST(DeferredFullImage, OtherLoadsAreUnchanged) {
  TempDir dir;
  const std::string small = WriteJpeg(dir, "small.jpg", 200, 100);
  const std::string big = WriteJpeg(dir, "big.jpg", 600, 400);
  const std::optional<EncodedBytes> png = EncodePng(MakePhotoLikeImage(600, 400, 2), 24);
  ASSERT_TRUE(png);
  const std::string big_png = dir.Write("big.png", *png);
  struct Case {
    std::string path;
    bool disable_shrink;
    bool shrunk;
  };
  const Case cases[] = {{small, false, false}, {big, true, false}, {big_png, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LoadedImage usual = Load(c.path, {{320, 200}}, false, c.disable_shrink);
    LoadedImage deferred = Load(c.path, {{320, 200}}, true, c.disable_shrink);
    EXPECT_EQ(deferred.Shrunk, c.shrunk);
    EXPECT_EQ(deferred.Shrunk, usual.Shrunk);
    EXPECT_EQ(PixelsOf(*deferred.Image), PixelsOf(*usual.Image));
    EXPECT_EQ(bool(deferred.FullImage), c.shrunk);
    if (c.shrunk) {
      EXPECT_EQ(PixelsOf(*deferred.FullImage.Get()), PixelsOf(*usual.FullImage.Get()));
    }
  }
}

// The start file is shrunk on the worker without its full-size copy; the copy is made when
// asked for, and dropping the record while it is being made is safe.
TEST(DeferredFullImage, StartFileHandsOverTheShrunkImageAndMakesTheCopyLater) {
  TempDir dir;
  const std::string path = WriteJpeg(dir, "start.jpg", 800, 600);
  const LoadedImage usual = Load(path, {{200, 150}}, false);
  for (const bool ask : {true, false}) {
    SCOPED_TRACE(ask);
    StartFilePrefetch prefetch;
    prefetch.Start(path, LoaderEnvironment{});
    prefetch.PublishDisplays({{200, 150}});
    TempFileSet temp;
    std::optional<LoadedImage> record = prefetch.Take(path, temp).record;
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->Shrunk);
    EXPECT_EQ(record->FullWidth, 800);
    EXPECT_EQ(PixelsOf(*record->Image), PixelsOf(*usual.Image));
    ASSERT_TRUE(record->FullImage);
    record->FullImage.Start();
    if (ask) {
      ASSERT_NE(record->FullImage.Get(), nullptr);
      EXPECT_EQ(PixelsOf(*record->FullImage.Get()), PixelsOf(*usual.FullImage.Get()));
    }
    record.reset();
  }
}

// Dropping a full-size copy still being made stops its decode: a JPEG decode told to stop
// decodes no further rows.
TEST(DeferredFullImage, AJpegDecodeToldToStopDecodesNothingMore) {
  struct StopAtOnce final : DecodeProgress {
    void ImageCreated(const Image&) noexcept override {}
    void RowsDone(int) noexcept override { ++rows; }
    bool StopRequested() const noexcept override { return true; }
    int rows = 0;
  } stop;
  const std::optional<EncodedBytes> jpeg = EncodeJpeg(MakePhotoLikeImage(300, 200, 3), 90);
  ASSERT_TRUE(jpeg);
  const std::optional<Image> image = DecodeImageMemory(ByteSpan(jpeg->data(), jpeg->size()), &stop);
  EXPECT_EQ(stop.rows, 0);
  if (image) {
    for (const Pixel p : PixelsOf(*image)) ASSERT_EQ(p, 0xFF808080u);
  }
}

}  // namespace
}  // namespace vexlor
