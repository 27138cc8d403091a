/*
 * Collects what the image loader needs from the running program: display sizes in device pixels,
 * the primary display's colour profile, the area the start image is first fitted into, and the
 * loader's settings. LoaderEnvironmentFor bundles these. The displays stay a function that is
 * called whenever sizes are wanted, while the output profile is read once and captured.
 */
#include "app/qt/loader_environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "imaging/colour/file_colours.h"
#include "platform/private_temp_folder.h"
#include "platform/qt/display_icc_profile.h"
#include "windows/placement.h"
#include "windows/qt/display_rects.h"

namespace vexlor {

std::vector<DisplaySize> DisplaySizes() {
  std::vector<DisplaySize> sizes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const qreal ratio = screen->devicePixelRatio();
    // Logical size times the device pixel ratio, rounded: a 1920x1080 screen at ratio 1.25 gives
    // 2400x1350.
    sizes.push_back(DisplaySize{int(std::lround(screen->size().width() * ratio)),
                                int(std::lround(screen->size().height() * ratio))});
  }
  return sizes;
}

SharedColourDescription OutputColourProfile() {
  // A profile of anything but RGB values cannot describe a display.
  const SharedColourDescription profile = DescriptionOf(PrimaryDisplayIccProfile());
  return profile && IccColourSpace(profile->iccProfile) == "RGB " ? profile : nullptr;
}

std::optional<DisplaySize> FirstViewArea(const AppSettings& settings) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return std::nullopt;
  const WindowPlacement placement = RestoreWindowPlacement(settings, DisplayRects());
  // A saved display index that no longer names a screen falls back to the first screen.
  const bool known = placement.display >= 0 && placement.display < screens.size();
  const QScreen& screen = *screens[known ? placement.display : 0];
  const qreal ratio = screen.devicePixelRatio();
  // A maximized window takes the whole screen's size; otherwise the restored client size is used.
  // Both are logical pixels until the ratio scales them.
  const QSize client =
      placement.maximized ? screen.size() : QSize(placement.clientWidth, placement.clientHeight);
  return DisplaySize{int(std::lround(client.width() * ratio)),
                     int(std::lround(client.height() * ratio))};
}

LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings) {
  LoaderEnvironment environment;
  environment.settings.LoadWEBPViaDWEBP = settings.load_webp_via_dwebp != 0;
  environment.settings.DisableSmartShrink = settings.disable_smart_shrink != 0;
  environment.displays = DisplaySizes;
  // Without a private temporary folder the folder stays empty.
  environment.tempFolder = PrivateTempFolder().value_or(std::string());
  environment.deferFullImage = true;
  if (settings.colour_management != 0) {
    // The profile is read once here and captured by value, so later calls return the same profile.
    // With colour management off, outputProfile stays empty, which the neighbour conditions read
    // as not colour managed.
    environment.outputProfile = [profile = OutputColourProfile()] { return profile; };
  }
  return environment;
}

}  // namespace vexlor
