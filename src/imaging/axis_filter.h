#pragma once
// The weights that resampling gives one axis: when n source pixels are shown as m, each output
// index reads a run of consecutive source indices. Shrinking averages the exact area each
// output pixel covers; enlarging uses Catmull-Rom at the output pixel's centre.

#include <cstddef>
#include <vector>

namespace vexlor {

struct AxisFilter {
  std::vector<int> first;           // first source index of each output index
  std::vector<int> count;           // how many source indices it reads
  std::vector<std::size_t> offset;  // where its weights start in `weights`
  std::vector<double> weights;      // summing to 1 for each output index
};

// The filter of outputs start .. start + length - 1 of an axis of n source pixels shown as m.
AxisFilter MakeAxisFilter(int n, int m, int start, int length);

// The filter of the whole axis.
inline AxisFilter MakeAxisFilter(int n, int m) { return MakeAxisFilter(n, m, 0, m); }

}  // namespace vexlor
