#pragma once
// The settings steps of start-up and exit: deciding where the settings file lives and reading
// it, writing it at exit, and handing it to the desktop's editor after an Edit Settings File.

#include <functional>
#include <string>

#include "app/qt/application.h"
#include "settings/settings_location.h"

namespace vexlor {

// Opens a document with the program the desktop associates with it; the result is ignored.
using OpenDocument = std::function<void(const std::string& path)>;

// QDesktopServices on the file, with its folder as the current folder.
void OpenWithDesktop(const std::string& path);

// loadSettings: InitSettingsLocation for "Vexlor" / "vexlor.ini" in `environment`, then the file
// into state.settings. saveSettings: the whole file from state.settings (a failed write stays
// silent). editSettingsFile: `open` on the settings file.
ApplicationHooks MakeSettingsHooks(SettingsEnvironment environment,
                                   OpenDocument open = OpenWithDesktop);

}  // namespace vexlor
