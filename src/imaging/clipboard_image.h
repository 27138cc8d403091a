#pragma once
// Images the clipboard offers as file bytes of a media type: which offer is read and how its
// bytes become the image pasted.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/decoder.h"
#include "imaging/image.h"

namespace vexlor {

// The most bytes of one clipboard offer that are read.
inline constexpr std::size_t kMaxClipboardBytes = std::size_t(256) << 20;

// The media types whose bytes our decoders read: "image/png", "image/jpeg", "image/bmp" (and
// the older "image/x-bmp" spelling), compared without regard to case.
bool IsClipboardImageType(std::string_view mediaType);

// The index of the first offered type that is an image type of ours, or none. Only the order
// of the offer decides, as with the first listed clipboard format.
std::optional<std::size_t> FirstClipboardImageType(const std::vector<std::string>& offered);

// 32 when the decoded image holds alpha, else 24.
int ClipboardImageDepth(const Image& image);

// The depth ClipboardImageDepth gives, applied to a decoded offer: at 24 bits every pixel is
// opaque; at 32 an image whose alpha is 0 everywhere becomes fully opaque.
void SettleClipboardAlpha(Image& image);

// Decodes an offer's bytes with the decoder chain at the depth ClipboardImageDepth gives: at
// 24 bits every pixel is opaque; at 32 an image whose alpha is 0 everywhere becomes fully
// opaque. None for empty, oversized or unrecognised bytes.
std::optional<Image> DecodeClipboardImage(ByteSpan bytes);

}  // namespace vexlor
