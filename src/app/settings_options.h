#pragma once
// What the parts of the viewer take from the settings, spelled once.

#include <cstdint>

#include "settings/app_settings.h"
#include "view/view_options.h"

namespace vexlor {

// The colour fullscreen shows around the image when the settings choose none.
inline constexpr std::uint32_t kDefaultFullscreenColour = 0;

// The fullscreen colour chosen in the settings, else kDefaultFullscreenColour.
std::uint32_t FullscreenColourOf(const AppSettings& settings);

// The image views' options, the window's and fullscreen's.
ViewOptions ViewOptionsOf(const AppSettings& settings);

}  // namespace vexlor
