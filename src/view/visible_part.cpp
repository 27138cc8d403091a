#include "view/visible_part.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>

#include "imaging/axis_filter.h"
#include "platform/memory_hints.h"

namespace vexlor {

namespace {

// The filter of one axis for a run of output indices: output k reads source indices
// first[k] .. first[k] + count[k] - 1 with weights[offset[k] ...].
struct AxisTaps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<std::size_t> offset;
  std::vector<float> weights;
  int lowest = 0;   // smallest source index read
  int highest = 0;  // largest source index read
};

// Taps for outputs start .. start + length - 1 of an axis of n source pixels shown as m.
AxisTaps MakeAxisTaps(int n, int m, int start, int length) {
  AxisFilter filter = MakeAxisFilter(n, m, start, length);
  AxisTaps taps{std::move(filter.first),
                std::move(filter.count),
                std::move(filter.offset),
                std::vector<float>(filter.weights.begin(), filter.weights.end()),
                0,
                0};
  taps.lowest = taps.first.front();
  taps.highest = taps.first.front();
  for (std::size_t k = 0; k < taps.first.size(); ++k) {
    taps.lowest = std::min(taps.lowest, taps.first[k]);
    taps.highest = std::max(taps.highest, taps.first[k] + taps.count[k] - 1);
  }
  return taps;
}

std::uint32_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return std::uint32_t(v + 0.5f);
}

// Adds `columns` source pixels weighted by `w` to `acc` (or, for the first row, sets `acc` to
// them), four floats a pixel. Opaque pixels give their bytes in memory order (blue, green, red,
// alpha): plain loops the compiler makes wide. With alpha, each colour is weighted by its
// pixel's alpha: red, green, blue, weight.
template <bool alpha>
void AddWeightedRow(const Pixel* src, int columns, float w, bool first, float* acc) {
  if constexpr (!alpha) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(src);
    if (first) {
      for (int i = 0; i < columns * 4; ++i) acc[i] = w * float(bytes[i]);
    } else {
      for (int i = 0; i < columns * 4; ++i) acc[i] += w * float(bytes[i]);
    }
  } else {
    if (first) std::fill_n(acc, std::size_t(columns) * 4, 0.0f);
    for (int x = 0; x < columns; ++x, acc += 4) {
      const Pixel p = src[x];
      const float wa = w * float(PixelAlpha(p)) * (1.0f / 255.0f);
      acc[0] += wa * float(PixelRed(p));
      acc[1] += wa * float(PixelGreen(p));
      acc[2] += wa * float(PixelBlue(p));
      acc[3] += wa;
    }
  }
}

// One output row: the vertical taps combine source rows into `line` (premultiplied floats over
// the source columns the horizontal taps read), then the horizontal taps fill `out`.
template <bool alpha>
void ResampleRow(const Image& image, const AxisTaps& across, const AxisTaps& down, int k,
                 std::vector<float>& line, Pixel* out) {
  const int columns = across.highest - across.lowest + 1;
  const float* weights = &down.weights[down.offset[std::size_t(k)]];
  for (int r = 0; r < down.count[std::size_t(k)]; ++r) {
    const Pixel* src = image.Row(down.first[std::size_t(k)] + r) + across.lowest;
    AddWeightedRow<alpha>(src, columns, weights[r], r == 0, line.data());
  }
  // Where AddWeightedRow put red and blue.
  constexpr int kRed = alpha ? 0 : 2;
  constexpr int kBlue = alpha ? 2 : 0;
  for (std::size_t x = 0; x < across.first.size(); ++x) {
    const float* hw = &across.weights[across.offset[x]];
    const float* acc = &line[std::size_t(across.first[x] - across.lowest) * 4];
    float sum[4] = {};
    for (int t = 0; t < across.count[x]; ++t, acc += 4) {
      for (int c = 0; c < 4; ++c) sum[c] += hw[t] * acc[c];
    }
    const float r = sum[kRed], g = sum[1], b = sum[kBlue], a = sum[3];
    if constexpr (!alpha) {
      out[x] = MakePixel(ToByte(r), ToByte(g), ToByte(b));
      continue;
    }
    // Premultiplied: no colour channel may exceed alpha.
    const std::uint32_t alphaByte = ToByte(a * 255.0f);
    out[x] = MakePixel(std::min(ToByte(r), alphaByte), std::min(ToByte(g), alphaByte),
                       std::min(ToByte(b), alphaByte), alphaByte);
  }
}

