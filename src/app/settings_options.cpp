#include "app/settings_options.h"

namespace vexlor {

FolderScanOptions FolderScanOptionsFor(const AppSettings& settings) {
  FolderScanOptions options;
  options.loadWebpViaDwebp = settings.load_webp_via_dwebp != 0;
  return options;
}

std::uint32_t FullscreenColourOf(const AppSettings& settings) {
  const int custom = settings.fullscreen_custom_color;
  return custom >= 0 ? std::uint32_t(custom) : kDefaultFullscreenColour;
}

}  // namespace vexlor
