#pragma once
// The decoders of the decoder chain, one file each.

#include <optional>

#include "imaging/decoder.h"

namespace vexlor {

// Icon files through our stand-in for the system's icon support: gives an icon object (no
// drawing surface) for the best entry of the first entry's size.
extern const ImageDecoder kSystemIconDecoder;
// The PNG file of the entry kSystemIconDecoder shows, when that entry is one; the icon object
// it makes of it has the PNG's pixels.
std::optional<ByteSpan> IcoPngEntry(ByteSpan data);
extern const ImageDecoder kBmpDecoder;
extern const ImageDecoder kPngDecoder;
extern const ImageDecoder kJpeg2000Decoder;
extern const ImageDecoder kGifDecoder;
extern const ImageDecoder kJpegDecoder;
extern const ImageDecoder kTiffDecoder;
// Today's formats, each through its reference library.
extern const ImageDecoder kWebpDecoder;
extern const ImageDecoder kAvifDecoder;
extern const ImageDecoder kHeifDecoder;
extern const ImageDecoder kJxlDecoder;

}  // namespace vexlor
