#pragma once
// Mouse, wheel and key input on an image view's canvas: a button pressed on the canvas drags
// the image, the wheel scrolls it (or zooms about the pointer with Control), the view's keys
// scroll and zoom, and clicks are passed on to whoever listens to the view. The decisions are
// in view/input_rules.h; this turns Qt events into their arguments, in device pixels.

#include <QObject>
#include <QPoint>
#include <functional>

#include "view/input_rules.h"
#include "view/view_model.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace vexlor {

class ImageCanvas;

// A click that a view passes on to the event loop.
enum class ViewClick { LeftClick, RightClick, LeftDoubleClick, RightDoubleClick };

class CanvasInput : public QObject {
 public:
  using ApplyUpdates = std::function<void(ViewUpdates)>;
  using ReportClick = std::function<void(ViewClick)>;

  // Watches `canvas` (installs itself as its event filter) and acts on `model`; `apply` shows
  // what an operation changed, `report` passes a click on. `model` must outlive this object.
  CanvasInput(ImageCanvas* canvas, ImageViewModel& model, ApplyUpdates apply, ReportClick report);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnMouse(QMouseEvent& event);
  bool OnWheel(QWheelEvent& event);
  bool OnKey(QKeyEvent& event);
  void ButtonDown(MouseButton button, Qt::MouseButton qtButton, QPoint at);
  void ButtonUp(MouseButton button, Qt::MouseButton qtButton, const QMouseEvent& event);
  // The position in device pixels, stored in the model as the pointer position.
  QPoint StorePointer(QPointF logical);
  // The window around the canvas hides the pointer (fullscreen): no move cursor either.
  bool PointerHidden() const;

  ImageCanvas* canvas_;
  ImageViewModel& model_;
  ApplyUpdates apply_;
  ReportClick report_;
  DragState drag_;
  // Buttons that went down on the canvas and are not yet released: their release inside the
  // canvas is a click.
  Qt::MouseButtons pressed_;
};

}  // namespace vexlor
