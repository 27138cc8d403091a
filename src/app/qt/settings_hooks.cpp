/*
 * Builds the settings hooks of ApplicationHooks. loadSettings finds the settings location from the
 * captured environment and reads the file into the state. saveSettings writes it together with the
 * shortcut lines. editSettingsFile hands the file's path to `open`.
 */
#include "app/qt/settings_hooks.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <span>

#include "settings/settings_file.h"
#include "settings/settings_writer.h"

namespace vexlor {

void OpenWithDesktop(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  // The editor starts in the file's folder; this process is ending, so nothing else minds.
  QDir::setCurrent(file.absolutePath());
  QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

ApplicationHooks MakeSettingsHooks(SettingsEnvironment environment, OpenDocument open) {
  ApplicationHooks hooks;
  hooks.loadSettings = [environment = std::move(environment)](AppState& state) {
    // The location is reset first, so the init starts from defaults rather than a previous
    // location.
    state.settingsLocation = SettingsLocation();
    InitSettingsLocation(state.settingsLocation, SettingsLocationOptions(), environment);
    state.settings = LoadSettings(state.settingsLocation);
  };
  hooks.saveSettings = [](AppState& state, std::span<const SettingLine> shortcuts) {
    SaveSettings(state.settingsLocation, state.settings, shortcuts);
  };
  hooks.editSettingsFile = [open = std::move(open)](AppState& state) {
    // An empty `open` makes Edit Settings File do nothing.
    if (open) open(SettingsFilePath(state.settingsLocation, false));
  };
  return hooks;
}

}  // namespace vexlor
