/*
 * Looks up the items and menus of a parsed definition, builds it for the parser, and keeps item
 * shortcuts unique. Items live in a vector and are found by key through a map holding the index of
 * the first item added with each key, while menus are found by scanning their mmids in order.
 * AssignShortcut clears the shortcut from any other holder, so at most one item has a given
 * non-zero shortcut after each call.
 */
#include "menu/menu_definition.h"

#include "menu/menu_identifiers.h"

namespace vexlor {

const MenuItemDef* MenuDefinition::FindItem(std::string_view mmid) const {
  // keep_case false gives the lower-cased form that item keys are stored in.
  return FindItemByKey(NormalizeId(mmid, false));
}

const MenuItemDef* MenuDefinition::FindItemByKey(std::string_view key) const {
  const std::optional<std::size_t> index = FindItemIndexByKey(key);
  // The pointer addresses an element of items_, so it holds only until AddItem next grows the
  // vector.
  return index ? &items_[*index] : nullptr;
}

std::optional<std::size_t> MenuDefinition::FindItemIndexByKey(std::string_view key) const {
  const auto found = first_item_by_key_.find(std::string(key));
  if (found == first_item_by_key_.end()) return std::nullopt;
  return found->second;
}

const MenuDef* MenuDefinition::FindMenu(std::string_view mmid) const {
  const std::string key = NormalizeId(mmid, false);
  for (const MenuDef& menu : menus_) {
    // Menus sharing an mmid are all kept, but only the first is ever returned.
    if (menu.mmid == key) return &menu;
  }
  return nullptr;
}

bool MenuDefinition::AssignShortcut(std::size_t index, Shortcut shortcut) {
  MenuItemDef& item = items_[index];
  // A locked item always gets its default; a locked item whose default is 0 therefore loses its
  // shortcut whatever was asked.
  if (item.Has(kItemLocked)) shortcut = item.default_shortcut;
  if (shortcut == 0) {
    item.shortcut = 0;
    return false;
  }
  bool taken = false;
  // One pass both sets the target and clears every other holder: if item A holds a shortcut and it
  // is assigned to B, A ends with 0 and the call returns true.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i == index) {
      items_[i].shortcut = shortcut;
    } else if (items_[i].shortcut == shortcut) {
      items_[i].shortcut = 0;
      taken = true;
    }
  }
  return taken;
}

void MenuDefinition::ResetShortcuts() {
  for (MenuItemDef& item : items_) item.shortcut = item.default_shortcut;
}

const MenuItemDef* MenuDefinition::ShortcutOwner(Shortcut shortcut,
                                                 std::string_view except_key) const {
  for (const MenuItemDef& item : items_) {
    // except_key is compared with the lower-cased key, not the mmid.
    if (item.shortcut == shortcut && item.key != except_key) return &item;
  }
  return nullptr;
}

std::size_t MenuDefinition::AddItem(MenuItemDef item) {
  const std::size_t index = items_.size();
  // try_emplace keeps the index of the first item with a key, so a later item with the same key is
  // reachable only through Items().
  first_item_by_key_.try_emplace(item.key, index);
  items_.push_back(std::move(item));
  return index;
}

MenuDef& MenuDefinition::AddMenu(std::string mmid) {
  // The returned reference is the menu LastMenu yields until another menu is added.
  return menus_.emplace_back(MenuDef{std::move(mmid), {}});
}

}  // namespace vexlor
