#pragma once
// The colour profile the desktop's colour manager publishes for a display.

#include <cstdint>
#include <vector>

namespace vexlor {

// The ICC profile an X server holds for display `index` in the toolkit's order: the root
// window's _ICC_PROFILE property for the first, _ICC_PROFILE_<n> for the n-th after it, as
// colour managers set them. Empty when there is none or the viewer does not run on X11.
std::vector<std::uint8_t> DisplayIccProfile(int index);

// DisplayIccProfile of the primary display.
std::vector<std::uint8_t> PrimaryDisplayIccProfile();

}  // namespace vexlor
