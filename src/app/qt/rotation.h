#pragma once
// Rotate Right and Rotate Left: the image shown turns a quarter turn, keeping its zoom.

#include "app/shown_image.h"

namespace vexlor {

class SlideshowPlayback;
class ViewRefresh;

class Rotation {
 public:
  Rotation(ShownImage& shown, ViewRefresh& views, SlideshowPlayback& slideshow)
      : shown_(shown), views_(views), slideshow_(slideshow) {}

  // +1 turns clockwise (RotCW), -1 counter-clockwise (RotCCW), stopping a running slideshow
  // first. Nothing else without an image, for an animation, or when the turned image cannot
  // be made.
  void TurnBy(int quarterTurns);

 private:
  ShownImage& shown_;
  ViewRefresh& views_;
  SlideshowPlayback& slideshow_;
};

}  // namespace vexlor
