#pragma once
// Converting a whole image from the colours its file means to those of a target profile.

#include "imaging/image.h"

namespace vexlor {

// True when ConvertImageColours would change the image's pixels.
bool ColoursDiffer(const Image& image, const SharedColourDescription& target);

// Converts the image's pixels from its own colours (Colour(); none: sRGB) to `target`'s (null
// or empty: sRGB) in place, a large image split between two threads; the image then carries
// `target`. False, with nothing changed, when there is nothing to do (the same colours, or a
// profile that cannot be used) or the image is animated (its frames are composited later).
bool ConvertImageColours(Image& image, const SharedColourDescription& target);

// The image in sRGB, for programs that assume it (the clipboard, data URIs): the image itself
// when its colours are sRGB's already, else a converted copy kept in `converted`. Null when
// memory for the copy runs out.
const Image* InSrgb(const Image& image, std::optional<Image>& converted);

}  // namespace vexlor
