/*
 * Turns pointer drags, wheel deltas, canvas keys and margin releases into ImageViewModel calls and
 * returns the ViewUpdates the caller must apply. A drag is a DragState filled by BeginDrag,
 * followed by DragTo on each move and closed by EndDrag, while the model's Dragging flag marks it
 * as under way. Wheel deltas go through TakeWheelNotches, whose remainder the caller keeps between
 * events. Sums of pointer and scroll values are taken in 64 bits and saturated to int, so extreme
 * values clamp instead of overflowing.
 */
#include "view/input_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vexlor {

namespace {

// Deltas smaller than this build up in the caller's remainder.
constexpr int kWheelNotch = 120;

int Saturate(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

// Negating INT_MIN overflows an int; in 64 bits it gives INT_MAX + 1, which Saturate brings down
// to INT_MAX.
int Negate(int value) { return Saturate(-std::int64_t(value)); }

// Windows virtual-key codes of the canvas keys.
enum : int {
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kKey0 = 48,
  kKeyF = 70,
  kNumpad0 = 96,
  kNumpad2 = 98,
  kNumpad4 = 100,
  kNumpad6 = 102,
  kNumpad8 = 104,
  kAdd = 107,
  kSubtract = 109,
  kOemPlus = 187,
  kOemMinus = 189,
};

}  // namespace

bool BeginDrag(ImageViewModel& model, DragState& drag, MouseButton button, int x, int y) {
  // A second button pressed during a drag is refused here, so the drag keeps its first button and
  // only that button's release ends it.
  if (model.Has(ImageViewModel::Dragging)) return false;
  drag = {button, x, y, model.ScrollX(), model.ScrollY()};
  model.SetDragging(true);
  return true;
}

bool ShowsMoveCursor(const ImageViewModel& model, MouseButton button) {
  if (model.Has(ImageViewModel::LimitToFit) || button == MouseButton::Right) return false;
  return model.ScaledWidth() > model.VisibleWidth() || model.ScaledHeight() > model.VisibleHeight();
}

bool EndDrag(ImageViewModel& model, const DragState& drag, MouseButton button) {
  if (!model.Has(ImageViewModel::Dragging) || button != drag.button) return false;
  model.SetDragging(false);
  return true;
}

ViewUpdates DragTo(ImageViewModel& model, const DragState& drag, int x, int y) {
  if (!model.Has(ImageViewModel::Dragging) || drag.button == MouseButton::Right) {
    return kViewUnchanged;
  }
  // Example: a drag started at (100, 50) with scroll (30, 0), pointer now at (80, 60): ScrollTo
  // gets (30 + 100 - 80, 0 + 50 - 60) = (50, -10).
  return model.ScrollTo(Saturate(std::int64_t(drag.startScrollX) + drag.startX - x),
                        Saturate(std::int64_t(drag.startScrollY) + drag.startY - y));
}

int TakeWheelNotches(int& remainder, int delta) {
  // Division truncates toward zero, so the rest keeps the sign of the sum.
  const std::int64_t sum = std::int64_t(remainder) + delta;
  // Example: remainder 100 and delta 50 give 150, one notch and a remainder of 30; remainder -100
  // and delta -50 give -1 notch and a remainder of -30.
  remainder = int(sum % kWheelNotch);
  return int(sum / kWheelNotch);
}

ViewUpdates ApplyCanvasWheel(ImageViewModel& model, int notches, bool control) {
  if (control) {
    const int steps = model.Has(ImageViewModel::InvertWheelZoom) ? Negate(notches) : notches;
    // true zooms about the pointer position the shell stored in the model.
    return model.ZoomBy(steps, true);
  }
  const int rows = model.Has(ImageViewModel::InvertWheelScroll) ? Negate(notches) : notches;
  // Positive notches turn away from the user and scroll toward the top, which is a negative dy.
  return model.ScrollBy(0, Negate(rows));
}

ViewUpdates ApplyMarginWheel(ImageViewModel& model, int& remainder, int delta) {
  if (model.Has(ImageViewModel::InvertWheelZoom)) delta = Negate(delta);
  const int steps = TakeWheelNotches(remainder, delta);
  // One delta may hold several notches, so steps can be above 1; a partial notch applies nothing.
  return steps == 0 ? kViewUnchanged : model.ZoomBy(steps, false);
}

std::optional<ViewUpdates> ApplyCanvasKey(ImageViewModel& model, int virtualKey) {
  switch (virtualKey) {
    case kEnd: return model.ScrollTo(model.MaxScrollX(), model.MaxScrollY());
    case kHome: return model.ScrollTo(0, 0);
    case kLeft:
    case kNumpad4: return model.ScrollBy(-1, 0);
    case kUp:
    case kNumpad8: return model.ScrollBy(0, -1);
    case kRight:
    case kNumpad6: return model.ScrollBy(1, 0);
    case kDown:
    case kNumpad2: return model.ScrollBy(0, 1);
    case kKey0:
    case kNumpad0:
      // 100 % about the centre. The view stops following the fit even when the fit is
      // already 100 %, so that a later resize leaves the zoom alone.
      model.SetFollowFit(false);
      return model.SetZoom(1.0, false);
    case kKeyF: return model.ZoomToFit();
    case kAdd:
    case kOemPlus: return model.ZoomBy(1, false);
    case kSubtract:
    case kOemMinus: return model.ZoomBy(-1, false);
    default: return std::nullopt;
  }
}

bool IsMarginDoubleClick(std::uint32_t& lastClickTime, std::uint32_t now,
                         std::uint32_t doubleClickTime) {
  // Stored one ahead so that 0 means "no release waiting"; unsigned arithmetic follows the
  // clock across its wrap.
  if (lastClickTime != 0 && now - (lastClickTime - 1) <= doubleClickTime) {
    lastClickTime = 0;
    return true;
  }
  // A second release that comes too late is not lost: it becomes the first of a new pair.
  lastClickTime = now + 1;
  return false;
}

}  // namespace vexlor
