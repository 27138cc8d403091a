#include "imaging/axis_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexlor {

namespace {

// Output i covers the source interval [i * n / m, (i + 1) * n / m). Measured in units of 1/m
// source pixel the interval ends are integers, so each coverage is exact.
void AddAreaTaps(AxisFilter& filter, std::int64_t n, std::int64_t m, std::int64_t i) {
  const std::int64_t lo = i * n;
  const std::int64_t hi = lo + n;
  const std::int64_t j0 = lo / m;
  const std::int64_t j1 = (hi - 1) / m;
  filter.first.push_back(int(j0));
  filter.count.push_back(int(j1 - j0 + 1));
  for (std::int64_t j = j0; j <= j1; ++j) {
    const std::int64_t covered = std::min(hi, (j + 1) * m) - std::max(lo, j * m);
    filter.weights.push_back(double(covered) / double(n));
  }
}

// Catmull-Rom at the centre of output i, its taps clamped into [0, n) by adding the weight of
// an index outside the image to the edge pixel.
void AddCubicTaps(AxisFilter& filter, int n, int m, std::int64_t i) {
  const double s = std::clamp((double(i) + 0.5) * double(n) / double(m) - 0.5, 0.0, double(n - 1));
  const int base = int(std::floor(s));
  const double t = s - base;
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double w[4] = {0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2),
                       0.5 * (-3 * t3 + 4 * t2 + t), 0.5 * (t3 - t2)};
  const int first = std::max(base - 1, 0);
  const int last = std::min(base + 2, n - 1);
  const std::size_t start = filter.weights.size();
  filter.weights.resize(start + std::size_t(last - first + 1), 0.0);
  for (int k = 0; k < 4; ++k) {
    const int j = std::clamp(base - 1 + k, 0, n - 1);
    filter.weights[start + std::size_t(j - first)] += w[k];
  }
  filter.first.push_back(first);
  filter.count.push_back(last - first + 1);
}

}  // namespace

AxisFilter MakeAxisFilter(int n, int m, int start, int length) {
  AxisFilter filter;
  filter.first.reserve(std::size_t(length));
  filter.count.reserve(std::size_t(length));
  filter.offset.reserve(std::size_t(length));
  for (int k = 0; k < length; ++k) {
    filter.offset.push_back(filter.weights.size());
    const std::int64_t i = std::int64_t(start) + k;
    if (m <= n) {
      AddAreaTaps(filter, n, m, i);
    } else {
      AddCubicTaps(filter, n, m, i);
    }
  }
  return filter;
}

}  // namespace vexlor
