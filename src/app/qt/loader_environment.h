#pragma once
// What the image loader takes from the running program.

#include <vector>

#include "imaging/loading.h"
#include "settings/app_settings.h"

namespace vexlor {

// The display sizes in device pixels, in the toolkit's order.
std::vector<DisplaySize> DisplaySizes();

// The profile shown images are converted to: the primary display's where the desktop
// publishes one, else null (sRGB).
SharedColourDescription OutputColourProfile();

// What the loader takes from the settings, with the displays of DisplaySizes, the output
// profile of OutputColourProfile (read now) and the private temporary folder.
LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings);

}  // namespace vexlor
