#pragma once
// What the settings choose for every image view, the window's and fullscreen's alike.

namespace vexlor {

struct ViewOptions {
  // Never zoom beyond the fit factor.
  bool limitToFit = false;
  bool invertWheelScroll = false;
  bool invertWheelZoom = false;
};

}  // namespace vexlor
