/*
 * Decides the raise action from a snapshot of window state and makes no window calls itself.
 */
#include "windows/raise_after_open.h"

#include <cstdint>

namespace vexlor {

RaiseAction RaiseAfterOpenAction(const RaiseContext& context) {
  if (!context.mainWindowShown || context.fullscreenActive || context.minimized) {
    return RaiseAction::None;
  }
  if (context.foregroundIsMainWindow) return RaiseAction::None;
  if (!context.foreground) return RaiseAction::RaiseWithoutFocus;
  const ScreenRect& f = *context.foreground;
  // The centre is computed in 64 bits with integer halves: a focused rectangle at left 100, width
  // 301 has centre x 250. The main area's right and bottom edges are exclusive.
  const std::int64_t centreX = std::int64_t(f.left) + f.width / 2;
  const std::int64_t centreY = std::int64_t(f.top) + f.height / 2;
  const ScreenRect& main = context.mainArea;
  const bool overMain = main.left <= centreX && centreX < std::int64_t(main.left) + main.width &&
                        main.top <= centreY && centreY < std::int64_t(main.top) + main.height;
  return overMain ? RaiseAction::Activate : RaiseAction::RaiseWithoutFocus;
}

}  // namespace vexlor
