#pragma once
// One decoder on arbitrary bytes: the image and its corners, then the first frames of an
// animation in order and frame 0 again, so that stepping on and starting again both run; a
// decoder that can decode straight into a shrunk image does that too, and one that declares a
// size from the headers must declare the size the decode gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "imaging/decoder.h"

namespace vexlor::fuzzing {

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
inline void LowerSizeLimit() { LowerMaxImagePixels(std::uint64_t(1) << 22); }

// A shrunk decode that succeeds reads the size the whole decode gives, which must succeed too.
inline void CheckShrunkDecode(const ImageDecoder& decoder, ByteSpan bytes,
                              const std::optional<Image>& whole) {
  if (decoder.decodeShrunk == nullptr) return;
  const ShrinkRequest third{
      [](int width, int height) {
        return std::optional(std::make_pair(std::max(1, width / 3), std::max(1, height / 3)));
      },
      {}};
  const std::optional<ShrunkImage> shrunk = decoder.decodeShrunk(bytes, third);
  if (shrunk &&
      (!whole || shrunk->fullWidth != whole->Width() || shrunk->fullHeight != whole->Height())) {
    __builtin_trap();
  }
}

// A successful decode gives what the headers declared; without a declared size none succeeds.
inline void CheckDeclaredSize(const ImageDecoder& decoder, ByteSpan bytes,
                              const std::optional<Image>& whole) {
  if (decoder.declaredSize == nullptr || !whole) return;
  const std::optional<std::pair<int, int>> declared = decoder.declaredSize(bytes);
  if (!declared || declared->first != whole->Width() || declared->second != whole->Height()) {
    __builtin_trap();
  }
}

inline void DecodeAndStep(const ImageDecoder& decoder, const std::uint8_t* data, std::size_t size) {
  const ByteSpan bytes(data, size);
  if (!decoder.recognises(bytes)) return;
  auto image = decoder.decode(bytes);
  CheckShrunkDecode(decoder, bytes, image);
  CheckDeclaredSize(decoder, bytes, image);
  if (!image || image->IsEmpty()) return;
  volatile Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
  (void)sink;
  const int frames = std::min(image->FrameCount(), 8);
  for (int i = 1; i < frames; ++i) image->SelectFrame(i);
  if (frames > 1) image->SelectFrame(0);
}

}  // namespace vexlor::fuzzing

// The two entry points of a fuzz target for one decoder.
#define VEXLOR_DECODER_FUZZ_TARGET(decoder)                                           \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                                \
    vexlor::fuzzing::LowerSizeLimit();                                                \
    return 0;                                                                         \
  }                                                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    vexlor::fuzzing::DecodeAndStep(decoder, data, size);                              \
    return 0;                                                                         \
  }
