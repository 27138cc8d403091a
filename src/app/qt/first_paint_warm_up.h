#pragma once
// Start-up work that the first paint of the main window would otherwise do, done while the
// start file is still being decoded on its worker: the native window is created (not shown),
// and the window's font is loaded and its common glyphs rendered once.

class QWidget;

namespace vexlor {

void WarmUpFirstPaint(QWidget& window);

}  // namespace vexlor
