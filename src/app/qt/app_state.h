#pragma once
// The process-wide state of the viewer. It lives for the whole run and is touched only on the
// event-loop thread.

#include <cstdint>
#include <string>
#include <vector>

#include "app/shown_image.h"
#include "commands/runtime_registry.h"
#include "files/browse_history.h"
#include "files/folder_files.h"
#include "files/navigation_state.h"
#include "platform/temp_file_set.h"
#include "settings/app_settings.h"
#include "settings/settings_location.h"

namespace vexlor {

struct AppState {
  RuntimeRegistry registry;
  // Decided once at start-up, before the settings are read.
  SettingsLocation settingsLocation;
  AppSettings settings;
  TempFileSet tempFiles;
  // The image shown: its verbs are the only way to change it.
  ShownImage shown;

  bool quitRequested = false;       // never cleared once set
  bool editSettingsOnExit = false;  // open the settings file after the exit sequence
  bool childInstance = false;
  bool pasteAtStart = false;
  std::string startFile;               // as typed on the command line
  std::vector<std::string> arguments;  // the whole command line, without the program name
  bool mainWindowShown = false;

  // The navigation throttle and the flag folder and history steps set before they open a file.
  NavigationState navigation;
  FolderFiles folderFiles;
  BrowseHistory history;
};

}  // namespace vexlor
