#include "view/qt/image_view.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

#include "view/qt/image_canvas.h"

namespace vexlor {

namespace {

QColor FromWindowsColour(std::uint32_t colour) {
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void PlaceBar(QScrollBar* bar, const ScrollBarLayout& layout, const QRect& geometry) {
  const QSignalBlocker blocker(bar);
  if (!layout.shown) {
    bar->hide();
    return;
  }
  bar->setGeometry(geometry);
  bar->setRange(0, std::max(layout.maximum - layout.page, 0));
  bar->setPageStep(std::max(layout.page, 1));
  bar->setSingleStep(1);
  bar->setValue(layout.position);
  bar->show();
}

// The scroll bars' thickness in device pixels.
int DeviceBarThickness(const QWidget& widget) {
  const int logical = widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
  return int(std::lround(logical * widget.devicePixelRatioF()));
}

}  // namespace

ImageView::ImageView(QWidget* parent, std::int32_t options)
    : QWidget(parent),
      model_(options, DeviceBarThickness(*this), 0, 0),
      canvas_(new ImageCanvas(this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  canvas_->hide();
  horizontal_->hide();
  vertical_->hide();
  setAutoFillBackground(true);
  const QColor button = palette().color(QPalette::Button);
  SetBackgroundColour(std::uint32_t(button.red()) | std::uint32_t(button.green()) << 8 |
                      std::uint32_t(button.blue()) << 16);
  connect(horizontal_, &QScrollBar::valueChanged, this,
          [this](int value) { OnBarMoved(ImageViewModel::Orientation::Horizontal, value); });
  connect(vertical_, &QScrollBar::valueChanged, this,
          [this](int value) { OnBarMoved(ImageViewModel::Orientation::Vertical, value); });
}

int ImageView::ToDevice(int logical) const {
  return int(std::lround(logical * devicePixelRatioF()));
}

QRect ImageView::ToLogical(const ViewRect& rect) const {
  const qreal ratio = devicePixelRatioF();
  const int left = int(std::lround(rect.x / ratio));
  const int top = int(std::lround(rect.y / ratio));
  const int right = int(std::lround((rect.x + rect.width) / ratio));
  const int bottom = int(std::lround((rect.y + rect.height) / ratio));
  return QRect(left, top, right - left, bottom - top);
}

void ImageView::Reset() {
  model_.Reset();
  image_ = nullptr;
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
  canvas_->DropCache();
  Apply(model_.SetViewImage(image->Width(), image->Height(), keepZoom) | kViewCanvasDirty);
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
  background_ = FromWindowsColour(model_.BackgroundColour());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, background_);
  setPalette(colours);
  Apply(kViewCanvasDirty);
}

void ImageView::FocusCanvas() { canvas_->setFocus(Qt::OtherFocusReason); }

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

void ImageView::OnBarMoved(ImageViewModel::Orientation bar, int position) {
  Apply(model_.OnBarMoved(bar, position));
}

// One change of the model becomes one repaint: geometry first, then the canvas.
void ImageView::Apply(ViewUpdates updates) {
  if (updates == kViewUnchanged) return;
  // Draw() clamps the offsets, so it comes before the bars take their positions.
  canvas_->SetContent(image_, model_.Draw(), background_);
  if (updates & kViewLayoutChanged) {
    ApplyLayout();
  } else if (updates & kViewBarPositionsChanged) {
    ApplyBarPositions();
  }
  if (updates & (kViewCanvasDirty | kViewLayoutChanged)) canvas_->update();
  // The container is erased only where the canvas does not cover it.
  setAttribute(Qt::WA_OpaquePaintEvent, model_.CanvasCoversArea());
}

void ImageView::ApplyLayout() {
  const ViewLayout layout = model_.Layout();
  canvas_->setGeometry(ToLogical(layout.canvas));
  canvas_->setVisible(layout.canvasShown && image_ != nullptr);
  PlaceBar(horizontal_, layout.horizontal, ToLogical(layout.horizontal.geometry));
  PlaceBar(vertical_, layout.vertical, ToLogical(layout.vertical.geometry));
}

void ImageView::ApplyBarPositions() {
  const ViewLayout layout = model_.Layout();
  const QSignalBlocker blockHorizontal(horizontal_);
  const QSignalBlocker blockVertical(vertical_);
  horizontal_->setValue(layout.horizontal.position);
  vertical_->setValue(layout.vertical.position);
}

}  // namespace vexlor
