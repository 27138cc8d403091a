#pragma once
// ICC profiles for the colour tests: those Debian ships in colord-data, and one made here that
// swaps red and green, so that a conversion taking the wrong path cannot pass unnoticed.

#include <string>

#include "imaging/colour/embedded_profiles.h"
#include "imaging/colour_description.h"

namespace vexlor::testing {

// /usr/share/color/icc/colord/<name>.icc ("AdobeRGB1998", "ProPhotoRGB", ...); empty when
// it cannot be read.
IccBytes ColordProfile(const std::string& name);

// sRGB's curves with the red and green primaries exchanged: its red is sRGB's green and its
// green sRGB's red, so converting it to sRGB swaps those two channels.
IccBytes ChannelSwappingProfile();

// A CMYK profile whose inks print as the plain product of their shares of light, but with
// cyan and magenta exchanged (cyan takes away green, magenta red), so that a decoder that
// ignores it is caught.
IccBytes CmykProfileSwappingCyanAndMagenta();

// A grey profile with a plain gamma curve.
IccBytes GreyProfile(double gamma);

SharedColourDescription Described(const IccBytes& profile);

}  // namespace vexlor::testing
