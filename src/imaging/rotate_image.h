#pragma once
// Turning an image by quarter turns.

#include <optional>

#include "imaging/image.h"

namespace vexlor {

// Any number of quarter turns as 0..3: -1 is 3, 5 is 1.
int NormalizeQuarterTurns(int turns);

// A new image: `source` turned `quarterTurns` clockwise (normalised first; negative turns go
// counter-clockwise), the source left as it is. A w x h source gives h x w for odd turns, and
// its pixel (x, y) lands at (h-1-y, x) for 1 turn, (w-1-x, h-1-y) for 2 and (y, w-1-x) for 3.
// All four channels, the depth and the source depth are kept.
//
// An animation (two or more frames) is never turned: with turns other than 0 the result is
// none, and callers show and save animations as they are. 0 turns give a plain copy, frames
// and all. None also when memory runs out.
std::optional<Image> RotateImage(const Image& source, int quarterTurns);

}  // namespace vexlor
