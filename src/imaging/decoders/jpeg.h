#pragma once
// The JPEG decoder's entry points besides kJpegDecoder.

#include <functional>
#include <optional>
#include <utility>

#include "imaging/decode_progress.h"
#include "imaging/decoder.h"

namespace vexlor {

// The whole image, reported to `progress` as the rows are decoded; stops early when
// `progress` asks to.
std::optional<Image> DecodeJpegReporting(ByteSpan data, DecodeProgress& progress);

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
