// The menu definition parser on any text, against the registry of the program. Files named
// by item images never exist here, so the disk is never touched. A definition that loads must
// hold together: no two items share a shortcut, menus refer to existing items, every menu lays
// out, and the shortcut overrides it writes can be applied back without a duplicate.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "commands/runtime_registry.h"
#include "menu/menu_layout.h"
#include "menu/menu_parser.h"
#include "menu/shortcut_overrides.h"

namespace {

using namespace vexlor;

void CheckUniqueShortcuts(const MenuDefinition& definition) {
  std::set<Shortcut> seen;
  for (const MenuItemDef& item : definition.Items()) {
    if (item.shortcut != 0 && !seen.insert(item.shortcut).second) std::abort();
  }
}

void CheckDefinition(MenuDefinition& definition) {
  if (definition.Items().empty()) std::abort();
  CheckUniqueShortcuts(definition);
  for (const MenuDef& menu : definition.Menus()) {
    if (menu.mmid.empty()) std::abort();
    for (const MenuEntry& entry : menu.entries) {
      if (entry.kind == MenuEntryKind::kItem && entry.item >= definition.Items().size()) {
        std::abort();
      }
    }
    MenuFailure failure;
    if (!LayoutWindowMenu(definition, menu.mmid, failure)) std::abort();
    (void)LayoutPopupMenu(definition, menu.mmid, failure);
  }

  IniGroup group{"Shortcuts", {}};
  for (const SettingLine& line : WriteShortcutOverrides(definition)) {
    group.entries.push_back({line.key, line.value});
  }
  ApplyShortcutOverrides(definition, &group);
  CheckUniqueShortcuts(definition);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const RuntimeRegistry* registry = [] {
    auto* names = new RuntimeRegistry;
    RegisterBuiltInNames(*names);
    return names;
  }();
  static const MenuImageFiles no_files{[](const std::string&) { return false; },
                                       [](const std::string&) { return std::optional<Image>(); }};

  MenuLoadResult result = LoadMenuDefinition(reinterpret_cast<const char*>(data),
                                             std::int64_t(size), *registry, no_files);
  if ((result.definition != nullptr) != (result.failure.kind == MenuFailureKind::kNone)) {
    std::abort();
  }
  if (result.definition) CheckDefinition(*result.definition);
  return 0;
}
