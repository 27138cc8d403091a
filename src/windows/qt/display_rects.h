#pragma once
// The displays as window placement sees them: one rectangle per screen, in the toolkit's
// coordinates (the ones window positions use), in the toolkit's order.

#include <vector>

#include "windows/placement.h"

namespace vexlor {

std::vector<ScreenRect> DisplayRects();

}  // namespace vexlor
