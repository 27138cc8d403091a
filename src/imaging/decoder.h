#pragma once
// The small interface every image decoder implements.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "imaging/image.h"

namespace vexlor {

using ByteSpan = std::span<const std::uint8_t>;

class DecodeProgress;

// What a decode straight into the smart-shrunk image is asked for.
struct ShrinkRequest {
  // The size to shrink an image of the given size to, or none to leave it as it is.
  std::function<std::optional<std::pair<int, int>>(int width, int height)> sizeFor;
  // True once the result is no longer wanted; may be empty.
  std::function<bool()> stopRequested;
};

// What a decode of the image itself at a reduced scale is asked for: the image the codec can
// make for less than a whole decode (a JPEG's DCT scaling), never a thumbnail the file carries.
struct ReduceRequest {
  // For an image of the given full size: the size the result must cover (at least as wide and
  // as high) and the size it must stay below on both sides to be worth making; none to leave
  // the image undecoded.
  struct Bounds {
    std::pair<int, int> cover;
    std::pair<int, int> below;
  };
  std::function<std::optional<Bounds>(int width, int height)> boundsFor;
  // True once the result is no longer wanted; may be empty.
  std::function<bool()> stopRequested;
};

struct ShrunkImage {
  Image image;
  int fullWidth = 0;
  int fullHeight = 0;
};

// A decoder first says whether the bytes are its format at all ("not mine, try the next one"),
// then decodes them; a recognised file that is broken gives none and ends the search.
struct ImageDecoder {
  const char* name;
  bool (*recognises)(ByteSpan data);
  std::optional<Image> (*decode)(ByteSpan data);
  // Set by decoders that can report their progress while they decode (see DecodeProgress).
  std::optional<Image> (*decodeReporting)(ByteSpan data, DecodeProgress& progress) = nullptr;
  // Set by decoders whose rows come top to bottom: the image decoded straight into its shrunk
  // copy, which equals ResizedCopy of what `decode` gives, without the full-size image ever
  // being held. None when the request leaves the image as it is, when it was stopped, and
  // whenever the file is not one this path takes (the caller then decodes it whole).
  std::optional<ShrunkImage> (*decodeShrunk)(ByteSpan data, const ShrinkRequest& request) = nullptr;
  // Set by decoders whose headers say the size of the image: what a successful decode gives,
  // read without decoding (so that a container's tallest entry and a decode's cost are known
  // before any pixel is made). None when the headers do not say it; a decode then fails.
  std::optional<std::pair<int, int>> (*declaredSize)(ByteSpan data) = nullptr;
  // Set by decoders that can decode the image at a reduced scale cheaply: the image at the
  // smallest such scale that covers what the request asks, with the full size it was reduced
  // from. None when no reduced scale both covers and stays below the request's bounds, when it
  // was stopped, and when the data does not decode.
  std::optional<ShrunkImage> (*decodeReduced)(ByteSpan data,
                                              const ReduceRequest& request) = nullptr;
};

}  // namespace vexlor
