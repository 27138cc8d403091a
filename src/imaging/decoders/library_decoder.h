#pragma once
// The decoder-table entry of a format read through its own library (WebP, AVIF, HEIF, JPEG XL):
// one decode function serves the plain and the reporting entry points, memory running out is
// a failed decode, and the file's depth is the depth the image is held at. Each format says the
// size its headers declare (see ImageDecoder::declaredSize) and may add a decode straight into
// the shrunk size (see ImageDecoder::decodeShrunk).

#include <new>
#include <optional>
#include <utility>

#include "imaging/decode_progress.h"
#include "imaging/decoder.h"

namespace vexlor {

// Decodes the data; `progress` may be null. May throw std::bad_alloc.
using LibraryDecode = std::optional<Image> (*)(ByteSpan data, DecodeProgress* progress);

template <LibraryDecode Decode>
std::optional<Image> GuardedDecode(ByteSpan data, DecodeProgress* progress) {
  try {
    std::optional<Image> image = Decode(data, progress);
    if (image) image->SetSourceDepth(image->Depth());
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Decodes the data straight into the shrunk size the request asks for. May throw std::bad_alloc.
using LibraryShrunkDecode = std::optional<ShrunkImage> (*)(ByteSpan data,
                                                           const ShrinkRequest& request);

template <LibraryShrunkDecode DecodeShrunk>
std::optional<ShrunkImage> GuardedShrunkDecode(ByteSpan data, const ShrinkRequest& request) {
  try {
    return DecodeShrunk(data, request);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The size the file's headers declare, read without decoding; none when they do not say it.
using LibraryDeclaredSize = std::optional<std::pair<int, int>> (*)(ByteSpan data);

template <LibraryDecode Decode, LibraryDeclaredSize DeclaredSize,
          LibraryShrunkDecode DecodeShrunk = nullptr>
constexpr ImageDecoder MakeLibraryDecoder(const char* name, bool (*recognises)(ByteSpan)) {
  ImageDecoder decoder{name, recognises,
                       [](ByteSpan data) { return GuardedDecode<Decode>(data, nullptr); },
                       [](ByteSpan data, DecodeProgress& progress) {
                         return GuardedDecode<Decode>(data, &progress);
                       }};
  decoder.declaredSize = DeclaredSize;
  if constexpr (DecodeShrunk != nullptr) decoder.decodeShrunk = GuardedShrunkDecode<DecodeShrunk>;
  return decoder;
}

}  // namespace vexlor
