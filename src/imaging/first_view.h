#pragma once
// The first view of a new image: the area it is first fitted into, and the reduced decode that
// covers it, so that the first frame costs what the view needs rather than what the display
// needs.

#include <optional>

#include "imaging/decoder.h"
#include "imaging/display_size.h"

namespace vexlor {

// What a reduced decode of an image shown at `shown` size (after smart shrink) must give to
// stand in for it while the image is fitted into `area` (device pixels): at least the fitted
// size, and less than the shown size on both sides. None when the image fits the area (it is
// then shown at 100 %) or either size is empty.
std::optional<ReduceRequest::Bounds> FirstViewBounds(DisplaySize shown, DisplaySize area);

}  // namespace vexlor
