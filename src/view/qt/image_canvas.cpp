#include "view/qt/image_canvas.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

#include "platform/start_trace.h"

namespace vexlor {

namespace {

// Our pixels as a QImage, without copying; valid while `pixels` lives.
QImage WrapPixels(const Pixel* pixels, int width, int height, bool premultipliedAlpha) {
  return QImage(reinterpret_cast<const uchar*>(pixels), width, height, qsizetype(width) * 4,
                premultipliedAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// An opaque image at 100 % is drawn straight from its pixels; everything else from the
// resampled (and, with alpha, premultiplied) visible part.
bool DrawnStraight(const Image& image, const DrawPlan& plan) {
  return !image.HasAlpha() && plan.scaledWidth == image.Width() &&
         plan.scaledHeight == image.Height();
}

}  // namespace

ImageCanvas::ImageCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

void ImageCanvas::SetContent(const DrawPlan& plan, QColor background) {
  plan_ = plan;
  background_ = background;
}

void ImageCanvas::paintEvent(QPaintEvent* event) {
  TraceStartPoint("paint begins");
  struct TraceEnd {
    ~TraceEnd() { TraceStartPoint("paint ends"); }
  } const traceEnd;
  QPainter painter(this);
  const Image* image = source_ ? source_(plan_) : nullptr;
  const bool drawsImage = image != nullptr && !image->IsEmpty() && plan_.drawImage;
  const bool alpha = drawsImage && image->HasAlpha();
  // The plan is in device pixels; painting at the device pixel ratio keeps 100 % at one image
  // pixel per screen pixel.
  const qreal ratio = devicePixelRatioF();
  const ViewRect& dst = plan_.destination;
  const QRectF target((origin_.x() + dst.x) / ratio, (origin_.y() + dst.y) / ratio,
                      dst.width / ratio, dst.height / ratio);
  if (!drawsImage || alpha || !target.contains(QRectF(rect()))) {
    painter.fillRect(event->rect(), background_);
  }
  if (!drawsImage) return;
  painter.setCompositionMode(alpha ? QPainter::CompositionMode_SourceOver
                                   : QPainter::CompositionMode_Source);

  if (DrawnStraight(*image, plan_)) {
    const QImage whole = WrapPixels(image->Pixels(), image->Width(), image->Height(), false);
    const ScaledRect part = VisibleScaledRect(plan_);
    painter.drawImage(target, whole, QRectF(part.x, part.y, part.width, part.height));
    return;
  }
  const std::vector<Pixel>* pixels = cache_.Render(*image, plan_);
  if (pixels == nullptr) return;
  painter.drawImage(target, WrapPixels(pixels->data(), dst.width, dst.height, alpha));
}

void ImageCanvas::RenderAhead() {
  const Image* image = source_ ? source_(plan_) : nullptr;
  if (image == nullptr || image->IsEmpty() || DrawnStraight(*image, plan_)) return;
  cache_.RenderAhead(*image, plan_);
}

}  // namespace vexlor
