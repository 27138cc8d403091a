#pragma once
// Reading GIF records through giflib from bytes in memory: a whole file for the pass that
// indexes its frames, or the file's header followed by one frame's records, so that a frame
// can be decoded again on its own whenever playback needs it.

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/decoders/gif_frames.h"

namespace vexlor::gif {

using Bytes = std::span<const std::uint8_t>;

// What giflib reads: `head`, then `body`. `position` counts the bytes read from both.
struct MemorySource {
  Bytes head;
  Bytes body;
  std::size_t position = 0;
};

struct GifCloser {
  void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Opens the stream and reads its header, screen descriptor and global colour map; null when
// they are broken. `source` must outlive the file.
GifFile OpenGif(MemorySource& source);

// After an image descriptor: decodes the image data, keeping the rows and columns of `clip`
// (within the frame's rectangle `rect`) as clip.width x clip.height indices, row by row. Rows
// the data does not reach are left at index 0; the result says whether all of `clip` was
// decoded. Stops as soon as every row of `clip` is there.
bool ReadClippedIndices(GifFileType* file, const Rect& rect, bool interlaced, const Rect& clip,
                        std::vector<std::uint8_t>& indices);

// After an image descriptor: passes over the image data without decoding it; false when the
// data is cut short.
bool SkipImageData(GifFileType* file);

// Frame `index` of `frames` decoded again from the file's bytes, clipped to the canvas.
std::vector<std::uint8_t> DecodeFrameIndices(const Frames& frames, int index);

}  // namespace vexlor::gif
