#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <exception>
#include <thread>
#include <vector>

#include "imaging/axis_filter.h"
#include "imaging/resample_fixed.h"
#include "platform/memory_hints.h"

// Each output row is made in two separable passes: the source rows it covers are combined
// into one row at the source width (vertical pass), which is then filtered into the output
// row (horizontal pass). Shrinking an axis averages the exact area each output pixel covers;
// enlarging it interpolates with a Catmull-Rom cubic whose sample positions are clamped to
// the image, so edges are neither read past nor darkened.
//
// The fast path (resample_fixed.h) works in 16-bit fixed point with SSE2; axes shrunk by more
// than kMaxFixedRatio (where the 14-bit weights get too coarse) and machines without SSE2 use
// the float path below.
namespace vexlor {

namespace {

// Output images above this many pixels are made by two threads, each taking half the rows.
constexpr std::size_t kParallelPixels = std::size_t(1) << 20;

// Splits the output rows between the calling thread and one helper for big outputs. `rows`
// must not throw: scratch memory is allocated before.
template <typename Rows>
void RunRows(int dst_h, int parts, Rows&& rows) {
  if (parts < 2) {
    rows(0, dst_h, 0);
    return;
  }
  const int middle = dst_h / 2;
  std::thread helper;
  try {
    helper = std::thread([&rows, middle, dst_h] { rows(middle, dst_h, 1); });
  } catch (const std::exception&) {
    // No thread to be had: this thread makes both halves.
  }
  rows(0, middle, 0);
  if (helper.joinable())
    helper.join();
  else
    rows(middle, dst_h, 1);
}

int PartsFor(std::size_t dst_pixels, int dst_h) {
  if (dst_pixels <= kParallelPixels || dst_h < 2) return 1;
  return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

Pixel ClampedPixel(double b, double g, double r, double a) {
  const auto channel = [](double v) { return unsigned(std::clamp(std::lround(v), 0L, 255L)); };
  return MakePixel(channel(r), channel(g), channel(b), channel(a));
}

// The float path: any ratio, any machine. Colours are weighted by alpha as v * a, alpha itself
// as a * 255, so that the final division gives both back on the same scale.
class FloatResampler {
 public:
  FloatResampler(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                 bool has_alpha, int ring_rows = 0)
      : src_(src),
        srcW_(src_w),
        ringRows_(ring_rows),
        dst_(dst),
        dstW_(dst_w),
        alpha_(has_alpha),
        rows_(ToFloat(MakeAxisFilter(src_h, dst_h))),
        cols_(ToFloat(MakeAxisFilter(src_w, dst_w))) {}

  void AllocateScratch(int parts) {
    for (int p = 0; p < parts; ++p) scratch_[p].resize(4 * std::size_t(srcW_));
  }

  int SourceRowsNeeded(int y) const { return rows_.axis.first[y] + rows_.axis.count[y]; }
  int FirstSourceRow(int y) const { return rows_.axis.first[y]; }

  void Rows(int y0, int y1, int part) {
    float* line = scratch_[part].data();
    for (int y = y0; y < y1; ++y) {
      VerticalPass(y, line);
      HorizontalPass(line, dst_ + std::size_t(y) * std::size_t(dstW_));
    }
  }

 private:
  struct Filter {
    AxisFilter axis;
    std::vector<float> weights;
  };

  static Filter ToFloat(AxisFilter axis) {
    Filter filter{std::move(axis), {}};
    filter.weights.assign(filter.axis.weights.begin(), filter.axis.weights.end());
    return filter;
  }

  void VerticalPass(int y, float* line) const {
    std::fill_n(line, 4 * std::size_t(srcW_), 0.0f);
    const float* w = rows_.weights.data() + rows_.axis.offset[y];
    for (int k = 0; k < rows_.axis.count[y]; ++k) {
      const Pixel* row = SourceRow(rows_.axis.first[y] + k);
      for (int x = 0; x < srcW_; ++x) {
        const Pixel p = row[x];
        const float a = alpha_ ? float(PixelAlpha(p)) : 1.0f;
        const float wa = w[k] * a;
        float* out = line + 4 * std::size_t(x);
        out[0] += wa * float(PixelBlue(p));
        out[1] += wa * float(PixelGreen(p));
        out[2] += wa * float(PixelRed(p));
        out[3] += wa * (alpha_ ? 255.0f : float(PixelAlpha(p)));
      }
    }
  }

  void HorizontalPass(const float* line, Pixel* out) const {
    for (int x = 0; x < dstW_; ++x) {
      const float* w = cols_.weights.data() + cols_.axis.offset[x];
      const float* in = line + 4 * std::size_t(cols_.axis.first[x]);
      double sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < cols_.axis.count[x]; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += double(w[k]) * double(in[4 * k + c]);
      out[x] = alpha_ ? Unpremultiply(sum) : ClampedPixel(sum[0], sum[1], sum[2], 255.0);
    }
  }

  const Pixel* SourceRow(int row) const {
    return src_ + std::size_t(ringRows_ > 0 ? row % ringRows_ : row) * std::size_t(srcW_);
  }

  static Pixel Unpremultiply(const double* sum) {
    if (sum[3] <= 0.0) return 0;
    const double scale = 255.0 / sum[3];
    return ClampedPixel(sum[0] * scale, sum[1] * scale, sum[2] * scale, sum[3] / 255.0);
  }

  const Pixel* src_;
  int srcW_;
  int ringRows_;  // source row r is row r % ringRows_ of src_ when above 0
  Pixel* dst_;
  int dstW_;
  bool alpha_;
  Filter rows_;
  Filter cols_;
  std::vector<float> scratch_[2];
};

#if defined(__SSE2__)
using resampling::FixedResampler;
#endif
using resampling::kMaxFixedRatio;

bool FitsFixedPoint(int src, int dst) {
  return std::int64_t(src) <= std::int64_t(kMaxFixedRatio) * dst;
}

template <typename Resampler>
bool Resample(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
              bool has_alpha) {
  const std::size_t dst_pixels = std::size_t(dst_w) * std::size_t(dst_h);
  const int parts = PartsFor(dst_pixels, dst_h);
  Resampler resampler(src, src_w, src_h, dst, dst_w, dst_h, has_alpha);
  resampler.AllocateScratch(parts);
  RunRows(dst_h, parts, [&resampler](int y0, int y1, int part) { resampler.Rows(y0, y1, part); });
  return true;
}

template <typename Resampler>
class RowResamplerOf final : public RowResampler {
 public:
  RowResamplerOf(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                 bool has_alpha, int ring_rows)
      : resampler_(src, src_w, src_h, dst, dst_w, dst_h, has_alpha, ring_rows) {
    resampler_.AllocateScratch(1);
  }
  int SourceRowsNeeded(int y) const override { return resampler_.SourceRowsNeeded(y); }
  int FirstSourceRow(int y) const override { return resampler_.FirstSourceRow(y); }
  void MakeRows(int y0, int y1) override { resampler_.Rows(y0, y1, 0); }

 private:
  Resampler resampler_;
};

}  // namespace

std::unique_ptr<RowResampler> RowResampler::Create(const Pixel* src, int src_w, int src_h,
                                                   Pixel* dst, int dst_w, int dst_h, bool has_alpha,
                                                   int ring_rows) {
  if (!src || !dst || !IsAcceptableImageSize(src_w, src_h) ||
      !IsAcceptableImageSize(dst_w, dst_h) || (src_w == dst_w && src_h == dst_h) || ring_rows < 0)
    return nullptr;
  try {
#if defined(__SSE2__)
    if (FitsFixedPoint(src_w, dst_w) && FitsFixedPoint(src_h, dst_h))
      return std::make_unique<RowResamplerOf<FixedResampler>>(src, src_w, src_h, dst, dst_w, dst_h,
                                                              has_alpha, ring_rows);
#endif
    return std::make_unique<RowResamplerOf<FloatResampler>>(src, src_w, src_h, dst, dst_w, dst_h,
                                                            has_alpha, ring_rows);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool ResamplePixels(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                    bool has_alpha) {
  if (!src || !dst || !IsAcceptableImageSize(src_w, src_h) || !IsAcceptableImageSize(dst_w, dst_h))
    return false;
  if (src_w == dst_w && src_h == dst_h) {
    const std::size_t count = std::size_t(dst_w) * std::size_t(dst_h);
    std::memcpy(dst, src, count * sizeof(Pixel));
    if (!has_alpha)
      for (std::size_t i = 0; i < count; ++i) dst[i] |= 0xFF000000u;
    return true;
  }
  try {
#if defined(__SSE2__)
    if (FitsFixedPoint(src_w, dst_w) && FitsFixedPoint(src_h, dst_h))
      return Resample<FixedResampler>(src, src_w, src_h, dst, dst_w, dst_h, has_alpha);
#endif
    return Resample<FloatResampler>(src, src_w, src_h, dst, dst_w, dst_h, has_alpha);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::optional<Image> ResizedCopy(const Image& image, int width, int height) {
  if (image.IsEmpty()) return std::nullopt;
  std::optional<Image> resized = image.NewWithSize(width, height);
  if (!resized || !ResamplePixels(image.Pixels(), image.Width(), image.Height(), resized->Pixels(),
                                  width, height, image.HasAlpha()))
    return std::nullopt;
  return resized;
}

bool ResizeImage(Image& image, int width, int height) {
  if (image.IsEmpty() || !IsAcceptableImageSize(width, height)) return false;
  std::unique_ptr<Pixel[]> pixels;
  try {
    pixels = std::make_unique_for_overwrite<Pixel[]>(std::size_t(width) * std::size_t(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  AdviseLargePages(pixels.get(), std::size_t(width) * std::size_t(height) * sizeof(Pixel));
  if (!ResamplePixels(image.Pixels(), image.Width(), image.Height(), pixels.get(), width, height,
                      image.HasAlpha()))
    return false;
  image.ReplacePixels(std::move(pixels), width, height);
  return true;
}

}  // namespace vexlor
