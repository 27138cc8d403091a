#pragma once
// The decoder-table entry of a format read through its own library (WebP, AVIF, HEIF, JPEG XL):
// one decode function serves the plain and the reporting entry points, memory running out is
// a failed decode, and the file's depth is the depth the image is held at.

#include <new>
#include <optional>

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

template <LibraryDecode Decode>
constexpr ImageDecoder MakeLibraryDecoder(const char* name, bool (*recognises)(ByteSpan)) {
  return ImageDecoder{name, recognises,
                      [](ByteSpan data) { return GuardedDecode<Decode>(data, nullptr); },
                      [](ByteSpan data, DecodeProgress& progress) {
                        return GuardedDecode<Decode>(data, &progress);
                      }};
}

}  // namespace vexlor
