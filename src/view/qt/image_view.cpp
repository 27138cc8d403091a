/*
 * Hosts an ImageViewModel in a Qt widget with a canvas child and two scroll bars; the model works
 * in device pixels, and the view converts to logical geometry only when it places its children.
 * Operations that change the model pass its ViewUpdates to Apply, which gives the canvas a fresh
 * draw plan, then lays out or moves the bars and repaints as the flags ask. The image comes either
 * whole or as a rendering plus a function that fetches the whole image, which PixelsFor calls once
 * a plan needs more pixels than the rendering has. Clicks on the canvas and on the margin are
 * posted to the click handler through the event loop.
 */
#include "view/qt/image_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/start_trace.h"
#include "view/input_rules.h"
#include "view/qt/colour_value.h"
#include "view/qt/image_canvas.h"

namespace vexlor {

namespace {

void PlaceBar(QScrollBar* bar, const ScrollBarLayout& layout, const QRect& geometry) {
  // Blocked so that setting the range and value does not come back through OnBarMoved into the
  // model.
  const QSignalBlocker blocker(bar);
  if (!layout.shown) {
    bar->hide();
    return;
  }
  bar->setGeometry(geometry);
  // Example: maximum 1000 and page 300 give a value range of 0 to 700. The page step stays at
  // least 1 even for an empty page.
  bar->setRange(0, std::max(layout.maximum - layout.page, 0));
  bar->setPageStep(std::max(layout.page, 1));
  bar->setSingleStep(1);
  bar->setValue(layout.position);
  bar->show();
}

// The scroll bars' thickness in device pixels.
int DeviceBarThickness(const QWidget& widget) {
  const int logical = widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
  // Example: an extent of 16 logical pixels at ratio 1.25 is 20 device pixels.
  return int(std::lround(logical * widget.devicePixelRatioF()));
}

// Milliseconds on a clock that only runs forward; wraps after 49 days.
std::uint32_t MillisecondClock() {
  using namespace std::chrono;
  // IsMarginDoubleClick measures the gap by unsigned subtraction, so the truncation to 32 bits
  // does not upset it.
  return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// The model starts with a container of 0 by 0; resizeEvent gives it the real size through
// SyncContainerSize.
ImageView::ImageView(QWidget* parent, std::int32_t options)
    : QWidget(parent),
      model_(options, DeviceBarThickness(*this), 0, 0),
      canvas_(new ImageCanvas(this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)),
      canvasInput_(std::make_unique<CanvasInput>(
          canvas_, model_, [this](ViewUpdates updates) { Apply(updates); },
          [this](ViewClick click) { ReportClick(click); })) {
  // The canvas asks at each paint, and PixelsFor may replace the rendering with the full image
  // right then.
  canvas_->SetPixelSource([this](const DrawPlan& plan) { return PixelsFor(plan); });
  // Hidden until ApplyLayout shows it for an image.
  canvas_->hide();
  horizontal_->hide();
  vertical_->hide();
  setAutoFillBackground(true);
  const QColor button = palette().color(QPalette::Button);
  // Passed through the 24-bit value so that background_ is read back from what the model stores.
  SetBackgroundColour(ColourValueOf(button));
  connect(horizontal_, &QScrollBar::valueChanged, this,
          [this](int value) { OnBarMoved(ImageViewModel::Orientation::Horizontal, value); });
  connect(vertical_, &QScrollBar::valueChanged, this,
          [this](int value) { OnBarMoved(ImageViewModel::Orientation::Vertical, value); });
}

ImageView::ImageView(QWidget* parent, const ViewOptions& options, std::int32_t bars)
    : ImageView(parent,
                bars | (options.limitToFit ? std::int32_t(ImageViewModel::LimitToFit) : 0)) {
  SetWheelOptions(options.invertWheelScroll, options.invertWheelZoom);
}

ImageView::~ImageView() = default;

int ImageView::ToDevice(int logical) const {
  return int(std::lround(logical * devicePixelRatioF()));
}

QRect ImageView::ToLogical(const ViewRect& rect) const {
  const qreal ratio = devicePixelRatioF();
  const int left = int(std::lround(rect.x / ratio));
  const int top = int(std::lround(rect.y / ratio));
  const int right = int(std::lround((rect.x + rect.width) / ratio));
  const int bottom = int(std::lround((rect.y + rect.height) / ratio));
  // Edges are rounded one by one and the size taken from them, so neighbouring rectangles meet
  // without a gap or an overlap.
  return QRect(left, top, right - left, bottom - top);
}

QRect ImageView::CoveringLogical(const ViewRect& rect) const {
  // A hair inside, so that a device edge on a logical one is not pushed a pixel out.
  constexpr double kInside = 1e-6;
  const qreal ratio = devicePixelRatioF();
  const int left = int(std::floor(rect.x / ratio + kInside));
  const int top = int(std::floor(rect.y / ratio + kInside));
  const int right = int(std::ceil((rect.x + rect.width) / ratio - kInside));
  const int bottom = int(std::ceil((rect.y + rect.height) / ratio - kInside));
  // Floor and ceil widen the rectangle to whole logical pixels that cover every device pixel.
  // Example: ratio 1.5, x 10, width 20: left floor(6.67) = 6, right ceil(20 - 1e-6) = 20, not 21.
  return QRect(left, top, right - left, bottom - top);
}

void ImageView::Reset() {
  model_.Reset();
  // With all three cleared, PixelsFor returns null and the canvas paints only the background.
  image_ = nullptr;
  rendering_ = nullptr;
  fetchImage_ = nullptr;
  canvas_->DropCache();
  Apply(kViewLayoutChanged | kViewCanvasDirty);
}

void ImageView::SetWheelOptions(bool invertScroll, bool invertZoom) {
  model_.SetWheelOptions(invertScroll, invertZoom);
}

void ImageView::SetViewImage(const Image* image, bool keepZoom) {
  if (image == nullptr || image->IsEmpty()) {
    Reset();
    return;
  }
  image_ = image;
  rendering_ = nullptr;
  fetchImage_ = nullptr;
  // The cache holds pixels resampled from the previous image, which would otherwise be drawn
  // again.
  canvas_->DropCache();
  // kViewCanvasDirty makes the canvas repaint even when the model reports no change.
  Apply(model_.SetViewImage(image->Width(), image->Height(), keepZoom) | kViewCanvasDirty);
}

void ImageView::SetViewImage(int width, int height, const Image* rendering,
                             std::function<const Image*()> image, bool keepZoom) {
  // Without a rendering or a way to fetch the full image there is nothing to draw, so the view is
  // emptied.
  if (rendering == nullptr || rendering->IsEmpty() || !image) {
    Reset();
    return;
  }
  image_ = nullptr;
  rendering_ = rendering;
  fetchImage_ = std::move(image);
  canvas_->DropCache();
  // The model lays out the full image's width and height; the rendering's own size is checked only
  // in PixelsFor.
  Apply(model_.SetViewImage(width, height, keepZoom) | kViewCanvasDirty);
}

const Image* ImageView::PixelsFor(const DrawPlan& plan) {
  // The rendering serves while it has pixels enough for the plan, or while nothing is drawn;
  // otherwise the full image is fetched and takes its place.
  if (rendering_ == nullptr || !plan.drawImage ||
      CoversPlan(plan, rendering_->Width(), rendering_->Height())) {
    return rendering_ != nullptr ? rendering_ : image_;
  }
  TraceStartPoint("view asks for the shown image");
  const Image* image = fetchImage_();
  // A failed fetch keeps the rendering and the callback, so the next paint asks again.
  if (image == nullptr || image->IsEmpty()) return rendering_;
  image_ = image;
  rendering_ = nullptr;
  fetchImage_ = nullptr;
  // The cached pixels were resampled from the rendering.
  canvas_->DropCache();
  return image_;
}

void ImageView::ImageChangedInPlace() {
  // With no image there is nothing cached to redraw.
  if (image_ == nullptr && rendering_ == nullptr) return;
  canvas_->DropCache();
  Apply(kViewCanvasDirty);
}

void ImageView::SetZoom(double factor, bool aroundMouse) {
  Apply(model_.SetZoom(factor, aroundMouse));
}
void ImageView::ZoomBy(int steps, bool aroundMouse) { Apply(model_.ZoomBy(steps, aroundMouse)); }
void ImageView::SetZoomPercent(double percent) { Apply(model_.SetZoomPercent(percent)); }
void ImageView::ZoomToFit() { Apply(model_.ZoomToFit()); }
void ImageView::SmartFit() { Apply(model_.SmartFit()); }
void ImageView::ScrollTo(int x, int y) { Apply(model_.ScrollTo(x, y)); }
void ImageView::ScrollBy(int dx, int dy) { Apply(model_.ScrollBy(dx, dy)); }

void ImageView::SetBackgroundColour(std::uint32_t colour) {
  model_.SetBackgroundColour(colour);
  // Read back from the model, so background_ holds the value the model keeps, not the argument as
  // given.
  background_ = QColorOfValue(model_.BackgroundColour());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, background_);
  // The palette's Window colour is what the automatic background fill paints on the margin.
  setPalette(colours);
  Apply(kViewCanvasDirty);
}

void ImageView::FocusCanvas() { canvas_->setFocus(Qt::OtherFocusReason); }

void ImageView::SetClickHandler(std::function<void(ViewClick)> handler) {
  clickHandler_ = std::move(handler);
}

// Posted, as the event loop would see a posted event: the handler may toggle fullscreen and so
// free this view, which must not happen inside the view's own event handling. A click still
// queued when the view goes is dropped.
void ImageView::ReportClick(ViewClick click) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [view = QPointer<ImageView>(this), click] {
        if (view == nullptr || !view->clickHandler_) return;
        // A copy, so that the handler outlives the view it may free.
        const std::function<void(ViewClick)> handler = view->clickHandler_;
        handler(click);
      },
      Qt::QueuedConnection);
}

