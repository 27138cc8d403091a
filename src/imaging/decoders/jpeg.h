#pragma once
// The JPEG decoder's entry points besides kJpegDecoder.

#include <optional>

#include "imaging/decode_progress.h"
#include "imaging/decoder.h"

namespace vexlor {

// The whole image, reported to `progress` as the rows are decoded; stops early when
// `progress` asks to.
std::optional<Image> DecodeJpegReporting(ByteSpan data, DecodeProgress& progress);

// A JPEG decoded straight into its smoothly resampled copy, without the full-size image ever
// being made (see ImageDecoder::decodeShrunk). None when the data is not a JPEG that decodes,
// or when the request leaves it as it is.
std::optional<ShrunkImage> DecodeJpegShrunk(ByteSpan data, const ShrinkRequest& request);

}  // namespace vexlor
