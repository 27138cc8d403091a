// The loops are written so that the compiler can vectorise them: every byte's prediction reads
// only the unfiltered input, so the bytes of a row are independent of each other.

#include "imaging/encoders/png_filter.h"

#include <algorithm>
#include <cstdlib>

namespace vexlor {

namespace {

// Branch-free (no short-circuit), so that its loops vectorise.
inline unsigned PaethPredictor(unsigned a, unsigned b, unsigned c) {
  const int pa = std::abs(int(b) - int(c));               // |p - a| with p = a + b - c
  const int pb = std::abs(int(a) - int(c));               // |p - b|
  const int pc = std::abs(int(a) + int(b) - 2 * int(c));  // |p - c|
  const bool use_a = (pa <= pb) & (pa <= pc);
  const unsigned b_or_c = pb <= pc ? b : c;
  return use_a ? a : b_or_c;
}

// The magnitude of a filtered byte read as a signed value.
inline unsigned Magnitude(std::uint8_t v) { return unsigned(std::abs(int(std::int8_t(v)))); }

}  // namespace

void FilterPngRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above,
                  std::size_t bytes, int bpp, std::uint8_t* out) {
  const std::size_t first = std::min(bytes, std::size_t(bpp));
  switch (filter) {
    case PngFilter::None: std::copy(row, row + bytes, out); return;
    case PngFilter::Sub:
      for (std::size_t i = 0; i < first; ++i) out[i] = row[i];
      for (std::size_t i = first; i < bytes; ++i) out[i] = std::uint8_t(row[i] - row[i - bpp]);
      return;
    case PngFilter::Up:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = std::uint8_t(row[i] - above[i]);
      return;
    case PngFilter::Average:
      for (std::size_t i = 0; i < first; ++i) out[i] = std::uint8_t(row[i] - above[i] / 2);
      for (std::size_t i = first; i < bytes; ++i) {
        out[i] = std::uint8_t(row[i] - (unsigned(row[i - bpp]) + above[i]) / 2);
      }
      return;
    case PngFilter::Paeth:
      // With nothing to the left the predictor is the byte above.
      for (std::size_t i = 0; i < first; ++i) out[i] = std::uint8_t(row[i] - above[i]);
      for (std::size_t i = first; i < bytes; ++i) {
        out[i] = std::uint8_t(row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
      }
      return;
  }
}

PngFilter ChooseSmoothPngFilter(const std::uint8_t* row, const std::uint8_t* above,
                                std::size_t bytes, int bpp) {
  std::uint64_t sums[5] = {};
  const std::size_t first = std::min(bytes, std::size_t(bpp));
  for (std::size_t i = 0; i < first; ++i) {
    sums[0] += Magnitude(row[i]);
    sums[1] += Magnitude(row[i]);
    sums[2] += Magnitude(std::uint8_t(row[i] - above[i]));
    sums[3] += Magnitude(std::uint8_t(row[i] - above[i] / 2));
    sums[4] += Magnitude(std::uint8_t(row[i] - above[i]));
  }
  // Rows of 4096 bytes or more are sampled: 64 bytes out of every 256. On photographs this
  // picked the same filters as reading every byte, for a quarter of the work.
  constexpr std::size_t kSpan = 64;
  const std::size_t stride = bytes >= 4096 ? 4 * kSpan : kSpan;
  for (std::size_t start = first; start < bytes; start += stride) {
    const std::size_t end = std::min(bytes, start + kSpan);
    unsigned none = 0, sub = 0, up = 0, average = 0, paeth = 0;  // at most 64 x 128 each
    for (std::size_t i = start; i < end; ++i) {
      const unsigned x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
      none += Magnitude(std::uint8_t(x));
      sub += Magnitude(std::uint8_t(x - a));
      up += Magnitude(std::uint8_t(x - b));
      average += Magnitude(std::uint8_t(x - (a + b) / 2));
      paeth += Magnitude(std::uint8_t(x - PaethPredictor(a, b, c)));
    }
    sums[0] += none, sums[1] += sub, sums[2] += up, sums[3] += average, sums[4] += paeth;
  }
  int best = 0;
  for (int f = 1; f < 5; ++f) {
    if (sums[f] < sums[best]) best = f;
  }
  return PngFilter(best);
}

}  // namespace vexlor