// The wheel over the margin zooms about the centre, without a modifier.
void ImageView::wheelEvent(QWheelEvent* event) {
  // Keeps its own remainder, apart from the canvas's, so margin and canvas deltas do not add up
  // together.
  Apply(ApplyMarginWheel(model_, wheelRemainder_, event->angleDelta().y()));
  event->accept();
}

// Two left releases on the margin within the double-click time are a double click, whatever
// Qt makes of the presses.
void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Other buttons keep Qt's handling.
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // A negative interval from Qt becomes 0 before the conversion to unsigned.
  const auto doubleClickTime = std::uint32_t(std::max(QApplication::doubleClickInterval(), 0));
  if (IsMarginDoubleClick(lastClickTime_, MillisecondClock(), doubleClickTime)) {
    ReportClick(ViewClick::LeftDoubleClick);
  }
  event->accept();
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SyncContainerSize();
}

void ImageView::SyncContainerSize() {
  const int deviceWidth = ToDevice(width());
  const int deviceHeight = ToDevice(height());
  if (deviceWidth == model_.ContainerWidth() && deviceHeight == model_.ContainerHeight()) return;
  Apply(model_.Resize(deviceWidth, deviceHeight));
}

// Only moves by the user reach here: PlaceBar and ApplyBarPositions block the bars' signals while
// they set values.
void ImageView::OnBarMoved(ImageViewModel::Orientation bar, int position) {
  Apply(model_.OnBarMoved(bar, position));
}

