#pragma once
// What the image loader takes from the running program.

#include <optional>
#include <vector>

#include "imaging/loading.h"
#include "settings/app_settings.h"

namespace vexlor {

// The display sizes in device pixels, in the toolkit's order.
std::vector<DisplaySize> DisplaySizes();

// The profile shown images are converted to: the primary display's where the desktop
// publishes one, else null (sRGB).
SharedColourDescription OutputColourProfile();

// The area in device pixels the start image is first fitted into, from the window placement
// the settings restore: the window's whole client area (the view is that less the status
// bar), or its display's when it opens maximized. None without displays.
std::optional<DisplaySize> FirstViewArea(const AppSettings& settings);

// What the loader takes from the settings, with the displays of DisplaySizes, the output
// profile of OutputColourProfile (read now) and the private temporary folder.
LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings);

}  // namespace vexlor
