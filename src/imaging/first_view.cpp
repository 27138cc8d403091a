#include "imaging/first_view.h"

#include <algorithm>
#include <cmath>

namespace vexlor {

std::optional<ReduceRequest::Bounds> FirstViewBounds(DisplaySize shown, DisplaySize area) {
  if (shown.width < 1 || shown.height < 1 || area.width < 1 || area.height < 1) return std::nullopt;
  if (shown.width <= area.width && shown.height <= area.height) return std::nullopt;
  const double fit = std::min(double(area.width) / shown.width, double(area.height) / shown.height);
  // Rounded up, so that the fitted view never draws more pixels than the rendering has.
  const std::pair<int, int> cover{int(std::ceil(shown.width * fit)),
                                  int(std::ceil(shown.height * fit))};
  return ReduceRequest::Bounds{cover, {shown.width, shown.height}};
}

}  // namespace vexlor
