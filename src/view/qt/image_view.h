#pragma once
// The image view widget: a container with a canvas child and two scroll bars, laid out and
// drawn as the ImageViewModel says. All sizes given to the model are device pixels, so that
// a zoom of 1.0 shows one image pixel per screen pixel on any display. Input on the canvas is
// CanvasInput's; the container itself zooms with the wheel over the margin around the canvas
// and takes two quick left clicks on that margin as a double click.

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/image.h"
#include "view/qt/canvas_input.h"
#include "view/view_model.h"
#include "view/view_options.h"

class QScrollBar;

namespace vexlor {

class ImageCanvas;

class ImageView : public QWidget {
  Q_OBJECT

 public:
  // `options`: a set of ImageViewModel::NoHorizontalBar, NoVerticalBar and LimitToFit, or -1.
  ImageView(QWidget* parent, std::int32_t options);
  // A view as the settings' `options` want it, with `bars` (a set of NoHorizontalBar and
  // NoVerticalBar).
  ImageView(QWidget* parent, const ViewOptions& options, std::int32_t bars = 0);
  ~ImageView() override;

  // Forgets the image; the canvas is hidden and the container shows the background.
  void Reset();
  void SetWheelOptions(bool invertScroll, bool invertZoom);
  // Attaches an image (not owned; it must outlive its use here, or be replaced or reset).
  void SetViewImage(const Image* image, bool keepZoom);
  // The pixels of the image shown changed, its size did not (the next frame of an animation):
  // one repaint.
  void ImageChangedInPlace();
  // Attaches an image of width x height pixels that is drawn, for now, from `rendering`, a
  // smaller copy of it (not owned, kept as long as it is drawn): as long as the view shows the
  // image no larger than the rendering, nothing else is asked. Once a zoom or a resize shows
  // it larger, `image` is asked for the image itself (it may wait for it), which is drawn from
  // then on; the rendering stays when that gives null or an empty image. When it gives an
  // image, `image` may free the rendering: the view never draws it again.
  void SetViewImage(int width, int height, const Image* rendering,
                    std::function<const Image*()> image, bool keepZoom);
  // The image drawn once the view has asked for it; null while the view draws a rendering.
  const Image* ViewImage() const { return image_; }
  // The smaller copy drawn in the image's place, null when the image itself is drawn.
  const Image* ViewRendering() const { return rendering_; }

  void SetZoom(double factor, bool aroundMouse);
  void ZoomBy(int steps, bool aroundMouse);
  void SetZoomPercent(double percent);
  void ZoomToFit();
  void SmartFit();
  void ScrollTo(int x, int y);
  void ScrollBy(int dx, int dy);
  // A Windows colour value: red in the low byte.
  void SetBackgroundColour(std::uint32_t colour);
  void FocusCanvas();
  // Receives the clicks the view passes on: left and right clicks and double clicks on the
  // canvas, and the left double click made of two quick left clicks on the margin. Each is
  // delivered from the event loop after the event that made it, so the handler may free the
  // view.
  void SetClickHandler(std::function<void(ViewClick)> handler);
  // Tells the model the container's size. Runs on every resize event; call it after moving the
  // view while its window is hidden, where Qt delays resize events until the window is shown.
  void SyncContainerSize();

  const ImageViewModel& Model() const { return model_; }
  ImageCanvas* Canvas() const { return canvas_; }
  QScrollBar* HorizontalBar() const { return horizontal_; }
  QScrollBar* VerticalBar() const { return vertical_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Apply(ViewUpdates updates);
  void ApplyLayout();
  void ApplyBarPositions();
  // What to draw for the plan: the rendering while it has the pixels the plan needs, else the
  // image itself, asked for once.
  const Image* PixelsFor(const DrawPlan& plan);
  void OnBarMoved(ImageViewModel::Orientation bar, int position);
  void ReportClick(ViewClick click);
  int ToDevice(int logical) const;
  QRect ToLogical(const ViewRect& rect) const;
  // The logical rectangle that covers every device pixel of the rectangle.
  QRect CoveringLogical(const ViewRect& rect) const;

  ImageViewModel model_;
  const Image* image_ = nullptr;
  const Image* rendering_ = nullptr;
  std::function<const Image*()> fetchImage_;
  QColor background_;
  ImageCanvas* canvas_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  // Declared after the model it acts on, so that it goes first.
  std::unique_ptr<CanvasInput> canvasInput_;
  std::function<void(ViewClick)> clickHandler_;
  // Wheel delta over the margin not yet used for a zoom step.
  int wheelRemainder_ = 0;
  // Time of the last left release on the margin plus 1; 0 for none.
  std::uint32_t lastClickTime_ = 0;
};

}  // namespace vexlor
