#pragma once
// Where in a file's bytes an image that a shrunk decode can read lies: the file itself, or the
// image file an icon file holds (the PNG entry of an ICO, the tallest compressed element of an
// ICNS), so that a PNG costs the same wherever it sits.

#include <optional>

#include "imaging/decoder.h"

namespace vexlor {

struct ShrinkableImage {
  const ImageDecoder* decoder;  // has decodeShrunk
  ByteSpan data;                // the file, or a part of it
};

// The image the loading pipeline would show from `file` when its decoder has a shrunk path;
// none otherwise (the pipeline then decodes the file whole).
std::optional<ShrinkableImage> FindShrinkableImage(ByteSpan file);

}  // namespace vexlor
