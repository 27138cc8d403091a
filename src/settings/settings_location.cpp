/*
 * Works out the per-user and program folders and chooses between them. UserBaseFolder picks a base
 * from the environment, and UserSettingsFolder appends sanitised company and application levels.
 * InitSettingsLocation stores both folders and settles portable mode once, from the marker file or
 * from the settings files' modification times. SettingsFolder and SettingsFilePath only read the
 * filled location, so InitSettingsLocation must run first.
 */
#include "settings/settings_location.h"

#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "text/ascii.h"

namespace vexlor {

namespace {

// The base folder of the per-user folder, before the application's own levels.
std::string UserBaseFolder(bool roaming_first, const SettingsEnvironment& environment) {
  const std::string& first = roaming_first ? environment.app_data : environment.local_app_data;
  const std::string& second = roaming_first ? environment.local_app_data : environment.app_data;
  // Example: with roaming_first false, LOCALAPPDATA unset and APPDATA set, APPDATA is the base.
  // XDG_CONFIG_HOME and HOME are consulted only in the Posix style, and only when both of these
  // are empty.
  std::string base = !first.empty() ? first : second;
  if (base.empty() && environment.style == PathStyle::Posix) {
    // The freedesktop rule: a relative XDG_CONFIG_HOME is ignored.
    if (IsAbsolutePath(environment.xdg_config_home, PathStyle::Posix)) {
      base = environment.xdg_config_home;
    } else if (!environment.home.empty()) {
      base = FolderWithSeparator(environment.home, PathStyle::Posix) + ".config";
    }
  }
  if (base.empty()) return "";
  if (environment.style == PathStyle::Windows) {
    // In the Windows style forward slashes become backslashes, so the folder uses one separator
    // throughout.
    for (char& c : base) {
      if (c == '/') c = '\\';
    }
  }
  return FolderWithSeparator(base, environment.style);
}

// Only a file counts as the marker, never a folder of that name; its content is not read.
bool HasMarkerFile(const std::string& folder, const std::string& marker_name) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // Iteration stops at the first error, so an unreadable program folder means no marker.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code type_error;
    // When the entry's type cannot be read, is_directory reports false and the entry is compared
    // as a file.
    if (it->is_directory(type_error)) continue;
    if (EqualsIgnoringAsciiCase(it->path().filename().string(), marker_name)) return true;
  }
  return false;
}

std::int64_t ModificationTimeOrZero(const std::string& path) {
  return FileModificationTime(path).value_or(0);
}

}  // namespace

// Example: "A/B:C" becomes "A_B_C". Other characters, dots included, pass unchanged, so each name
// stays one folder level.
std::string SanitizeFileName(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    switch (c) {
      case '"':
      case '*':
      case '/':
      case ':':
      case '<':
      case '>':
      case '?':
      case '\\':
      case '|': c = '_'; break;
      default: break;
    }
  }
  return result;
}

std::string UserSettingsFolder(const std::string& app_name, const std::string& company_name,
                               bool roaming_first, const SettingsEnvironment& environment) {
  std::string folder = UserBaseFolder(roaming_first, environment);
  if (folder.empty()) return "";
  const char separator = PathSeparator(environment.style);
  // Example: base "/home/u/.config/", no company and app "Vexlor" give "/home/u/.config/Vexlor/".
  if (!company_name.empty()) folder += SanitizeFileName(company_name) + separator;
  folder += SanitizeFileName(app_name) + separator;
  return folder;
}

bool InitSettingsLocation(SettingsLocation& location, const SettingsLocationOptions& options,
                          const SettingsEnvironment& environment) {
  // An empty application name leaves `location` untouched.
  if (options.app_name.empty()) return false;
  location.app_name = options.app_name;
  location.company_name = options.company_name;
  location.settings_file_name = options.settings_file_name;
  location.style = environment.style;
  location.user_folder = UserSettingsFolder(options.app_name, options.company_name,
                                            options.roaming_first, environment);
  location.program_folder = FolderWithSeparator(environment.program_folder, environment.style);
  // A false result still leaves the names and any known folder filled in.
  if (location.user_folder.empty() || location.program_folder.empty()) return false;

  location.portable = options.portable_default;
  location.marker_found = false;
  location.marker_name = "portable.dat";
  // A marker decides alone; the file times are then not compared.
  if (HasMarkerFile(location.program_folder, location.marker_name)) {
    location.marker_found = true;
    location.portable = true;
    return true;
  }
  if (!location.settings_file_name.empty()) {
    const std::int64_t user_time =
        ModificationTimeOrZero(location.user_folder + location.settings_file_name);
    const std::int64_t program_time =
        ModificationTimeOrZero(location.program_folder + location.settings_file_name);
    // Example: a user file time of 100 and a program file time of 200 give portable mode. A
    // missing program file (0) against 100 gives the per-user folder. Equal times, both files
    // missing included, keep portable_default.
    if (program_time > user_time) location.portable = true;
    if (user_time > program_time) location.portable = false;
  }
  return true;
}

std::string SettingsFolder(const SettingsLocation& location, bool create) {
  // This is checked before portable, so an unknown per-user folder gives "" even in portable mode.
  if (location.user_folder.empty()) return "";
  if (location.portable) return location.program_folder;
  if (create) CreateFolderTree(location.user_folder, location.style);
  return location.user_folder;
}

std::string SettingsFilePath(const SettingsLocation& location, bool create) {
  return SettingsFolder(location, create) + location.settings_file_name;
}

}  // namespace vexlor
