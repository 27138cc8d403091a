/*
 * Gathers the process values that decide the settings folder into one SettingsEnvironment: four
 * environment variables, the running executable's folder and the native path style. A missing
 * value becomes an empty string, not an error.
 */
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "settings/settings_location.h"

namespace vexlor {

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ExecutableFolder() {
  std::error_code error;
  // On Linux /proc/self/exe is a link to the running executable; when it cannot be read, the
  // program folder stays empty.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return FolderPart(executable.string(), PathStyle::Posix);
}

}  // namespace

SettingsEnvironment ReadSettingsEnvironment() {
  SettingsEnvironment environment;
  environment.local_app_data = EnvironmentValue("LOCALAPPDATA");
  environment.app_data = EnvironmentValue("APPDATA");
  environment.xdg_config_home = EnvironmentValue("XDG_CONFIG_HOME");
  environment.home = EnvironmentValue("HOME");
  environment.program_folder = ExecutableFolder();
  environment.style = NativePathStyle();
  return environment;
}

}  // namespace vexlor