// One change of the model becomes one repaint: geometry first, then the canvas.
void ImageView::Apply(ViewUpdates updates) {
  if (updates == kViewUnchanged) return;
  // Draw() clamps the offsets, so it comes before the bars take their positions.
  canvas_->SetContent(model_.Draw(), background_);
  // PlaceBar already sets the bar values during a layout, so positions alone are applied only
  // without one.
  if (updates & kViewLayoutChanged) {
    ApplyLayout();
  } else if (updates & kViewBarPositionsChanged) {
    ApplyBarPositions();
  }
  // A change of bar positions alone does not repaint the canvas.
  if (updates & (kViewCanvasDirty | kViewLayoutChanged)) canvas_->update();
  // The container is erased only where the canvas does not cover it.
  setAttribute(Qt::WA_OpaquePaintEvent, model_.CanvasCoversArea());
}

void ImageView::ApplyLayout() {
  const ViewLayout layout = model_.Layout();
  const QRect canvas = CoveringLogical(layout.canvas);
  const qreal ratio = devicePixelRatioF();
  canvas_->setGeometry(canvas);
  canvas_->SetDeviceOrigin(
      QPointF(layout.canvas.x - canvas.x() * ratio, layout.canvas.y - canvas.y() * ratio));
  // Without an image the canvas stays hidden even where the layout shows it, and the margin's
  // background fills the view.
  canvas_->setVisible(layout.canvasShown && (image_ != nullptr || rendering_ != nullptr));
  // The bars take rounded geometry, not covering geometry like the canvas.
  PlaceBar(horizontal_, layout.horizontal, ToLogical(layout.horizontal.geometry));
  PlaceBar(vertical_, layout.vertical, ToLogical(layout.vertical.geometry));
}

void ImageView::ApplyBarPositions() {
  const ViewLayout layout = model_.Layout();
  const QSignalBlocker blockHorizontal(horizontal_);
  // Blocked so that moving the bars to the model's positions is not reported back as moves by the
  // user.
  const QSignalBlocker blockVertical(vertical_);
  horizontal_->setValue(layout.horizontal.position);
  vertical_->setValue(layout.vertical.position);
}

}  // namespace vexlor
