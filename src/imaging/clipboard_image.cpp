/*
 * Picks the clipboard offer to paste and decodes it: the first offered type that is accepted wins,
 * its bytes go through the decoder chain, and the result's alpha is settled by whether the image
 * holds alpha.
 */
#include "imaging/clipboard_image.h"

#include <algorithm>

#include "imaging/decoders/decoder_chain.h"
#include "text/ascii.h"

namespace vexlor {

bool IsClipboardImageType(std::string_view mediaType) {
  for (std::string_view ours : {"image/png", "image/jpeg", "image/bmp", "image/x-bmp"}) {
    if (EqualsIgnoringAsciiCase(mediaType, ours)) return true;
  }
  return false;
}

std::optional<std::size_t> FirstClipboardImageType(const std::vector<std::string>& offered) {
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (IsClipboardImageType(offered[i])) return i;
  }
  return std::nullopt;
}

int ClipboardImageDepth(const Image& image) { return image.HasAlpha() ? 32 : 24; }

void SettleClipboardAlpha(Image& image) {
  if (ClipboardImageDepth(image) == 32) {
    Pixel* pixels = image.Pixels();
    Pixel* end = pixels + image.PixelCount();
    // Alpha that is zero in every pixel would paste fully transparent; ORing in the top byte makes
    // each pixel opaque and keeps its colour.
    if (std::all_of(pixels, end, [](Pixel p) { return PixelAlpha(p) == 0; })) {
      for (Pixel* p = pixels; p != end; ++p) *p |= 0xFF000000u;
    }
  } else {
    image.SetDepth(24);
  }
}

std::optional<Image> DecodeClipboardImage(ByteSpan bytes) {
  // Size is checked before decoding, so an offer over 256 MiB never reaches a decoder.
  if (bytes.empty() || bytes.size() > kMaxClipboardBytes) return std::nullopt;
  std::optional<Image> image = DecodeImageMemory(bytes);
  if (!image || image->IsEmpty()) return std::nullopt;
  SettleClipboardAlpha(*image);
  return image;
}

}  // namespace vexlor
