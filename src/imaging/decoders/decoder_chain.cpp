/*
 * Holds the fixed list of decoders and picks, for given bytes, the first one whose recognises test
 * accepts them. DecodeImageMemory uses the reporting entry when a progress sink is given and the
 * decoder has one. Otherwise it uses the plain decode.
 */
#include "imaging/decoders/decoder_chain.h"

#include "imaging/decoders/decoders.h"

namespace vexlor {

namespace {

// Order matters: when two decoders recognise the same data, the earlier one wins.
const ImageDecoder* const kDecoderChain[] = {
    &kSystemIconDecoder, &kBmpDecoder,  &kPngDecoder,  &kJpeg2000Decoder,
    &kGifDecoder,        &kJpegDecoder, &kTiffDecoder, &kWebpDecoder,
    &kAvifDecoder,       &kHeifDecoder, &kJxlDecoder,
};

}  // namespace

const ImageDecoder* RecogniseImage(ByteSpan data) {
  // Empty data is never offered to any decoder.
  if (data.empty()) return nullptr;
  for (const ImageDecoder* decoder : kDecoderChain) {
    if (decoder->recognises(data)) return decoder;
  }
  return nullptr;
}

std::optional<Image> DecodeImageMemory(ByteSpan data, DecodeProgress* progress) {
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr) return std::nullopt;
  if (progress != nullptr && decoder->decodeReporting != nullptr) {
    return decoder->decodeReporting(data, *progress);
  }
  return decoder->decode(data);
}

}  // namespace vexlor
