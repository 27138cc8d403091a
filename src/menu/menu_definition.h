#pragma once
// The parsed menu definition: command items and the menus that refer to them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/command_ids.h"
#include "imaging/image.h"
#include "menu/shortcut_text.h"

namespace vexlor {

// Item flags.
inline constexpr std::uint32_t kItemLocked = 1;   // assigning any shortcut assigns the default
inline constexpr std::uint32_t kItemNoAdd = 2;    // menu building adds no keyboard shortcut
inline constexpr std::uint32_t kItemNoGui = 4;    // recorded only
inline constexpr std::uint32_t kItemNoPrefs = 8;  // not written to the settings file
inline constexpr std::uint32_t kItemClose = 16;   // the window gets a close event afterwards

// The image shown beside an item: one loaded from a file, or one of the program's own images
// named by number.
struct MenuImage {
  std::shared_ptr<const Image> loaded;
  std::optional<std::int32_t> number;

  bool IsNone() const { return !loaded && !number; }
};

struct MenuItemDef {
  std::string name;  // as written, with its mnemonic markers
  std::string mmid;  // normalised, case kept: the key in the settings file
  std::string key;   // normalised and lower-cased: what look-ups compare
  CommandId number = 0;
  MenuImage image;
  std::string group;  // recorded only
  std::uint32_t flags = 0;
  Shortcut shortcut = 0;
  Shortcut default_shortcut = 0;
  std::optional<HandlerId> handler;

  bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
};

enum class MenuEntryKind {
  kTitle,
  kItem,
  kBar,
  kSubmenuBegin,
  kSubmenuEnd,
  kCall,
  kHiddenBegin,
  kHiddenEnd,
};

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::kBar;
  std::string name;               // title and submenu begin
  std::string mmid;               // title (normalised) and submenu begin (as written)
  std::size_t item = 0;           // item: index into the definition's items
  std::optional<HandlerId> call;  // call: the handler to run
};

struct MenuDef {
  std::string mmid;  // normalised, lower-cased
  std::vector<MenuEntry> entries;
};

class MenuDefinition {
 public:
  const std::vector<MenuItemDef>& Items() const { return items_; }
  const std::vector<MenuDef>& Menus() const { return menus_; }

  // The first item whose key is `NormalizeId(mmid)` lower-cased; null when there is none.
  const MenuItemDef* FindItem(std::string_view mmid) const;
  // The first item whose key equals `key` exactly; null when there is none.
  const MenuItemDef* FindItemByKey(std::string_view key) const;
  std::optional<std::size_t> FindItemIndexByKey(std::string_view key) const;
  // The first menu whose mmid is `NormalizeId(mmid)` lower-cased; null when there is none.
  const MenuDef* FindMenu(std::string_view mmid) const;

  // Gives the item at `index` the shortcut `shortcut` (its default when the item is locked; 0
  // removes it) and takes that shortcut away from every other item, whatever its flags. True
  // when another item held it.
  bool AssignShortcut(std::size_t index, Shortcut shortcut);
  // Every item's current shortcut back to its default.
  void ResetShortcuts();
  // The first item whose current shortcut is `shortcut` and whose key is not `except_key`.
  const MenuItemDef* ShortcutOwner(Shortcut shortcut, std::string_view except_key) const;

  // Building, for the parser.
  std::size_t AddItem(MenuItemDef item);
  MenuDef& AddMenu(std::string mmid);
  MenuDef& LastMenu() { return menus_.back(); }

  // Number given to an item without a number attribute.
  CommandId next_automatic_number = 0;
  bool has_images = false;
  std::optional<HandlerId> translate_hook;
  // Images loaded from files for items, by path; shared with the items that show them.
  std::map<std::string, std::shared_ptr<const Image>> item_images;

 private:
  std::vector<MenuItemDef> items_;
  std::vector<MenuDef> menus_;
  std::unordered_map<std::string, std::size_t> first_item_by_key_;
};

}  // namespace vexlor
