#pragma once
// The parts of the run after the main window exists: the command line and the start file,
// showing the window, the event loop, and the exit sequence.

#include <functional>
#include <string>
#include <vector>

namespace vexlor {

class Application;

// The command line; in single-instance mode the hand-off to a running primary, after which
// false tells that this start is done and goes straight to the exit sequence. Otherwise the
// start file (a start file that does not open is reported and ends the run), then the window
// is shown unless a quit was asked for, and true. `beforeShow` runs just before the window is
// shown, with the start file open.
bool ContinueStartUp(Application& app, const std::vector<std::string>& args,
                     const std::function<void()>& beforeShow = {});

// The event loop with the application's idle step, until a quit.
void RunEventLoop(Application& app);

// Hides the window, lets go of the image, deletes the temporary files, writes the settings,
// gives up the primary role, opens the settings file when asked to, and releases the menus and the
// window.
void ExitSequence(Application& app);

}  // namespace vexlor
