// A 100-frame 500x500 animated GIF: decoding it, and playing every frame as the animation
// player does (frames composited on demand).

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdint>
#include <vector>

#include "imaging/decoders/decoders.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 500;
constexpr int kFrames = 100;

// Output callback for EGifOpen: appends to the Bytes held in UserData and reports every byte as
// written.
int WriteToBytes(GifFileType* file, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(file->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void PutControl(GifFileType* file, int disposal, int transparent) {
  // Fields in giflib's order: disposal, no user input, a delay of 4 hundredths of a second, and
  // the transparent index.
  GraphicsControlBlock control{disposal, false, 4, transparent};
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
}

// Frame 0 paints the canvas; every later frame paints a 160x120 rectangle that moves across
// it, with every kind of disposal and, on every third frame, transparent holes.
Bytes MakeAnimation() {
  Bytes out;
  int error = 0;
  // If opening fails, the bytes stay empty, decoding fails and the benchmarks skip with an error.
  GifFileType* file = EGifOpen(&out, WriteToBytes, &error);
  if (!file) return out;
  std::vector<GifColorType> colors(256);
  for (int i = 0; i < 256; ++i)
    colors[std::size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 5) & 0xFF)};
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  // Requests GIF89, which the graphics control extensions need.
  EGifSetGifVersion(file, true);
  EGifPutScreenDesc(file, kSide, kSide, 8, 0, map);
  std::vector<GifPixelType> row(kSide);
  for (int k = 0; k < kFrames; ++k) {
    const bool first = k == 0;
    const int width = first ? kSide : 160, height = first ? kSide : 120;
    // Positions wrap within the canvas: k = 1 gives left 37 % 340 = 37 and top 23 % 380 = 23.
    const int left = first ? 0 : (k * 37) % (kSide - width);
    const int top = first ? 0 : (k * 23) % (kSide - height);
    const int disposals[] = {DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS};
    // Frames 3, 6, 9 and so on get holes; with k % 3 == 0 their disposal is always DISPOSE_DO_NOT.
    const bool holes = k % 3 == 0 && !first;
    PutControl(file, first ? DISPOSE_DO_NOT : disposals[k % 3], holes ? 0 : NO_TRANSPARENT_COLOR);
    EGifPutImageDesc(file, left, top, width, height, false, nullptr);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        row[std::size_t(x)] =
            GifPixelType((holes && (x / 8 + y / 8) % 2) ? 0 : (x / 4 + y / 6 + k * 3) % 255 + 1);
      EGifPutLine(file, row.data(), width);
    }
  }
  // Closing writes the trailer; only after this is out a complete file.
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}

const Bytes& Animation() {
  // Encoded once and shared by all four benchmarks.
  static const Bytes bytes = MakeAnimation();
  return bytes;
}

void GifDecode100Frames(benchmark::State& state) {
  const Bytes& bytes = Animation();
  for (auto _ : state) {
    auto image = kGifDecoder.decode(bytes);
    // A decode that yields the wrong number of frames also counts as a failure.
    if (!image || image->FrameCount() != kFrames) return state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image->Pixels());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(GifDecode100Frames)->Unit(benchmark::kMillisecond);

void GifPlay100Frames(benchmark::State& state) {
  auto image = kGifDecoder.decode(Animation());
  if (!image) return state.SkipWithError("decode failed");
  for (auto _ : state) {
    // Forward order, one frame after another, as playback selects them.
    for (int k = 0; k < kFrames; ++k) image->SelectFrame(k);
    benchmark::DoNotOptimize(image->Pixels());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kFrames);
}
BENCHMARK(GifPlay100Frames)->Unit(benchmark::kMillisecond);

void GifDecodeAndPlay100Frames(benchmark::State& state) {
  const Bytes& bytes = Animation();
  for (auto _ : state) {
    auto image = kGifDecoder.decode(bytes);
    if (!image) return state.SkipWithError("decode failed");
    for (int k = 0; k < kFrames; ++k) image->SelectFrame(k);
    benchmark::DoNotOptimize(image->Pixels());
  }
}
BENCHMARK(GifDecodeAndPlay100Frames)->Unit(benchmark::kMillisecond);

// The worst case for on-demand compositing: jumping backwards, replaying from the start.
void GifSelectFramesBackwards(benchmark::State& state) {
  auto image = kGifDecoder.decode(Animation());
  if (!image) return state.SkipWithError("decode failed");
  for (auto _ : state) {
    // Selects 99, 89, ..., 9: ten selections, each going back from the one before.
    for (int k = kFrames - 1; k >= 0; k -= 10) image->SelectFrame(k);
    benchmark::DoNotOptimize(image->Pixels());
  }
  // Ten selections per iteration.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * (kFrames / 10));
}
BENCHMARK(GifSelectFramesBackwards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexlor
