#pragma once
// Large images made in code for the benchmarks, the same pixels on every run.

#include "imaging/image.h"

namespace vexlor::bench {

// Soft colour fields with fine noise of the given amplitude per channel; an amplitude of 20
// makes a 6000x4000 JPEG of about 8 MB at quality 90, like a camera photo. With alpha, the
// alpha channel is a smooth wave across the width.
Image MakePhoto(int width, int height, int noise_amplitude, bool with_alpha);

// Something like a screenshot of a desktop, opaque: flat backgrounds, windows with title bars,
// toolbars and borders, lines of anti-aliased text made of a small set of glyphs, and icons;
// a few dozen colours in all.
Image MakeScreenshot(int width, int height);

}  // namespace vexlor::bench
