#pragma once
// The resampler's fast path, for machines with SSE2: 16-bit fixed point, for axes shrunk by at
// most kMaxFixedRatio (beyond that the 14-bit weights get too coarse and the float path in
// resample.cpp takes over). Used by resample.cpp only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/axis_filter.h"
#include "imaging/pixel.h"
#include "imaging/resample_blocks.h"

namespace vexlor::resampling {

constexpr int kMaxFixedRatio = 64;

#if defined(__SSE2__)

// Weights in 14-bit fixed point, rounded cumulatively so that each output's weights sum to
// exactly 1 and a uniform area stays exact.
constexpr int kWeightBits = 14;

inline std::vector<std::int16_t> FixedWeights(const AxisFilter& filter) {
  std::vector<std::int16_t> fixed(filter.weights.size());
  for (std::size_t i = 0; i < filter.first.size(); ++i) {
    double running = 0.0;
    long previous = 0;
    for (int k = 0; k < filter.count[i]; ++k) {
      const std::size_t at = filter.offset[i] + std::size_t(k);
      running += filter.weights[at];
      const long current = k + 1 == filter.count[i] ? (1L << kWeightBits)
                                                    : std::lround(running * (1 << kWeightBits));
      fixed[at] = std::int16_t(current - previous);
      previous = current;
    }
  }
  return fixed;
}

inline std::uint32_t WeightPair(std::int16_t a, std::int16_t b) {
  return std::uint32_t(std::uint16_t(a)) | (std::uint32_t(std::uint16_t(b)) << 16);
}

// Two pixels as 16-bit lanes B G R A B G R A, premultiplied: colours v * a / 2, alpha a * 255 / 2.
inline __m128i Premultiply(__m128i v) {
  const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
  a = _mm_or_si128(_mm_and_si128(a, colour_lanes), alpha_lanes);
  return _mm_srli_epi16(_mm_mullo_epi16(v, a), 1);
}

inline int PremultipliedChannel(Pixel p, int c, bool alpha) {
  const int v = int((p >> (8 * c)) & 0xFF);
  if (!alpha) return v;
  const int a = int(PixelAlpha(p));
  return (c == 3 ? a * 255 : v * a) >> 1;
}

// The fast path. The vertical pass makes a line of 16-bit values at the source width: 8-bit
// values times 64 for opaque images, premultiplied values (v * a / 4) with alpha. Both leave
// room for the cubic's overshoot. The horizontal pass sums pairs of taps with one multiply-add.
class FixedResampler {
 public:
  explicit FixedResampler(const ResampleBlocks& blocks)
      : blocks_(blocks),
        rows_(MakeAxisFilter(blocks.srcH, blocks.dstH)),
        rowWeights_(FixedWeights(rows_)),
        cols_(MakeAxisFilter(blocks.srcW, blocks.dstW)) {
    // Every output pixel sums the same number of tap pairs, padded with zero weights, so the
    // horizontal loop has no data-dependent branches.
    for (int count : cols_.count) colPairCount_ = std::max(colPairCount_, (count + 1) / 2);
    const std::vector<std::int16_t> colWeights = FixedWeights(cols_);
    colPairs_.assign(std::size_t(blocks.dstW) * std::size_t(colPairCount_), 0);
    for (int x = 0; x < blocks.dstW; ++x) {
      const std::int16_t* w = colWeights.data() + cols_.offset[x];
      const int count = cols_.count[x];
      std::uint32_t* pairs = colPairs_.data() + std::size_t(x) * std::size_t(colPairCount_);
      for (int k = 0; k < count; k += 2)
        pairs[k / 2] = WeightPair(w[k], k + 1 < count ? w[k + 1] : 0);
    }
  }

  // The line has spare pixels at the end, read with weight 0 by the padded pairs.
  void AllocateScratch(int parts) {
    const std::size_t pixels = std::size_t(blocks_.srcW) + 2 * std::size_t(colPairCount_);
    for (int p = 0; p < parts; ++p) scratch_[p].assign(4 * pixels, 0);
  }

