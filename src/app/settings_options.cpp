/*
 * Turns raw settings into typed options; a non-zero integer flag counts as true.
 */
#include "app/settings_options.h"

namespace vexlor {

std::uint32_t FullscreenColourOf(const AppSettings& settings) {
  const int custom = settings.fullscreen_custom_color;
  // Any negative value, such as -1, selects the default.
  return custom >= 0 ? std::uint32_t(custom) : kDefaultFullscreenColour;
}

ViewOptions ViewOptionsOf(const AppSettings& settings) {
  return {.limitToFit = settings.limit_to_window_size != 0,
          .invertWheelScroll = settings.invert_wheel_scroll != 0,
          .invertWheelZoom = settings.invert_wheel_zoom != 0};
}

}  // namespace vexlor
