// Every decoder of the general loader, on arbitrary bytes; those that can decode straight into
// a shrunk image do that too, and must agree with the whole decode on the size they read; those
// that declare a size from the headers must declare the size every successful decode gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "decoder_fuzzing.h"
#include "imaging/general_loader.h"
#include "imaging/image.h"

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vexlor::ByteSpan bytes(data, size);
  auto image = vexlor::DecodeImageMemory(bytes);
  if (const vexlor::ImageDecoder* decoder = vexlor::RecogniseImage(bytes)) {
    vexlor::fuzzing::CheckShrunkDecode(*decoder, bytes, image);
    vexlor::fuzzing::CheckDeclaredSize(*decoder, bytes, image);
  }
  if (!image || image->IsEmpty()) return 0;
  // Read the corners, so that a decoder that leaves pixels out of bounds shows up, and step
  // through the first frames of an animation, which are composited on demand.
  volatile vexlor::Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
  (void)sink;
  const int frames = std::min(image->FrameCount(), 8);
  for (int i = 1; i < frames; ++i) image->SelectFrame(i);
  if (frames > 1) image->SelectFrame(0);
  return 0;
}
