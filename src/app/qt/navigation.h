#pragma once
// Previous and Next through the folder, Back and Forward through the history: at most one step
// per idle pass of the event loop.

#include "app/qt/app_state.h"

namespace vexlor {

class ImageOpening;

class Navigation {
 public:
  Navigation(AppState& state, ImageOpening& opening) : state_(state), opening_(opening) {}

  // direction -1 for Previous, +1 for Next; a file that does not open is skipped.
  void StepFolder(NavigationKind kind, int direction);
  // direction -1 for Back, +1 for Forward.
  void StepHistory(NavigationKind kind, int direction);
  // The event loop is idle: the next step may run.
  void OnIdle();

 private:
  AppState& state_;
  ImageOpening& opening_;
};

}  // namespace vexlor
