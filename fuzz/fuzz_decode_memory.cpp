// Every decoder of the general loader, on arbitrary bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/image.h"
#include "imaging/general_loader.h"

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = vexlor::DecodeImageMemory(vexlor::ByteSpan(data, size));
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
