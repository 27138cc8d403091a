/*
 * Converts a frame duration in seconds to whole milliseconds, rounded.
 */
#include "imaging/decoders/library_frames.h"

#include <algorithm>
#include <cmath>

namespace vexlor {

int DelayMs(double seconds) {
  // The negated test also sends NaN to 0.
  if (!(seconds > 0)) return 0;
  // The cap at 1e9 keeps the result within int.
  return int(std::lround(std::min(seconds * 1000.0, 1e9)));
}

}  // namespace vexlor
