#pragma once
// Where the settings file lives: in the per-user configuration folder, or beside the
// executable (portable mode). Decided once at start-up; read-only afterwards.

#include <string>

#include "files/paths.h"

namespace vexlor {

// What the decision reads from the process: a plain value, so that tests can make their own.
struct SettingsEnvironment {
  std::string local_app_data;   // LOCALAPPDATA
  std::string app_data;         // APPDATA
  std::string xdg_config_home;  // XDG_CONFIG_HOME
  std::string home;             // HOME
  std::string program_folder;   // the folder of the running executable
  PathStyle style = NativePathStyle();
};

// The real environment of this process; the program folder comes from the executable's path.
SettingsEnvironment ReadSettingsEnvironment();

struct SettingsLocationOptions {
  std::string app_name = "Vexlor";
  std::string settings_file_name = "vexlor.ini";
  std::string company_name;
  bool portable_default = false;
  // Prefer APPDATA to LOCALAPPDATA.
  bool roaming_first = false;
};

struct SettingsLocation {
  std::string app_name;
  std::string company_name;
  std::string settings_file_name;
  // Both folders end in one separator, or are "" when unknown.
  std::string user_folder;
  std::string program_folder;
  bool portable = false;
  bool marker_found = false;
  std::string marker_name = "portable.dat";
  PathStyle style = NativePathStyle();
};

// Fills `location`; true when both folders are known. Portable mode is chosen by a file (not a
// folder) named portable.dat in any letter case beside the executable; without it, by a
// settings file there that is newer than the per-user one (a missing file counts as time 0;
// equal times keep the portable default).
bool InitSettingsLocation(SettingsLocation& location, const SettingsLocationOptions& options,
                          const SettingsEnvironment& environment);

// The per-user folder: LOCALAPPDATA, else APPDATA (the other way round with roaming first);
// in the Posix style, when both are unset, $XDG_CONFIG_HOME, else $HOME/.config. Then the
// company (when given) and the application name, each as one sanitised folder level.
// "" when no base folder is known.
std::string UserSettingsFolder(const std::string& app_name, const std::string& company_name,
                               bool roaming_first, const SettingsEnvironment& environment);

// The folder the settings file is read from and written to: "" when no per-user folder is
// known (the bare file name is then relative to the current folder), the program folder in
// portable mode, else the per-user folder, created first (with its parents) when `create` is
// set. The folder is returned even when creating it failed.
std::string SettingsFolder(const SettingsLocation& location, bool create);

// SettingsFolder(create) followed by the settings file name.
std::string SettingsFilePath(const SettingsLocation& location, bool create);

// Replaces each of " * / : < > ? \ | with "_".
std::string SanitizeFileName(std::string_view name);

}  // namespace vexlor
