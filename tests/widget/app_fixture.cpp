/*
 * Writes the fixture's image files into the test's temporary directory and returns their paths,
 * and shows images through the opening part as a LoadedImage, as an opened file would be. The
 * animated GIF is encoded in memory with giflib through a write callback that appends to a vector.
 */
#include "app_fixture.h"

#include <gif_lib.h>

#include <QElapsedTimer>
#include <QWindow>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "support/fixtures.h"
#include "support/image_files.h"

namespace vexlor::testing {

namespace {

// giflib's write callback: UserData is the vector handed to EGifOpen, and returning length tells
// giflib every byte was taken.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::vector<std::uint8_t> EncodeAnimatedGif(int width, int height, int frames) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  if (!gif) return {};
  // Index 0 is never drawn; frame f is filled with index 1 + f % 3, so frames 0, 1, 2 and 3 are
  // red, green, blue and red again.
  const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Selects the GIF89 header, which the per-frame extension blocks need.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_OK;
  std::vector<GifPixelType> line(std::size_t(width), 0);
  for (int frame = 0; frame < frames && ok; ++frame) {
    const GifByteType control[4] = {0x04, 10, 0, 0};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; y < height && ok; ++y) {
      std::fill(line.begin(), line.end(), GifPixelType(1 + frame % 3));
      ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
  }
  // The file is closed even after a failure, so the encoder is freed; `&& ok` keeps any earlier
  // failure.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  // Any failure gives an empty vector, which WriteGif reports as a failed check.
  return ok ? out : std::vector<std::uint8_t>();
}

}  // namespace

std::string AppTest::WritePng(const std::string& name, const Image& image) {
  return WritePngFile(dir_, name, image);
}

std::string AppTest::WritePng(const std::string& name, int width, int height) {
  return WriteGradientPng(dir_, name, width, height);
}

std::string AppTest::WriteJpeg(const std::string& name, const Image& image, int exifOrientation) {
  std::vector<std::uint8_t> jpeg = EncodeJpeg(image, 90).value_or(std::vector<std::uint8_t>());
  EXPECT_GT(jpeg.size(), 20u);
  EXPECT_EQ(jpeg[3], 0xE0);  // APP0 (JFIF) right after the start of image
  // The size check keeps the length bytes at offsets 4 and 5 in range.
  if (exifOrientation > 0 && jpeg.size() > 20) {
    const std::uint8_t o = std::uint8_t(exifOrientation);
    const std::vector<std::uint8_t> exif = {
        0xFF, 0xE1, 0x00, 34, 'E', 'x', 'i', 'f', 0, 0,        // segment, length 2 + 6 + 26
        'M',  'M',  0x00, 42, 0,   0,   0,   8,                // TIFF header, first IFD at 8
        0,    1,                                               // one entry:
        0x01, 0x12, 0,    3,  0,   0,   0,   1,   0, o, 0, 0,  // orientation, SHORT, 1 value
        0,    0,    0,    0};                                  // no next IFD
    // Bytes 0-1 are the start-of-image marker and 2-3 the APP0 marker; the big-endian length at 4
    // counts itself but not the marker, so APP0 ends at 4 + length, e.g. 4 + 16 = 20 for a 16-byte
    // segment.
    const std::size_t afterApp0 = 4 + ((std::size_t(jpeg[4]) << 8) | jpeg[5]);
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(afterApp0), exif.begin(), exif.end());
  }
  return dir_.Write(name, jpeg);
}

std::string AppTest::WriteGif(const std::string& name, int width, int height, int frames) {
  const std::vector<std::uint8_t> gif = EncodeAnimatedGif(width, height, frames);
  EXPECT_FALSE(gif.empty());
  return dir_.Write(name, gif);
}

void AppTest::ShowImage(Image image, const std::string& path) {
  LoadedImage loaded;
  loaded.Path = path;
  loaded.Width = loaded.FullWidth = image.Width();
  loaded.Height = loaded.FullHeight = image.Height();
  loaded.Image = std::make_unique<Image>(std::move(image));
  Parts().opening.Show(std::move(loaded));
}

void AppTest::ShowWithFullImage(DeferredImage full) {
  // Needs an image already shown: its record and a copy of its pixels are reused, so only Shrunk
  // and FullImage differ from what is shown.
  const CurrentImageRecord& current = state_.shown.Current();
  LoadedImage loaded;
  loaded.Path = current.Path;
  loaded.Width = current.Width;
  loaded.Height = current.Height;
  loaded.FullWidth = current.FullWidth;
  loaded.FullHeight = current.FullHeight;
  loaded.Image = std::make_unique<Image>(current.Image()->Copy().value());
  loaded.Shrunk = true;
  loaded.FullImage = std::move(full);
  loaded.FileDate = current.FileDate;
  loaded.SourceBytes = current.SourceBytes;
  Parts().opening.Show(std::move(loaded));
}

void AppTest::ShowWindow() {
  Window().show();
  state_.mainWindowShown = true;
  QElapsedTimer clock;
  clock.start();
  // Waits up to five seconds for the platform window to be exposed, then fails the test if it
  // still is not.
  while (!(Window().windowHandle() && Window().windowHandle()->isExposed()) &&
         clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_TRUE(Window().windowHandle() && Window().windowHandle()->isExposed());
  // One more pass lets the paints queued by the exposure run.
  QApplication::processEvents();
}

}  // namespace vexlor::testing
