// The GIF decoder on arbitrary bytes: every frame composited in turn, then frame 0 again, so
// that stepping, disposal and the replay from the start all run.

#include <cstddef>
#include <cstdint>

#include "imaging/decoders/decoders.h"

namespace {

// The decoder accepts a logical screen up to the program's image size limit, which a few
// header bytes can ask for; filling such a canvas under the sanitizers takes seconds and
// finds nothing, so the fuzzer stays below this size.
constexpr std::uint64_t kMaxScreenPixels = std::uint64_t(1) << 22;

std::uint64_t ScreenPixels(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const unsigned width = data[6] | (data[7] << 8);
  const unsigned height = data[8] | (data[9] << 8);
  return std::uint64_t(width) * height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vexlor::ByteSpan bytes(data, size);
  if (!vexlor::kGifDecoder.recognises(bytes) || ScreenPixels(data, size) > kMaxScreenPixels)
    return 0;
  auto image = vexlor::kGifDecoder.decode(bytes);
  if (!image) return 0;
  for (int k = 1; k < image->FrameCount(); ++k) {
    if (!image->SelectFrame(k)) __builtin_trap();
  }
  if (!image->SelectFrame(0)) __builtin_trap();
  volatile vexlor::Pixel sink = image->Pixels()[0] ^ image->Pixels()[image->PixelCount() - 1];
  (void)sink;
  return 0;
}
