#pragma once
// The parts of the run after the main window exists: the command line and the start file,
// showing the window, the event loop, and the exit sequence.

#include <string>
#include <vector>

namespace vexlor {

class Application;

// The command line, the start file (a start file that does not open is reported and ends the
// run), then the window is shown unless a quit was asked for.
void ContinueStartUp(Application& app, const std::vector<std::string>& args);

// The event loop with the application's idle step, until a quit.
void RunEventLoop(Application& app);

// Hides the window, lets go of the image, deletes the temporary files, writes the settings,
// opens the settings file when asked to, and releases the menus and the window.
void ExitSequence(Application& app);

}  // namespace vexlor
