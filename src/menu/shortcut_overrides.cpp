#include "menu/shortcut_overrides.h"

#include <optional>

#include "menu/menu_identifiers.h"
#include "menu/shortcut_text.h"

namespace vexlor {

void ApplyShortcutOverrides(MenuDefinition& definition, const IniGroup* group) {
  definition.ResetShortcuts();
  if (group == nullptr) return;
  for (const IniEntry& entry : group->entries) {
    if (entry.key.empty()) continue;
    const std::optional<std::size_t> item =
        definition.FindItemIndexByKey(NormalizeId(entry.key, false));
    if (!item) continue;
    // A key is read like any other of the file: its first line gives the value, also when
    // the key comes again further down.
    definition.AssignShortcut(*item, ParseShortcut(group->Find(entry.key)->value));
  }
}

bool ApplyShortcutOverrides(MenuDefinition& definition, const std::string& path,
                            std::string_view group_name) {
  const std::optional<IniDocument> document = ReadIniFile(path);
  if (!document) return false;
  ApplyShortcutOverrides(definition,
                         group_name.empty() ? nullptr : document->FindGroup(group_name));
  return true;
}

std::vector<SettingLine> WriteShortcutOverrides(const MenuDefinition& definition) {
  std::vector<SettingLine> lines;
  for (const MenuItemDef& item : definition.Items()) {
    if (item.Has(kItemNoPrefs)) continue;
    lines.push_back({item.mmid, FormatShortcut(item.shortcut)});
  }
  return lines;
}

}  // namespace vexlor
