#pragma once
// Reading GIF records from bytes in memory: the whole file through giflib for the pass that
// indexes its frames, and one frame's data whenever playback needs its indices.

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

// After an image descriptor: passes over the image data without decoding it; false when the
// data is cut short.
bool SkipImageData(GifFileType* file);

// Frame `index` of `frames` decoded from the bytes of its file: its part on the canvas
// (Frames::ClippedRect).
Indices DecodeFrameIndices(Bytes file, const Frames& frames, int index);

}  // namespace vexlor::gif
