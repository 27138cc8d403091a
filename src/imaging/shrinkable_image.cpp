#include "imaging/shrinkable_image.h"

#include "imaging/decoders/decoder_chain.h"
#include "imaging/decoders/decoders.h"
#include "imaging/icns_reader.h"

namespace vexlor {

namespace {

std::optional<ShrinkableImage> Shrinkable(ByteSpan data) {
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr || decoder->decodeShrunk == nullptr) return std::nullopt;
  return ShrinkableImage{decoder, data};
}

}  // namespace

std::optional<ShrinkableImage> FindShrinkableImage(ByteSpan file) {
  const ImageDecoder* decoder = RecogniseImage(file);
  // An icon file the general loader takes shows its chosen entry; flattening the icon object
  // keeps a PNG entry's pixels as the PNG decoder makes them.
  if (decoder == &kSystemIconDecoder) {
    const std::optional<ByteSpan> png = IcoPngEntry(file);
    return png ? Shrinkable(*png) : std::nullopt;
  }
  if (decoder != nullptr) return Shrinkable(file);
  // No general decoder takes an ICNS file; the icon readers show its tallest element.
  if (!StartsLikeIcns(file)) return std::nullopt;
  const std::optional<ByteSpan> payload = TallestIcnsPayload(file);
  return payload ? Shrinkable(*payload) : std::nullopt;
}

}  // namespace vexlor
