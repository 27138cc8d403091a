#pragma once
// Writing the settings file from AppSettings, in the program's one fixed form.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/app_settings.h"
#include "settings/settings_location.h"

namespace vexlor {

// A "Key = Value" line of the last group, which the menu's shortcut overrides fill.
struct SettingLine {
  std::string key;
  std::string value;
};

// The whole file: a UTF-8 byte-order mark on a line of its own, the comment "; Vexlor 1.8",
// then the groups of the table in order and the [Shortcuts] lines last, each group after an
// empty line, one "Key = Value" line per key, every line ending in CR LF. A CustomColor of -1
// is left out; a group with nothing to write gets no header. A value holding a line break
// cannot stay on its line and is written empty.
std::vector<std::uint8_t> FormatSettingsFile(const AppSettings& settings,
                                             std::span<const SettingLine> shortcuts);

// Replaces the file at `path` atomically; on failure the old file stays as it was. Callers
// report nothing when this fails. When `path` is a symbolic link its target is replaced and
// the link kept. New files that an earlier save left behind when it was killed are removed.
bool SaveSettingsFile(const std::string& path, const AppSettings& settings,
                      std::span<const SettingLine> shortcuts);

// SaveSettingsFile on the settings file of `location`, creating the per-user folder first.
bool SaveSettings(const SettingsLocation& location, const AppSettings& settings,
                  std::span<const SettingLine> shortcuts);

}  // namespace vexlor
