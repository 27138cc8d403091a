// Smooth resizing at the size smart shrink produces for a large photo (6000 x 4000 to
// 3840 x 2560), ours against QImage's smooth scaling on the same pixels; and the largest
// deviation from mid-grey each leaves when fine black and white stripes are shrunk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/image.h"
#include "imaging/resample.h"

#ifdef QT_GUI_LIB
#include <QImage>
#endif

namespace vexlor {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kShrunkWidth = 3840;
constexpr int kShrunkHeight = 2560;

// Smooth gradients with sensor-like noise on top.
const Image& Photo() {
  static const Image photo = [] {
    // Dereferences the result without a check, assuming creation succeeds.
    Image image = *Image::CreateUninitialised(kPhotoWidth, kPhotoHeight, 24);
    // Fixed seed, with three draws per pixel in row order, so the photo is identical on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < kPhotoHeight; ++y) {
      Pixel* row = image.Row(y);
      for (int x = 0; x < kPhotoWidth; ++x) {
        const double fx = double(x) / kPhotoWidth;
        const double fy = double(y) / kPhotoHeight;
        const auto channel = [&](double v) {
          // For example, v = 0.5 gives 127 plus noise in -12..12, clamped to 0..255.
          return unsigned(std::clamp(int(v * 255.0) + noise(random), 0, 255));
        };
        row[x] = MakePixel(channel(0.5 + 0.4 * std::sin(6 * fx + 2 * fy)), channel(fx * fy),
                           channel(0.5 + 0.5 * std::cos(9 * fy)));
      }
    }
    return image;
  }();
  return photo;
}

// Vertical stripes, one pixel wide, alternately black and white.
std::vector<Pixel> Stripes(int width, int height) {
  std::vector<Pixel> pixels(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[std::size_t(y) * width + x] = x % 2 ? MakePixel(255, 255, 255) : MakePixel(0, 0, 0);
  return pixels;
}

// In levels from 127.5, the exact mean of black and white.
double MaxDeviationFromGrey(const Pixel* pixels, std::size_t count) {
  // Kept doubled so it stays an integer: red 128 gives |256 - 255| = 1, reported as 0.5.
  int twice = 0;
  for (std::size_t i = 0; i < count; ++i)
    twice = std::max(twice, std::abs(2 * int(PixelRed(pixels[i])) - 255));
  return twice / 2.0;
}

void BM_ResizeImage(benchmark::State& state) {
  for (auto _ : state) {
    // The copy is made outside the timed region, so each iteration resizes a fresh full-size
    // photo.
    state.PauseTiming();
    Image image = *Photo().Copy();
    state.ResumeTiming();
    if (!ResizeImage(image, kShrunkWidth, kShrunkHeight)) state.SkipWithError("resize failed");
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(BM_ResizeImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_StripeDeviation(benchmark::State& state) {
  const int from = int(state.range(0));
  const int to = int(state.range(1));
  constexpr int kHeight = 16;
  // Black and white have equal channels, so measuring red alone covers all three.
  const std::vector<Pixel> stripes = Stripes(from, kHeight);
  std::vector<Pixel> out(std::size_t(to) * kHeight);
  for (auto _ : state)
    ResamplePixels(stripes.data(), from, kHeight, out.data(), to, kHeight, false);
  // Measured on the output of the last iteration.
  state.counters["max_dev"] = MaxDeviationFromGrey(out.data(), out.size());
}
// Pairs of source and target widths: 1000 to 333 and 6000 to 3840.
BENCHMARK(BM_StripeDeviation)->Args({1000, 333})->Args({6000, 3840});

#ifdef QT_GUI_LIB

// QImage uses the vector's memory without copying it, so the vector must outlive the QImage and
// hold 4-byte pixels; the stride is width * 4.
QImage WrapCopy(std::vector<Pixel>& copy, int width, int height) {
  return QImage(reinterpret_cast<uchar*>(copy.data()), width, height, width * 4,
                QImage::Format_RGB32);
}

void BM_QtSmoothScale(benchmark::State& state) {
  const Image& photo = Photo();
  // A mutable copy, because the QImage wrapper takes a non-const pointer.
  std::vector<Pixel> copy(photo.Pixels(), photo.Pixels() + photo.PixelCount());
  const QImage source = WrapCopy(copy, photo.Width(), photo.Height());
  for (auto _ : state) {
    QImage scaled =
        source.scaled(kShrunkWidth, kShrunkHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
}
BENCHMARK(BM_QtSmoothScale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_QtStripeDeviation(benchmark::State& state) {
  const int from = int(state.range(0));
  const int to = int(state.range(1));
  constexpr int kHeight = 16;
  std::vector<Pixel> stripes = Stripes(from, kHeight);
  const QImage source = WrapCopy(stripes, from, kHeight);
  QImage scaled;
  for (auto _ : state)
    scaled = source.scaled(to, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<Pixel> out(std::size_t(to) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(out.data() + std::size_t(y) * to, scaled.constScanLine(y), std::size_t(to) * 4);
  state.counters["max_dev"] = MaxDeviationFromGrey(out.data(), out.size());
}
BENCHMARK(BM_QtStripeDeviation)->Args({1000, 333})->Args({6000, 3840});

#endif

}  // namespace
}  // namespace vexlor
