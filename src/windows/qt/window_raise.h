#pragma once
// Bringing the main window to the front: after a file was opened into it, when a file
// operation needs it, and when an open restores it from the taskbar.

class QWidget;

namespace vexlor {

// raiseOnly false: raises the window and makes it the active window. raiseOnly true: raises it
// above the other windows without taking the keyboard focus; a stays-on-top window stays so.
void BringToFront(QWidget& window, bool raiseOnly);

// After a file was opened into the main window. Nothing unless the window is shown, not
// minimized and not replaced by the fullscreen view, or when it has the focus already. Another
// of the viewer's windows with the focus whose centre lies over the main window lets the main
// window be activated. When another program has the focus its rectangle is not known here, so
// the window is raised without taking the focus from that program.
void RaiseAfterOpen(QWidget& mainWindow, bool mainWindowShown, bool fullscreenActive);

// Opening a file into a shown, minimized main window restores it, maximized when `maximize`
// (the window was maximized before), and activates it. Nothing for a window that is not shown
// or not minimized.
void RestoreFromMinimized(QWidget& mainWindow, bool mainWindowShown, bool maximize);

}  // namespace vexlor
