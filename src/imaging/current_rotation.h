#pragma once
// Turning the image shown: the orientation is a view state of CurrentImageRecord, with one
// cached image per orientation, each made from the unturned image the first time it is shown.

#include "imaging/image_records.h"

namespace vexlor {

// Fills slot NormalizeQuarterTurns(rotation) of current.RotatedImages when it is empty, turning
// slot 0 (the image as shown, shrunk or not; never another slot, so turning back and forth
// never re-samples). False without an image, for an animation, or when the turned image
// cannot be made.
bool EnsureRotatedImage(CurrentImageRecord& current, int rotation);

// Shows the image at `wanted` quarter turns clockwise (normalised to 0..3): fills its slot and
// sets current.Rotation. `atOpen` marks the file's own orientation (from ReadExifRotation right
// after the image was made current): current.SavedRotation follows, so no rotation note shows.
// True when the rotation was set; false, with nothing changed, without an image, for an
// animation, or when the turned image cannot be made. A turn by the user is
// RotateCurrent(current, current.Rotation ± 1, false); views show current.ShownImage().
bool RotateCurrent(CurrentImageRecord& current, int wanted, bool atOpen);

}  // namespace vexlor
