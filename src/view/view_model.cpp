#include "view/view_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "text/file_extension.h"
#include "text/image_extensions.h"

namespace vexlor {
namespace {

constexpr std::uint32_t kOptionFlags =
    ImageViewModel::NoHorizontalBar | ImageViewModel::NoVerticalBar | ImageViewModel::LimitToFit;

// Nearest integer, ties to even, whatever the floating-point environment says.
double RoundHalfEven(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole;
}

// A side of the image at the given zoom.
int ScaledLength(int length, double zoom) {
  const double scaled = double(length) * zoom;
  if (!(scaled > 0.0)) return 0;  // also NaN
  return int(std::min(RoundHalfEven(scaled), double(ImageViewModel::kMaxScaledLength)));
}

int SaturateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = double(std::numeric_limits<int>::min());
  constexpr double kHigh = double(std::numeric_limits<int>::max());
  return int(std::clamp(value, kLow, kHigh));
}

// Truncation toward zero, saturated to int.
int TruncToInt(double value) { return SaturateToInt(std::trunc(value)); }

int SaturateToInt(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

}  // namespace

ImageViewModel::ImageViewModel(std::int32_t options, int barThickness, int containerWidth,
                               int containerHeight)
    : flags_(options == -1 ? 0 : std::uint32_t(options) & kOptionFlags),
      barThickness_(std::max(barThickness, 0)),
      containerWidth_(containerWidth),
      containerHeight_(containerHeight) {
  RunLayout();
}

void ImageViewModel::SetFlag(Flag flag, bool on) {
  if (on) {
    flags_ |= flag;
  } else {
    flags_ &= ~std::uint32_t(flag);
  }
}

void ImageViewModel::Reset() {
  imageWidth_ = imageHeight_ = 0;
  scaledWidth_ = scaledHeight_ = 0;
  visibleWidth_ = visibleHeight_ = 0;
  zoom_ = 0.0;
  SetFlag(LayoutValid, false);
  SetFlag(HasImage, false);  // also hides the canvas
}

void ImageViewModel::SetWheelOptions(bool invertScroll, bool invertZoom) {
  SetFlag(InvertWheelScroll, invertScroll);
  SetFlag(InvertWheelZoom, invertZoom);
}

void ImageViewModel::SetMousePosition(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
}

// Runs after any change of size, zoom or image.
void ImageViewModel::RunLayout() {
  areaWidth_ = containerWidth_;
  areaHeight_ = containerHeight_;
  const bool valid = areaWidth_ >= 1 && areaHeight_ >= 1 && imageWidth_ >= 1 && imageHeight_ >= 1;
  SetFlag(LayoutValid, valid);
  SetFlag(HorizontalBarShown, false);
  SetFlag(VerticalBarShown, false);
  if (!valid) {
    visibleWidth_ = visibleHeight_ = 0;
    return;
  }

  // The fit is taken on the whole container; bars that appear later do not change it.
  fitZoom_ = std::min(double(areaHeight_) / imageHeight_, double(areaWidth_) / imageWidth_);
  if (Has(FollowFit)) {
    zoom_ = fitZoom_;
  } else if (Has(LimitToFit) && fitZoom_ < zoom_) {
    zoom_ = fitZoom_;
    SetFlag(FollowFit, true);
  }
  // The maximum wins when minZoom exceeds it (an image smaller than a unit), whichever side
  // of the range the zoom came from: a 1 x 1 image always shows at 10x.
  if (zoom_ < minZoom_) zoom_ = minZoom_;
  if (zoom_ > maxZoom_) zoom_ = maxZoom_;
  scaledWidth_ = ScaledLength(imageWidth_, zoom_);
  scaledHeight_ = ScaledLength(imageHeight_, zoom_);

  PlaceScrollBars();

  visibleWidth_ = std::min(areaWidth_, scaledWidth_);
  visibleHeight_ = std::min(areaHeight_, scaledHeight_);
  maxScrollX_ = std::max(scaledWidth_ - areaWidth_, 0);
  maxScrollY_ = std::max(scaledHeight_ - areaHeight_, 0);

  // Centred; the visible size is at most the area, so the halves are never negative.
  canvas_ = ViewRect{(areaWidth_ - visibleWidth_) / 2, (areaHeight_ - visibleHeight_) / 2,
                     std::max(visibleWidth_, 0), std::max(visibleHeight_, 0)};
}

// A bar takes room from the area, which can make the other bar necessary: repeat until a pass
// adds none.
void ImageViewModel::PlaceScrollBars() {
  bool changed = true;
  while (changed) {
    changed = false;
    if (!Has(NoHorizontalBar) && !Has(HorizontalBarShown) && scaledWidth_ > areaWidth_) {
      areaHeight_ -= barThickness_;
      SetFlag(HorizontalBarShown, true);
      changed = true;
    }
    if (!Has(NoVerticalBar) && !Has(VerticalBarShown) && scaledHeight_ > areaHeight_) {
      areaWidth_ -= barThickness_;
      SetFlag(VerticalBarShown, true);
      changed = true;
    }
  }
}

void ImageViewModel::ClampScroll() {
  if (scrollX_ > maxScrollX_) {
    scrollX_ = maxScrollX_;
  } else if (scrollX_ < 0) {
    scrollX_ = 0;
  }
  if (scrollY_ > maxScrollY_) {
    scrollY_ = maxScrollY_;
  } else if (scrollY_ < 0) {
    scrollY_ = 0;
  }
}

// Remembers which part of the image is in view, relative to the scaled size, so that the same
// part stays in view across a zoom or resize.
void ImageViewModel::SaveAnchor(bool aroundMouse) {
  if (aroundMouse) {
    // The image point under the pointer.
    anchorX_ = scaledWidth_ > 0 ? (double(mouseX_) + scrollX_) / scaledWidth_ : 0.5;
    anchorY_ = scaledHeight_ > 0 ? (double(mouseY_) + scrollY_) / scaledHeight_ : 0.5;
    return;
  }
  anchorX_ =
      scaledWidth_ > visibleWidth_ ? (double(scrollX_) + 1) / (double(maxScrollX_) + 1) : 0.5;
  anchorY_ =
      scaledHeight_ > visibleHeight_ ? (double(scrollY_) + 1) / (double(maxScrollY_) + 1) : 0.5;
}

void ImageViewModel::RestoreAnchor(bool aroundMouse) {
  if (aroundMouse) {
    scrollX_ = SaturateToInt(std::int64_t(TruncToInt(anchorX_ * scaledWidth_)) - mouseX_);
    scrollY_ = SaturateToInt(std::int64_t(TruncToInt(anchorY_ * scaledHeight_)) - mouseY_);
    return;
  }
  if (scaledWidth_ > visibleWidth_) scrollX_ = TruncToInt(anchorX_ * maxScrollX_);
  if (scaledHeight_ > visibleHeight_) scrollY_ = TruncToInt(anchorY_ * maxScrollY_);
}

ViewUpdates ImageViewModel::SetViewImage(int imageWidth, int imageHeight, bool keepZoom) {
  SetFlag(HasImage, true);
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  // The shorter side never drops below one unit (a 10 x 10 image has minZoom 2.0).
  if (imageWidth_ >= 1 && imageHeight_ >= 1) {
    minZoom_ = std::max(double(unit_) / imageWidth_, double(unit_) / imageHeight_);
  }

  if (keepZoom) {
    SaveAnchor(false);
    RunLayout();
    RestoreAnchor(false);
    ClampScroll();
  } else {
    // A value that the next step always changes, so that it performs the full update.
    // FollowFit stays as it was: a view that follows the fit keeps fitting new images.
    zoom_ = minZoom_ * 0.5;
    SetZoom(1.0, false);
  }
  return kViewLayoutChanged | kViewCanvasDirty | kViewBarPositionsChanged;
}

ViewUpdates ImageViewModel::SetZoom(double factor, bool aroundMouse) {
  if (std::isnan(factor)) return kViewUnchanged;
  if (factor > maxZoom_) {
    factor = maxZoom_;
  } else if (factor < minZoom_) {
    factor = minZoom_;
  }
  if (factor == zoom_) return kViewUnchanged;

  SaveAnchor(aroundMouse);
  zoom_ = factor;
  RunLayout();
  RestoreAnchor(aroundMouse);
  ClampScroll();
  return kViewLayoutChanged | kViewCanvasDirty | kViewBarPositionsChanged;
}

ViewUpdates ImageViewModel::ZoomBy(int steps, bool aroundMouse) {
  double z = zoom_;
  if (steps != 0) SetFlag(FollowFit, false);
  const double factor = 1.0 + zoomStep_;
  // Beyond a few thousand steps z is 0 or infinite either way; the bound keeps a huge count
  // from spinning.
  const std::int64_t count = std::min<std::int64_t>(std::abs(std::int64_t(steps)), 4096);
  for (std::int64_t i = 0; i < count; ++i) z = steps > 0 ? z * factor : z / factor;
  if (Has(LimitToFit) && fitZoom_ < z) z = fitZoom_;
  if (z == zoom_) return kViewUnchanged;
  return SetZoom(z, aroundMouse);
}

ViewUpdates ImageViewModel::SetZoomPercent(double percent) {
  const double z = percent * 0.01;
  if (std::isnan(z) || z == zoom_) return kViewUnchanged;
  zoom_ = z;
  SetFlag(FollowFit, false);
  SaveAnchor(false);
  RunLayout();  // clamps the zoom
  RestoreAnchor(false);
  ClampScroll();
  return kViewLayoutChanged | kViewCanvasDirty | kViewBarPositionsChanged;
}

ViewUpdates ImageViewModel::ZoomToFit() {
  zoom_ = fitZoom_;
  SetFlag(FollowFit, true);
  RunLayout();
  ClampScroll();
  return kViewLayoutChanged | kViewCanvasDirty;
}

ViewUpdates ImageViewModel::SmartFit() {
  const bool fits = fitZoom_ >= 1.0;
  const double target = fits ? 1.0 : fitZoom_;
  SetFlag(FollowFit, !fits);
  if (target == zoom_) return kViewUnchanged;
  zoom_ = target;
  RunLayout();
  ClampScroll();
  return kViewLayoutChanged | kViewCanvasDirty;
}

ViewUpdates ImageViewModel::ScrollTo(int x, int y) {
  if (x == scrollX_ && y == scrollY_) return kViewUnchanged;
  scrollX_ = x;
  scrollY_ = y;
  ClampScroll();
  return kViewCanvasDirty | kViewBarPositionsChanged;
}

ViewUpdates ImageViewModel::ScrollBy(int dx, int dy) {
  return ScrollTo(SaturateToInt(std::int64_t(scrollX_) + std::int64_t(dx) * unit_),
                  SaturateToInt(std::int64_t(scrollY_) + std::int64_t(dy) * unit_));
}

ViewUpdates ImageViewModel::Resize(int containerWidth, int containerHeight) {
  const int oldVisibleWidth = visibleWidth_;
  const int oldVisibleHeight = visibleHeight_;
  containerWidth_ = containerWidth;
  containerHeight_ = containerHeight;
  SaveAnchor(false);
  RunLayout();
  RestoreAnchor(false);
  ViewUpdates updates = kViewLayoutChanged | kViewBarPositionsChanged;
  // Only a canvas whose size changed is repainted.
  if (visibleWidth_ != oldVisibleWidth || visibleHeight_ != oldVisibleHeight) {
    ClampScroll();
    updates |= kViewCanvasDirty;
  }
  return updates;
}

ViewUpdates ImageViewModel::OnBarMoved(Orientation bar, int position) {
  int& scroll = bar == Orientation::Horizontal ? scrollX_ : scrollY_;
  if (position == scroll) return kViewUnchanged;
  scroll = position;
  ClampScroll();
  return kViewCanvasDirty;
}

DrawPlan ImageViewModel::Draw() {
  ClampScroll();
  DrawPlan plan;
  if (!Has(HasImage) || imageWidth_ < 1 || imageHeight_ < 1 || scaledWidth_ < 1 ||
      scaledHeight_ < 1) {
    return plan;
  }
  const bool exceedsArea = scaledWidth_ > areaWidth_ || scaledHeight_ > areaHeight_;
  plan.imageLeft = exceedsArea ? -scrollX_ : 0;
  plan.imageTop = exceedsArea ? -scrollY_ : 0;
  plan.scaledWidth = scaledWidth_;
  plan.scaledHeight = scaledHeight_;

  // The part of the scaled image that falls on the canvas.
  const int left = std::max(plan.imageLeft, 0);
  const int top = std::max(plan.imageTop, 0);
  const int right = std::min(plan.imageLeft + scaledWidth_, visibleWidth_);
  const int bottom = std::min(plan.imageTop + scaledHeight_, visibleHeight_);
  if (right <= left || bottom <= top) return plan;

  plan.drawImage = true;
  plan.destination = ViewRect{left, top, right - left, bottom - top};
  const double toImageX = double(imageWidth_) / scaledWidth_;
  const double toImageY = double(imageHeight_) / scaledHeight_;
  plan.source = ImageRect{(left - plan.imageLeft) * toImageX, (top - plan.imageTop) * toImageY,
                          (right - left) * toImageX, (bottom - top) * toImageY};
  return plan;
}

ScrollBarLayout ImageViewModel::BarLayout(Orientation bar) const {
  ScrollBarLayout layout;
  if (bar == Orientation::Horizontal) {
    layout.shown = Has(HorizontalBarShown);
    layout.geometry = ViewRect{0, areaHeight_, std::max(areaWidth_, 0), barThickness_};
    layout.maximum = scaledWidth_;
    layout.page = std::max(visibleWidth_, 0);
    layout.position = scrollX_;
  } else {
    layout.shown = Has(VerticalBarShown);
    layout.geometry = ViewRect{areaWidth_, 0, barThickness_, std::max(areaHeight_, 0)};
    layout.maximum = scaledHeight_;
    layout.page = std::max(visibleHeight_, 0);
    layout.position = scrollY_;
  }
  return layout;
}

ViewLayout ImageViewModel::Layout() const {
  ViewLayout layout;
  layout.canvasShown = Has(HasImage);
  layout.canvas = canvas_;
  layout.horizontal = BarLayout(Orientation::Horizontal);
  layout.vertical = BarLayout(Orientation::Vertical);
  return layout;
}

bool ImageViewModel::CanvasCoversArea() const {
  return visibleWidth_ > 0 && visibleWidth_ == areaWidth_ && visibleHeight_ == areaHeight_;
}

bool ShowsSmartFitInFullscreen(std::string_view path) {
  return IsDrawingExtension(PathExtension(path));
}

}  // namespace vexlor
