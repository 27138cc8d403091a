#pragma once
// Start-up work that showing and first painting the main window would otherwise do, done
// while the start file is still being decoded on its worker: the native window is created (not
// shown), the window's cursor loaded, the window's font loaded and its common glyphs rendered
// once, and the window's backing store made at its size.

class QWidget;

namespace vexlor {

void WarmUpFirstPaint(QWidget& window);

// Starts the accessibility bridge, which the first widget that reports a change (a scroll bar's
// range, once the image is set) would otherwise start. It waits on the session bus, so it is
// started as soon as the toolkit exists, while the fonts' list is made on its thread.
void StartAccessibility();

}  // namespace vexlor
