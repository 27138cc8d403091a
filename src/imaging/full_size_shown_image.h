#pragma once
// The image as shown, at full resolution: what Save encodes and Copy Image hands on.

#include <optional>

#include "imaging/image_records.h"

namespace vexlor {

// The slot of the rotation shown, or for a shrunk image or one converted for the display the
// full-size copy of the file's own pixels (waiting for it) turned by the rotation. A turned copy
// made here is kept in `turned`, which the result may point into. Null without an image or when the
// full-size copy or the turned copy cannot be made.
const Image* FullSizeShownImage(const CurrentImageRecord& current, std::optional<Image>& turned);

}  // namespace vexlor
