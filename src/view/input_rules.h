#pragma once
// The decisions behind a view's mouse, wheel and key input, apart from the widgets that
// receive the events: dragging to pan, the wheel over the canvas and over the margin around a
// small image, the canvas keys, and two quick single clicks on the margin taken as a double
// click. The shell stores the pointer position in the model (SetMousePosition) for every
// canvas event, calls these, and applies the updates they return.

#include <cstdint>
#include <optional>

#include "view/view_model.h"

namespace vexlor {

// The values are those of the view's drag button field.
enum class MouseButton : int { Left = 1, Right = 2, Middle = 4 };

struct DragState {
  MouseButton button = MouseButton::Left;
  int startX = 0;
  int startY = 0;
  int startScrollX = 0;
  int startScrollY = 0;
};

// A button went down on the canvas at (x, y). Ignored (false) while a drag is under way;
// otherwise starts one (the model's Dragging flag) from the current scroll offsets.
bool BeginDrag(ImageViewModel& model, DragState& drag, MouseButton button, int x, int y);

// Whether a drag started with `button` shows the four-headed move cursor: only when the image
// does not fit the view, the view does not limit the zoom to the fit, and the button pans.
bool ShowsMoveCursor(const ImageViewModel& model, MouseButton button);

// A button went up. True when it ends the drag (the cursor goes back to the arrow); the
// release of another button changes nothing.
bool EndDrag(ImageViewModel& model, const DragState& drag, MouseButton button);

// The pointer moved to (x, y). While dragging with the left or middle button the image follows
// the pointer: the offsets are computed from the drag start, so that after pushing against an
// edge the image moves again as soon as the pointer turns back. The right button pans nothing.
ViewUpdates DragTo(ImageViewModel& model, const DragState& drag, int x, int y);

// Adds a wheel delta (120 units a notch, positive away from the user) to `remainder` and takes
// out the whole notches, signed; the rest carries over to the next delta. High-resolution
// wheels send parts of a notch.
int TakeWheelNotches(int& remainder, int delta);

// The wheel over the canvas turned by `notches`: with Control held it zooms about the pointer,
// otherwise it scrolls 20 pixels a notch, away from the user toward the top of the image. The
// model's InvertWheelZoom and InvertWheelScroll flags reverse the directions.
ViewUpdates ApplyCanvasWheel(ImageViewModel& model, int notches, bool control);

// The wheel over the margin around the canvas: zooms about the centre without any modifier,
// in whole notches, reversed by InvertWheelZoom. Deltas of 40 zoom one step every third one.
ViewUpdates ApplyMarginWheel(ImageViewModel& model, int& remainder, int delta);

// A key pressed while the canvas has the focus, by Windows virtual-key code: Home and End go to
// the top-left and bottom-right corners, the arrows and the keypad's 2, 4, 6 and 8 scroll,
// 0 shows 100 %, F fits, Plus and Minus zoom about the centre. None for any other key.
std::optional<ViewUpdates> ApplyCanvasKey(ImageViewModel& model, int virtualKey);

// A left button release on the margin at `now` (a millisecond clock that may wrap). True when
// it follows the previous release within `doubleClickTime` milliseconds: the two count as a
// double click, and the next release starts a new pair. `lastClickTime` is 0 when no release
// is waiting for its pair.
bool IsMarginDoubleClick(std::uint32_t& lastClickTime, std::uint32_t now,
                         std::uint32_t doubleClickTime);

}  // namespace vexlor
