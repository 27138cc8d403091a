#pragma once
// What building a menu from the definition produces, decided without the toolkit: the visible
// lines with their texts, and for window menus the keyboard shortcuts and handler bindings.
// The Qt shell renders the lines and installs the bindings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_definition.h"
#include "menu/menu_failure.h"
#include "menu/menu_texts.h"

namespace vexlor {

struct MenuLine {
  enum class Kind { kItem, kSeparator, kSubmenuBegin, kSubmenuEnd, kTitle, kCall };
  Kind kind = Kind::kItem;
  CommandId number = 0;           // item
  std::string text;               // item (with a tab and the shortcut text), submenu, title
  MenuImage image;                // item
  std::optional<HandlerId> call;  // call: run it here; it may add lines (AddDefinedItem)
};

struct ShortcutBinding {
  Shortcut shortcut;
  CommandId number;
  bool operator==(const ShortcutBinding&) const = default;
};

struct HandlerBinding {
  HandlerId handler;
  CommandId number;
  bool operator==(const HandlerBinding&) const = default;
};

struct WindowMenuLayout {
  std::vector<MenuLine> lines;  // visible entries and calls; hidden ones add none but calls
  std::vector<ShortcutBinding> shortcuts;  // in order; a later one for the same key wins
  std::vector<HandlerBinding> handlers;    // one per item with a handler, repeats included
  std::vector<CommandId> close_numbers;    // items with the close flag
};

// A window's menu ("mainMenu", "fullscreen"). None, with the failure "no such menu", when the
// definition has no menu with that mmid.
std::optional<WindowMenuLayout> LayoutWindowMenu(const MenuDefinition& definition,
                                                 std::string_view mmid, MenuFailure& failure,
                                                 const MenuTranslator& translate = {});

// A popup menu: items with popup texts, no bindings. Titles and hidden entries are failures.
std::optional<std::vector<MenuLine>> LayoutPopupMenu(const MenuDefinition& definition,
                                                     std::string_view mmid, MenuFailure& failure,
                                                     const MenuTranslator& translate = {});

// The number that tells DefinedItemLine to use the item's own number.
inline constexpr CommandId kUseItemNumber = -65535;

// The line a call handler adds for an item: missing values come from the item with key
// `mmid`; `text` is taken literally unless `raw`. None when `mmid` names no item.
std::optional<MenuLine> DefinedItemLine(const MenuDefinition& definition, std::string_view mmid,
                                        CommandId number, std::string_view text,
                                        const MenuImage& image, bool raw, bool popup_mode,
                                        const MenuTranslator& translate = {});

}  // namespace vexlor
