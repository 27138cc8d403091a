#pragma once
// The colour description a decoder attaches to the image it decodes, from the file's bytes.

#include <span>

#include "imaging/colour/embedded_profiles.h"
#include "imaging/image.h"

namespace vexlor {

// Null when the file says nothing (sRGB is assumed), what it says cannot be read, or its
// profile is not of RGB or grey values.
SharedColourDescription DescriptionOf(IccBytes profile);
SharedColourDescription JpegFileColour(std::span<const std::uint8_t> file);
SharedColourDescription TiffFileColour(std::span<const std::uint8_t> file);
// iCCP; else nothing for sRGB; else a profile made from gAMA and cHRM (gAMA alone for grey).
SharedColourDescription PngFileColour(std::span<const std::uint8_t> file);

// The profile an encoder embeds with the image's pixels: the image's own when it describes
// RGB values (what our encoders write), else null.
const IccBytes* EmbeddableProfile(const Image& image);

// A matrix-and-curve profile for PNG's gAMA and cHRM (grey: gAMA alone);
// empty when the values make no profile.
IccBytes ProfileFromGammaAndChromaticities(const PngColourChunks& chunks);

}  // namespace vexlor
