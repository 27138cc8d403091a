#pragma once
// Rotate Right and Rotate Left: the image shown turns a quarter turn, keeping its zoom.

#include "app/qt/app_state.h"

namespace vexlor {

class ViewRefresh;

class Rotation {
 public:
  Rotation(AppState& state, ViewRefresh& views) : state_(state), views_(views) {}

  // +1 turns clockwise (RotCW), -1 counter-clockwise (RotCCW). Nothing without an image, for
  // an animation, or when the turned image cannot be made.
  void TurnBy(int quarterTurns);

 private:
  AppState& state_;
  ViewRefresh& views_;
};

}  // namespace vexlor