  int SourceRowsNeeded(int y) const { return rows_.first[y] + rows_.count[y]; }
  int FirstSourceRow(int y) const { return rows_.first[y]; }

  void Rows(int y0, int y1, int part) {
    std::int16_t* line = scratch_[part].data();
    for (int y = y0; y < y1; ++y) {
      if (blocks_.alpha)
        VerticalPass<true>(y, line);
      else
        VerticalPass<false>(y, line);
      Pixel* out = blocks_.OutputRow(y);
      if (blocks_.alpha)
        HorizontalPassFor<true>(line, out);
      else
        HorizontalPassFor<false>(line, out);
    }
  }

 private:
  static constexpr int kMaxPairs = (kMaxFixedRatio + 2) / 2 + 1;

  template <bool kAlpha>
  static constexpr int VerticalShift() {
    return kAlpha ? kWeightBits + 1 : kWeightBits - 6;
  }

  template <bool kAlpha>
  void VerticalPass(int y, std::int16_t* line) const {
    constexpr int shift = VerticalShift<kAlpha>();
    const int count = rows_.count[y];
    const int pairs = (count + 1) / 2;
    const std::int16_t* w = rowWeights_.data() + rows_.offset[y];
    const Pixel* rowA[kMaxPairs];
    const Pixel* rowB[kMaxPairs];
    __m128i weight[kMaxPairs];
    for (int p = 0; p < pairs; ++p) {
      const int k = 2 * p;
      rowA[p] = blocks_.SourceRow(rows_.first[y] + k);
      rowB[p] = k + 1 < count ? blocks_.SourceRow(rows_.first[y] + k + 1) : rowA[p];
      weight[p] = _mm_set1_epi32(int(WeightPair(w[k], k + 1 < count ? w[k + 1] : 0)));
    }

    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (shift - 1));
    int x = 0;
    for (; x + 4 <= blocks_.srcW; x += 4) {
      __m128i acc0 = round, acc1 = round, acc2 = round, acc3 = round;
      for (int p = 0; p < pairs; ++p) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowA[p] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowB[p] + x));
        __m128i ab0, ab1, ab2, ab3;  // pixel i of both rows, lanes interleaved a, b
        if constexpr (kAlpha) {
          const __m128i a01 = Premultiply(_mm_unpacklo_epi8(a, zero));
          const __m128i a23 = Premultiply(_mm_unpackhi_epi8(a, zero));
          const __m128i b01 = Premultiply(_mm_unpacklo_epi8(b, zero));
          const __m128i b23 = Premultiply(_mm_unpackhi_epi8(b, zero));
          ab0 = _mm_unpacklo_epi16(a01, b01);
          ab1 = _mm_unpackhi_epi16(a01, b01);
          ab2 = _mm_unpacklo_epi16(a23, b23);
          ab3 = _mm_unpackhi_epi16(a23, b23);
        } else {
          const __m128i lo = _mm_unpacklo_epi8(a, b);
          const __m128i hi = _mm_unpackhi_epi8(a, b);
          ab0 = _mm_unpacklo_epi8(lo, zero);
          ab1 = _mm_unpackhi_epi8(lo, zero);
          ab2 = _mm_unpacklo_epi8(hi, zero);
          ab3 = _mm_unpackhi_epi8(hi, zero);
        }
        acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(ab0, weight[p]));
        acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(ab1, weight[p]));
        acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(ab2, weight[p]));
        acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(ab3, weight[p]));
      }
      const __m128i p01 = _mm_packs_epi32(_mm_srai_epi32(acc0, shift), _mm_srai_epi32(acc1, shift));
      const __m128i p23 = _mm_packs_epi32(_mm_srai_epi32(acc2, shift), _mm_srai_epi32(acc3, shift));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 4 * std::size_t(x)), p01);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 4 * std::size_t(x) + 8), p23);
    }
    for (; x < blocks_.srcW; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 1 << (shift - 1);
        for (int k = 0; k < count; ++k) {
          const Pixel p = blocks_.SourceRow(rows_.first[y] + k)[x];
          sum += w[k] * PremultipliedChannel(p, c, kAlpha);
        }
        line[4 * std::size_t(x) + c] = std::int16_t(std::clamp(sum >> shift, -32768, 32767));
      }
    }
  }

  template <bool kAlpha>
  void HorizontalPassFor(const std::int16_t* line, Pixel* out) const {
    switch (colPairCount_) {
      case 1: return HorizontalPass<kAlpha, 1>(line, out);
      case 2: return HorizontalPass<kAlpha, 2>(line, out);
      case 3: return HorizontalPass<kAlpha, 3>(line, out);
      default: return HorizontalPass<kAlpha, 0>(line, out);
    }
  }

  // The four channel sums of output pixel x (kPairs 0: the pair count known only at run time).
  template <int kPairs>
  __m128i HorizontalSum(const std::int16_t* line, int x) const {
    const int pairs = kPairs ? kPairs : colPairCount_;
    const std::int16_t* in = line + 4 * std::size_t(cols_.first[x]);
    const std::uint32_t* w = colPairs_.data() + std::size_t(x) * std::size_t(pairs);
    __m128i acc = _mm_setzero_si128();
    for (int p = 0; p < pairs; ++p, in += 8) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      v = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(v, _mm_set1_epi32(int(w[p]))));
    }
    return acc;
  }

  template <bool kAlpha, int kPairs>
  void HorizontalPass(const std::int16_t* line, Pixel* out) const {
    if constexpr (kAlpha) {
      for (int x = 0; x < blocks_.dstW; ++x) {
        alignas(16) std::int32_t sum[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sum), HorizontalSum<kPairs>(line, x));
        out[x] = Unpremultiply(sum);
      }
    } else {
      const __m128i round = _mm_set1_epi32(1 << (kWeightBits + 5));
      const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
      const auto finish = [&](__m128i a, __m128i b) {
        a = _mm_srai_epi32(_mm_add_epi32(a, round), kWeightBits + 6);
        b = _mm_srai_epi32(_mm_add_epi32(b, round), kWeightBits + 6);
        const __m128i words = _mm_packs_epi32(a, b);
        return _mm_or_si128(_mm_packus_epi16(words, words), opaque);
      };
      int x = 0;
      for (; x + 2 <= blocks_.dstW; x += 2) {
        const __m128i two =
            finish(HorizontalSum<kPairs>(line, x), HorizontalSum<kPairs>(line, x + 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), two);
      }
      if (x < blocks_.dstW) {
        const __m128i sum = HorizontalSum<kPairs>(line, x);
        out[x] = Pixel(_mm_cvtsi128_si32(finish(sum, sum)));
      }
    }
  }

  // `sum` holds B G R A with colours as v * a / 4 and alpha as a * 255 / 4, times 2^14. An
  // opaque pixel's alpha arrives as exactly kOpaque, which maps every alpha back to itself.
  static Pixel Unpremultiply(const std::int32_t* sum) {
    constexpr std::int64_t kOpaque = std::int64_t(((255 * 255) >> 1) / 2) << kWeightBits;
    const std::int64_t a = sum[3];
    if (a <= 0) return 0;
    const auto colour = [a](std::int64_t c) {
      return unsigned(
          std::min<std::int64_t>((std::max<std::int64_t>(c, 0) * 255 + a / 2) / a, 255));
    };
    const auto alpha = unsigned(std::min<std::int64_t>((a * 255 + kOpaque / 2) / kOpaque, 255));
    return MakePixel(colour(sum[2]), colour(sum[1]), colour(sum[0]), alpha);
  }

  ResampleBlocks blocks_;
  AxisFilter rows_;
  std::vector<std::int16_t> rowWeights_;
  AxisFilter cols_;
  int colPairCount_ = 1;
  std::vector<std::uint32_t> colPairs_;  // colPairCount_ weight pairs for each output pixel
  std::vector<std::int16_t> scratch_[2];
};

#endif

}  // namespace vexlor::resampling
