#pragma once
// Reading the settings file into AppSettings.

#include <string>
#include <string_view>

#include "settings/app_settings.h"
#include "settings/ini_document.h"
#include "settings/settings_location.h"

namespace vexlor {

// Reading one key of a group (null for a group the file lacks): a missing key gives the
// default. An empty boolean keeps its default; an integer that does not start with a number
// reads 0; strings lose trailing spaces and tabs.
int ReadSettingBool(const IniGroup* group, std::string_view key, int default_value);
int ReadSettingInt(const IniGroup* group, std::string_view key, int default_value);
std::string ReadSettingString(const IniGroup* group, std::string_view key,
                              std::string_view default_value);

// Every value of the table as the file gives it (null: no file, so every default). Sets
// no_saved_placement when there is no [Window] group; applies no fallback.
AppSettings ReadAppSettings(const IniDocument* document);

// Reads the settings file at `path`, then falls back to the default window size when the file
// could not be read or its size is unusable.
AppSettings LoadSettingsFile(const std::string& path);

// LoadSettingsFile on the settings file of `location`, without creating its folder.
AppSettings LoadSettings(const SettingsLocation& location);

}  // namespace vexlor
