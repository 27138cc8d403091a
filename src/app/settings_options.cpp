#include "app/settings_options.h"

namespace vexlor {

std::uint32_t FullscreenColourOf(const AppSettings& settings) {
  const int custom = settings.fullscreen_custom_color;
  return custom >= 0 ? std::uint32_t(custom) : kDefaultFullscreenColour;
}

}  // namespace vexlor
