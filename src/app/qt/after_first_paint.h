#pragma once
// Runs work once the window has been painted for the first time, so that work which can wait
// (the full-size copy of a shrunk start image) does not compete with getting the first picture
// on the screen.

#include <functional>

class QWidget;

namespace vexlor {

// `work` runs on the event-loop thread, right after the first paint of `window` or of any of
// its children has been delivered; once only.
void RunAfterFirstPaint(QWidget& window, std::function<void()> work);

}  // namespace vexlor
