/*
 * Turns a parsed INI document into AppSettings by walking the settings table. Each table entry
 * names its group, key, type, default and the AppSettings member it fills, and ReadSetting
 * converts the found value, or the default, into that member. LoadSettingsFile reads the file,
 * applies the window-size fallback afterwards, and turns out-of-memory into plain defaults.
 * LoadSettings only adds the choice of path.
 */
#include "settings/settings_file.h"

#include <new>

#include "text/ascii.h"

namespace vexlor {

namespace {

const IniEntry* FindEntry(const IniGroup* group, std::string_view key) {
  return group ? group->Find(key) : nullptr;
}

// The member pointer in the table must hold the alternative its type names, or std::get throws.
// Bool settings are stored in int members, like Int ones.
void ReadSetting(const SettingSpec& spec, const IniGroup* group, AppSettings& settings) {
  switch (spec.type) {
    case SettingType::Int:
      settings.*std::get<int AppSettings::*>(spec.member) =
          ReadSettingInt(group, spec.key, spec.number_default);
      break;
    case SettingType::Bool:
      settings.*std::get<int AppSettings::*>(spec.member) =
          ReadSettingBool(group, spec.key, spec.number_default);
      break;
    case SettingType::String:
      settings.*std::get<std::string AppSettings::*>(spec.member) =
          ReadSettingString(group, spec.key, spec.text_default);
      break;
    case SettingType::Programs:
      // An empty value means no actions; only a missing key gives the default list.
      settings.*std::get<std::vector<OpenWithAction> AppSettings::*>(spec.member) =
          ParsePrograms(ReadSettingString(group, spec.key, spec.text_default));
      break;
  }
}

}  // namespace

int ReadSettingBool(const IniGroup* group, std::string_view key, int default_value) {
  const IniEntry* entry = FindEntry(group, key);
  // A missing key passes an empty value, which the parser answers with the default.
  return ParseSettingBool(entry ? entry->value : "", default_value);
}

int ReadSettingInt(const IniGroup* group, std::string_view key, int default_value) {
  const IniEntry* entry = FindEntry(group, key);
  return entry ? ParseSettingInt(entry->value) : default_value;
}

std::string ReadSettingString(const IniGroup* group, std::string_view key,
                              std::string_view default_value) {
  const IniEntry* entry = FindEntry(group, key);
  // Only values from the file are trimmed; the default is returned as given.
  return std::string(entry ? TrimTrailing(entry->value) : default_value);
}

AppSettings ReadAppSettings(const IniDocument* document) {
  AppSettings settings;
  for (const SettingSpec& spec : AppSettingsTable()) {
    ReadSetting(spec, document ? document->FindGroup(spec.group) : nullptr, settings);
  }
  // Without a [Window] group the saved placement is not used, even when other groups exist.
  settings.no_saved_placement = !document || !document->FindGroup("Window");
  return settings;
}

AppSettings LoadSettingsFile(const std::string& path) {
  try {
    const std::optional<IniDocument> document = ReadIniFile(path);
    AppSettings settings = ReadAppSettings(document ? &*document : nullptr);
    FallBackToDefaultWindowSize(settings);
    return settings;
  } catch (const std::bad_alloc&) {
    AppSettings settings;
    settings.no_saved_placement = true;
    return settings;
  }
}

AppSettings LoadSettings(const SettingsLocation& location) {
  return LoadSettingsFile(SettingsFilePath(location, false));
}

}  // namespace vexlor
