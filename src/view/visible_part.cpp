#include "view/visible_part.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// ToByte of four floats at once, the same bytes: NaN and below 0 give 0, 255 and above 255.
__m128i ToBytes(__m128 v) {
  // maxps gives its second operand when the first is NaN.
  const __m128 clamped = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  return _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
}

// The four 32-bit lanes' low bytes, lane 0 in the lowest byte.
Pixel PackLanes(__m128i lanes) {
  const __m128i words = _mm_packs_epi32(lanes, lanes);
  return Pixel(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// One output pixel from the horizontal taps over `acc`, four floats a source column; each
// lane is summed in the same order as one channel of the scalar loop, so the bytes are equal.
template <bool alpha>
Pixel HorizontalPixel(const float* hw, int taps, const float* acc) {
  __m128 sum = _mm_setzero_ps();
  for (int t = 0; t < taps; ++t, acc += 4) {
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(hw[t]), _mm_loadu_ps(acc)));
  }
  if constexpr (!alpha) {
    // Blue, green, red in memory order already.
    return PackLanes(ToBytes(sum)) | 0xFF000000u;
  } else {
    // Red, green, blue, alpha; premultiplied, so no colour exceeds alpha.
    const __m128i bytes = ToBytes(_mm_mul_ps(sum, _mm_set_ps(255.0f, 1.0f, 1.0f, 1.0f)));
    const __m128i capped = _mm_min_epi16(bytes, _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 3, 3, 3)));
    return PackLanes(_mm_shuffle_epi32(capped, _MM_SHUFFLE(3, 0, 1, 2)));
  }
}
#else
std::uint32_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return std::uint32_t(v + 0.5f);
}

template <bool alpha>
Pixel HorizontalPixel(const float* hw, int taps, const float* acc) {
  float sum[4] = {};
  for (int t = 0; t < taps; ++t, acc += 4) {
    for (int c = 0; c < 4; ++c) sum[c] += hw[t] * acc[c];
  }
  if constexpr (!alpha) return MakePixel(ToByte(sum[2]), ToByte(sum[1]), ToByte(sum[0]));
  // Premultiplied: no colour channel may exceed alpha.
  const std::uint32_t alphaByte = ToByte(sum[3] * 255.0f);
  return MakePixel(std::min(ToByte(sum[0]), alphaByte), std::min(ToByte(sum[1]), alphaByte),
                   std::min(ToByte(sum[2]), alphaByte), alphaByte);
}
#endif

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
  for (std::size_t x = 0; x < across.first.size(); ++x) {
    out[x] = HorizontalPixel<alpha>(&across.weights[across.offset[x]], across.count[x],
                                    &line[std::size_t(across.first[x] - across.lowest) * 4]);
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

VisiblePartCache::~VisiblePartCache() {
  if (ahead_.joinable()) ahead_.join();
}

VisiblePartCache::Key VisiblePartCache::KeyOf(const Image& image, const DrawPlan& plan) {
  return Key{&image,
             image.Pixels(),
             image.Width(),
             image.Height(),
             image.SelectedFrame(),
             plan.scaledWidth,
             plan.scaledHeight,
             VisibleScaledRect(plan)};
}

const std::vector<Pixel>* VisiblePartCache::Render(const Image& image, const DrawPlan& plan) {
  Settle();
  if (!plan.drawImage) return nullptr;
  const Key key = KeyOf(image, plan);
  if (valid_ && key == key_) return &pixels_;
  valid_ = ResampleScaledPart(image, plan.scaledWidth, plan.scaledHeight, key.part, pixels_);
  key_ = key;
  return valid_ ? &pixels_ : nullptr;
}

void VisiblePartCache::Clear() {
  Settle();
  valid_ = false;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

void VisiblePartCache::RenderAhead(const Image& image, const DrawPlan& plan) {
  Settle();
  if (!plan.drawImage) return;
  aheadKey_ = KeyOf(image, plan);
  if (valid_ && aheadKey_ == key_) return;
  try {
    ahead_ = std::thread([this, &image] {
      const ScaledRect& part = aheadKey_.part;
      aheadValid_ = ResampleScaledPart(image, aheadKey_.scaledWidth, aheadKey_.scaledHeight, part,
                                       aheadPixels_);
    });
  } catch (const std::system_error&) {
    // No thread: the paint makes the part.
  }
}

void VisiblePartCache::Settle() {
  if (!ahead_.joinable()) return;
  ahead_.join();
  if (!aheadValid_) return;
  aheadValid_ = false;
  key_ = aheadKey_;
  valid_ = true;
  pixels_.swap(aheadPixels_);
  aheadPixels_.clear();
  aheadPixels_.shrink_to_fit();
}

}  // namespace vexlor
