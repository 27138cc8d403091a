#pragma once
// The user's keyboard shortcuts: the "Shortcuts" group of the settings file, read once at
// start-up and written back whole with every write of the settings.

#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_definition.h"
#include "settings/ini_document.h"
#include "settings/settings_writer.h"

namespace vexlor {

// Puts every item back on its default shortcut, then applies the group's keys in file order:
// keys name items by mmid without regard to case, values are shortcut texts, and a key's value
// is that of its first line (as everywhere in the file), however often the key comes again. A
// line for a locked item keeps its default, a value that does not parse removes the shortcut,
// a shortcut another item holds is taken from it (so of two keys with the same shortcut the
// later one wins), and keys that name no item are ignored. Null `group` leaves every default.
void ApplyShortcutOverrides(MenuDefinition& definition, const IniGroup* group);

// As above on the settings file at `path` and its group `group_name` ("" names the keys of no
// group, which the file never holds). False, with nothing changed, when the file cannot be
// read.
bool ApplyShortcutOverrides(MenuDefinition& definition, const std::string& path,
                            std::string_view group_name);

// The lines of the "Shortcuts" group: every item that is not noprefs, in definition order,
// as mmid = FormatShortcut(current shortcut), defaults included.
std::vector<SettingLine> WriteShortcutOverrides(const MenuDefinition& definition);

}  // namespace vexlor
