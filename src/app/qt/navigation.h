#pragma once
// Previous and Next through the folder, Back and Forward through the history: at most one step
// per idle pass of the event loop.

#include "app/qt/app_state.h"

namespace vexlor {

class ImageOpening;
class NeighbourPrefetching;
class SlideshowPlayback;

class Navigation {
 public:
  Navigation(AppState& state, ImageOpening& opening, SlideshowPlayback& slideshow,
             NeighbourPrefetching& neighbours)
      : state_(state), opening_(opening), slideshow_(slideshow), neighbours_(neighbours) {}

  // The user's Previous, Next, Back and Forward: each stops a running slideshow first.
  void Previous();
  void Next();
  void Back();
  void Forward();

  // direction -1 for Previous, +1 for Next; a file that does not open is skipped.
  void StepFolder(NavigationKind kind, int direction);
  // The slideshow's own step to the next file: it leaves the throttle to the user's commands,
  // so the show steps at every idle pass it is due and a Next right after it still steps.
  void SlideshowStep();
  // direction -1 for Back, +1 for Forward.
  void StepHistory(NavigationKind kind, int direction);
  // The event loop is idle: the next step may run.
  void OnIdle();

 private:
  void MoveInFolder(int direction);

  AppState& state_;
  ImageOpening& opening_;
  SlideshowPlayback& slideshow_;
  NeighbourPrefetching& neighbours_;
};

}  // namespace vexlor
