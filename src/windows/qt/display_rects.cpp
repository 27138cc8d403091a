/*
 * Copies each screen's geometry into a ScreenRect, in the order QGuiApplication::screens() lists
 * them, so index i is the i-th screen there.
 */
#include "windows/qt/display_rects.h"

#include <QGuiApplication>
#include <QScreen>

namespace vexlor {

std::vector<ScreenRect> DisplayRects() {
  std::vector<ScreenRect> displays;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    displays.push_back(ScreenRect{area.x(), area.y(), area.width(), area.height()});
  }
  return displays;
}

}  // namespace vexlor
