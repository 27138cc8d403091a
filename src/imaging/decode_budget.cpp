/*
 * Checks the pixel memory a decode would make against a budget, using the size the file's headers
 * declare, before any decoding starts.
 */
#include "imaging/decode_budget.h"

#include "imaging/decoders/decoder_chain.h"

namespace vexlor {

std::uint64_t PixelBytes(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  // Example: 1000 by 1000 gives 1,000,000 times sizeof(Pixel) bytes.
  return std::uint64_t(width) * std::uint64_t(height) * sizeof(Pixel);
}

bool WholeDecodeFits(ByteSpan data, std::uint64_t budget) {
  const ImageDecoder* decoder = RecogniseImage(data);
  // Unrecognised data, or a decoder that declares no size, counts as fitting.
  if (decoder == nullptr || decoder->declaredSize == nullptr) return true;
  const std::optional<std::pair<int, int>> size = decoder->declaredSize(data);
  return !size || PixelBytes(size->first, size->second) <= budget;
}

}  // namespace vexlor
