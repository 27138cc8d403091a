#pragma once
// Start-up work that showing and first painting the main window would otherwise do, done
// while the start file is still being decoded on its worker: the native window is created (not
// shown), the accessibility bridge started, the window's cursor loaded, the window's font
// loaded and its common glyphs rendered once, and the window's backing store made at its size.

class QWidget;

namespace vexlor {

void WarmUpFirstPaint(QWidget& window);

}  // namespace vexlor
