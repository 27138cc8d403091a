#pragma once
// The decoders of the general loader, one file each.

#include <functional>
#include <optional>
#include <utility>

#include "imaging/decoder.h"

namespace vexlor {

// Icon files through our stand-in for the system's icon support: gives an icon object (no
// drawing surface) for the best entry of the first entry's size.
extern const ImageDecoder kSystemIconDecoder;
extern const ImageDecoder kBmpDecoder;
extern const ImageDecoder kPngDecoder;
extern const ImageDecoder kJpeg2000Decoder;
extern const ImageDecoder kGifDecoder;
extern const ImageDecoder kJpegDecoder;
extern const ImageDecoder kTiffDecoder;

// A JPEG decoded straight into its smoothly resampled copy, without the full-size image ever
// being made: the rows pass through a buffer of a few rows on their way to the resampler. The
// copy equals ResizedCopy of what kJpegDecoder gives.
struct ShrunkJpeg {
  Image image;
  int fullWidth = 0;
  int fullHeight = 0;
};
// The size to shrink an image of the given size to, or none to leave it.
using JpegShrinkSize = std::function<std::optional<std::pair<int, int>>(int width, int height)>;
// None when the data is not a JPEG that decodes, or when `size_for` leaves it as it is.
std::optional<ShrunkJpeg> DecodeJpegShrunk(ByteSpan data, const JpegShrinkSize& size_for);

}  // namespace vexlor
