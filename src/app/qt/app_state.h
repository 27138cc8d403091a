#pragma once
// The process-wide state of the viewer. It lives for the whole run and is touched only on the
// event-loop thread.

#include <cstdint>
#include <string>

#include "app/runtime_registry.h"
#include "app/temp_files.h"
#include "imaging/image_records.h"
#include "settings/app_settings.h"
#include "settings/settings_location.h"

namespace vexlor {

struct AppState {
  RuntimeRegistry registry;
  // Decided once at start-up, before the settings are read.
  SettingsLocation settingsLocation;
  AppSettings settings;
  TempFileSet tempFiles;
  CurrentImageRecord currentImage;

  bool quitRequested = false;       // never cleared once set
  bool editSettingsOnExit = false;  // open the settings file after the exit sequence
  bool childInstance = false;
  bool pasteAtStart = false;
  std::string startFile;  // as typed on the command line
  bool mainWindowShown = false;

  // Navigation throttle: 0 free, else the pending direction; cleared when the queue runs empty.
  int pendingNavigation = 0;
  // Set by folder and history navigation just before they open a file.
  bool openedByNavigation = false;
  bool fullscreenActive = false;
};

}  // namespace vexlor
