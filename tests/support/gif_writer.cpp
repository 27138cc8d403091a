/*
 * Builds GIF files in memory for tests. EncodeGif opens a giflib encoder whose output callback,
 * WriteToBytes, appends to a local byte vector. It writes the screen descriptor with the optional
 * global map, then, for each frame, a graphics control extension, an image descriptor and the
 * frame's rows in file order. Colour maps are built from the spec's colour lists and held by
 * unique_ptrs that free them through giflib. Each giflib status is checked with a non-fatal
 * expectation, so a refusal records a failure while writing goes on.
 */
#include "support/gif_writer.h"

#include <gtest/gtest.h>

#include <memory>

namespace vexlor::testing {

const std::vector<GifColorType> kGifColors = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0},
                                              {0, 0, 255},   {255, 255, 255}, {255, 255, 0},
                                              {0, 255, 255}, {255, 0, 255}};

GifFrameSpec GifFill(int x, int y, int width, int height, std::uint8_t index) {
  GifFrameSpec frame;
  frame.x = x;
  frame.y = y;
  frame.width = width;
  frame.height = height;
  // The size is multiplied as size_t so width times height cannot overflow int; a 3 x 2 frame gets
  // six copies of `index`.
  frame.indices.assign(std::size_t(width) * std::size_t(height), index);
  return frame;
}

namespace {

// giflib calls this for every chunk it writes. UserData is the vector passed to EGifOpen, and
// returning the full length tells giflib the whole write succeeded.
int WriteToBytes(GifFileType* file, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapDeleter>;

ColorMap MakeMap(const std::vector<GifColorType>& colors) {
  // An empty list gives a null map, so the descriptor carries no colour table; for a frame, that
  // leaves the global map in force.
  if (colors.empty()) return nullptr;
  return ColorMap(GifMakeMapObject(int(colors.size()), colors.data()));
}

std::vector<int> RowsInFileOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // Interlaced rows are stored in four passes: every 8th row from 0, every 8th from 4, every 4th
  // from 2, then every 2nd from 1. For a height of 5 the order is 0, 4, 2, 1, 3.
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const GifSpec& spec) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, WriteToBytes, &error);
  EXPECT_NE(file, nullptr);
  // true selects GIF89, the version that has graphics control extensions.
  EGifSetGifVersion(file, true);
  ColorMap global = MakeMap(spec.globalColors);
  // The colour resolution is 8 bits and the background index is 0.
  EXPECT_EQ(EGifPutScreenDesc(file, spec.width, spec.height, 8, 0, global.get()), GIF_OK);
  for (const GifFrameSpec& frame : spec.frames) {
    GraphicsControlBlock control{frame.disposal, false, frame.delayCs, frame.transparent};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), extension), GIF_OK);
    ColorMap local = MakeMap(frame.localColors);
    EXPECT_EQ(EGifPutImageDesc(file, frame.x, frame.y, frame.width, frame.height, frame.interlaced,
                               local.get()),
              GIF_OK);
    // Row y is copied from indices starting at y * width, so the spec stays top row first even
    // when the file order differs.
    for (int y : RowsInFileOrder(frame.height, frame.interlaced)) {
      std::vector<GifPixelType> row(frame.indices.begin() + std::ptrdiff_t(y) * frame.width,
                                    frame.indices.begin() + std::ptrdiff_t(y + 1) * frame.width);
      EXPECT_EQ(EGifPutLine(file, row.data(), frame.width), GIF_OK);
    }
    // giflib 5.2 keeps a copy of the local colour map that its close does not free.
    GifFreeMapObject(file->Image.ColorMap);
    // Clearing the pointer after the free means nothing later in the encoder sees the freed map.
    file->Image.ColorMap = nullptr;
  }
  EXPECT_EQ(EGifCloseFile(file, &error), GIF_OK);
  return out;
}

}  // namespace vexlor::testing