// Each row is made on its own, so two threads can share the rows of a big part; a small one is
// not worth starting a thread for.
bool WorthTwoThreads(const ScaledRect& part) {
  constexpr std::int64_t kTwoThreadPixels = std::int64_t(1) << 16;
  return std::int64_t(part.width) * part.height >= kTwoThreadPixels && part.height >= 2 &&
         std::thread::hardware_concurrency() >= 2;
}

}  // namespace

bool ResampleScaledPart(const Image& image, int scaledWidth, int scaledHeight, ScaledRect part,
                        std::vector<Pixel>& out) {
  if (image.IsEmpty() || scaledWidth < 1 || scaledHeight < 1 || part.width < 1 || part.height < 1 ||
      part.x < 0 || part.y < 0 || part.width > scaledWidth - part.x ||
      part.height > scaledHeight - part.y) {
    return false;
  }
  try {
    const AxisTaps across = MakeAxisTaps(image.Width(), scaledWidth, part.x, part.width);
    const AxisTaps down = MakeAxisTaps(image.Height(), scaledHeight, part.y, part.height);
    const std::size_t count = std::size_t(part.width) * std::size_t(part.height);
    if (out.capacity() < count) {
      // New memory is mapped in with one call rather than page by page as it is written.
      out.clear();
      out.reserve(count);
      PrefaultPages(out.data(), count * sizeof(Pixel));
    }
    out.resize(count);
    const std::size_t lineFloats = std::size_t(across.highest - across.lowest + 1) * 4;
    std::vector<float> lines[2] = {std::vector<float>(lineFloats), {}};
    const auto rows = [&](int k0, int k1, std::vector<float>& line) {
      for (int k = k0; k < k1; ++k) {
        Pixel* row = out.data() + std::size_t(k) * std::size_t(part.width);
        if (image.HasAlpha()) {
          ResampleRow<true>(image, across, down, k, line, row);
        } else {
          ResampleRow<false>(image, across, down, k, line, row);
        }
      }
    };
    if (!WorthTwoThreads(part)) {
      rows(0, part.height, lines[0]);
      return true;
    }
    lines[1].resize(lineFloats);
    const int middle = part.height / 2;
    std::thread helper;
    try {
      helper = std::thread([&] { rows(middle, part.height, lines[1]); });
    } catch (const std::system_error&) {
      // No thread to be had: this one makes both halves.
    }
    rows(0, middle, lines[0]);
    if (helper.joinable()) {
      helper.join();
    } else {
      rows(middle, part.height, lines[1]);
    }
    return true;
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
}

bool CoversPlan(const DrawPlan& plan, int width, int height) {
  return width >= plan.scaledWidth && height >= plan.scaledHeight;
}

ScaledRect VisibleScaledRect(const DrawPlan& plan) {
  return ScaledRect{plan.destination.x - plan.imageLeft, plan.destination.y - plan.imageTop,
                    plan.destination.width, plan.destination.height};
}

const std::vector<Pixel>* VisiblePartCache::Render(const Image& image, const DrawPlan& plan) {
  if (!plan.drawImage) return nullptr;
  const Key key{&image,
                image.Pixels(),
                image.Width(),
                image.Height(),
                image.SelectedFrame(),
                plan.scaledWidth,
                plan.scaledHeight,
                VisibleScaledRect(plan)};
  if (valid_ && key == key_) return &pixels_;
  valid_ = ResampleScaledPart(image, plan.scaledWidth, plan.scaledHeight, key.part, pixels_);
  key_ = key;
  return valid_ ? &pixels_ : nullptr;
}

void VisiblePartCache::Clear() {
  valid_ = false;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

}  // namespace vexlor
