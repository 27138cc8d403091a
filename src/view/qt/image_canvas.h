#pragma once
// The drawing surface of an image view: shows the visible part of the scaled image.

#include <QWidget>
#include <functional>

#include "imaging/image.h"
#include "view/view_model.h"
#include "view/visible_part.h"

namespace vexlor {

class ImageCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ImageCanvas(QWidget* parent);

  // Asked at each paint for the image to draw the plan from (not owned; null for none).
  using PixelSource = std::function<const Image*(const DrawPlan& plan)>;
  void SetPixelSource(PixelSource source) { source_ = std::move(source); }
  // What to draw: the plan in device pixels, the background colour.
  void SetContent(const DrawPlan& plan, QColor background);
  // Where the plan's device pixel (0, 0) lies in the canvas, in device pixels. The canvas
  // starts on a whole logical pixel, which at a device pixel ratio above 1 may lie before the
  // view's first device pixel: the plan is drawn that much further in, so that no device pixel
  // of the image is lost to rounding.
  void SetDeviceOrigin(QPointF origin) { origin_ = origin; }
  QPointF DeviceOrigin() const { return origin_; }
  // Forgets the resampled pixels (a new image, or the old one was changed in place).
  void DropCache() { cache_.Clear(); }
  // Starts resampling what the next paint of the current content shows on a thread of its own
  // (the start-up's first paint, while the window is being prepared); SettleRendering waits for
  // it. The image must not change or go in between.
  void RenderAhead();
  void SettleRendering() { cache_.Settle(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PixelSource source_;
  DrawPlan plan_;
  QPointF origin_;
  QColor background_;
  VisiblePartCache cache_;
};

}  // namespace vexlor
