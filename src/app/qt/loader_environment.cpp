#include "app/qt/loader_environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/private_temp_folder.h"

namespace vexlor {

std::vector<DisplaySize> DisplaySizes() {
  std::vector<DisplaySize> sizes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const qreal ratio = screen->devicePixelRatio();
    sizes.push_back(DisplaySize{int(std::lround(screen->size().width() * ratio)),
                                int(std::lround(screen->size().height() * ratio))});
  }
  return sizes;
}

LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings) {
  LoaderEnvironment environment;
  environment.settings.LoadWEBPViaDWEBP = settings.load_webp_via_dwebp != 0;
  environment.settings.DisableSmartShrink = settings.disable_smart_shrink != 0;
  environment.displays = DisplaySizes;
  environment.tempFolder = PrivateTempFolder().value_or(std::string());
  environment.deferFullImage = true;
  return environment;
}

}  // namespace vexlor
