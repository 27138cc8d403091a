/*
 * Turns one menu of a parsed definition into toolkit-free lines. LayoutWindowMenu walks the menu's
 * entries in order, adding lines for visible entries while collecting shortcut, handler and close
 * bindings from every item, hidden ones included; LayoutPopupMenu adds lines only and rejects
 * titles and hidden sections; DefinedItemLine builds the single item line a call handler adds.
 * Texts go through MenuText with the translator, then MenuBarText or PopupText, and an item's
 * shortcut is appended after a tab.
 */
#include "menu/menu_layout.h"

#include "menu/shortcut_text.h"

namespace vexlor {
namespace {

using Convert = std::string (*)(std::string_view);

// An item's text: converted, then a tab and the shortcut when it has one.
std::string ItemText(const MenuItemDef& item, Convert convert, const MenuTranslator& translate) {
  // The conversion runs before the tab and shortcut are appended, so the shortcut text is never
  // converted.
  std::string text = convert(MenuText(item.name, item.key, translate));
  if (item.shortcut != 0) text += "\t" + FormatShortcut(item.shortcut);
  return text;
}

MenuLine Line(MenuLine::Kind kind, std::string text = {}) {
  MenuLine line;
  line.kind = kind;
  line.text = std::move(text);
  return line;
}

MenuLine ItemLine(const MenuItemDef& item, Convert convert, const MenuTranslator& translate) {
  MenuLine line = Line(MenuLine::Kind::kItem, ItemText(item, convert, translate));
  line.number = item.number;
  line.image = item.image;
  return line;
}

MenuLine CallLine(HandlerId handler) {
  MenuLine line = Line(MenuLine::Kind::kCall);
  line.call = handler;
  return line;
}

const MenuDef* FindMenuOrFail(const MenuDefinition& definition, std::string_view mmid,
                              MenuFailure& failure) {
  const MenuDef* menu = definition.FindMenu(mmid);
  // The failure is written only on a miss; on success the caller's value stays as it was.
  if (menu == nullptr) failure = {MenuFailureKind::kNoSuchMenu, std::string(mmid)};
  return menu;
}

}  // namespace

std::optional<WindowMenuLayout> LayoutWindowMenu(const MenuDefinition& definition,
                                                 std::string_view mmid, MenuFailure& failure,
                                                 const MenuTranslator& translate) {
  const MenuDef* menu = FindMenuOrFail(definition, mmid, failure);
  if (menu == nullptr) return std::nullopt;

  WindowMenuLayout layout;
  // The parser allows hidden only at a menu's top level, so begin and end markers never nest and a
  // single flag is enough.
  bool hidden = false;
  for (const MenuEntry& entry : menu->entries) {
    switch (entry.kind) {
      case MenuEntryKind::kTitle:
        if (!hidden) {
          layout.lines.push_back(Line(MenuLine::Kind::kTitle,
                                      MenuBarText(MenuText(entry.name, entry.mmid, translate))));
        }
        break;
      case MenuEntryKind::kItem: {
        const MenuItemDef& item = definition.Items()[entry.item];
        // Bindings are collected even inside a hidden section, so hidden items still answer their
        // shortcuts; an item with the no-add flag shows its shortcut text but gets no binding.
        if (item.shortcut != 0 && !item.Has(kItemNoAdd)) {
          layout.shortcuts.push_back({item.shortcut, item.number});
        }
        // One binding per entry, so an item referenced twice in the menu yields two identical
        // bindings.
        if (item.handler) layout.handlers.push_back({*item.handler, item.number});
        if (item.Has(kItemClose)) layout.close_numbers.push_back(item.number);
        if (!hidden) layout.lines.push_back(ItemLine(item, MenuBarText, translate));
        break;
      }
      case MenuEntryKind::kBar:
        if (!hidden) layout.lines.push_back(Line(MenuLine::Kind::kSeparator));
        break;
      case MenuEntryKind::kSubmenuBegin:
        if (!hidden) {
          layout.lines.push_back(Line(MenuLine::Kind::kSubmenuBegin,
                                      MenuBarText(MenuText(entry.name, entry.mmid, translate))));
        }
        break;
      case MenuEntryKind::kSubmenuEnd:
        if (!hidden) layout.lines.push_back(Line(MenuLine::Kind::kSubmenuEnd));
        break;
      case MenuEntryKind::kCall:
        // Calls are kept inside hidden sections as well, since their handlers run while the menu
        // is built.
        if (entry.call) layout.lines.push_back(CallLine(*entry.call));
        break;
      case MenuEntryKind::kHiddenBegin: hidden = true; break;
      case MenuEntryKind::kHiddenEnd: hidden = false; break;
    }
  }
  return layout;
}

std::optional<std::vector<MenuLine>> LayoutPopupMenu(const MenuDefinition& definition,
                                                     std::string_view mmid, MenuFailure& failure,
                                                     const MenuTranslator& translate) {
  const MenuDef* menu = FindMenuOrFail(definition, mmid, failure);
  if (menu == nullptr) return std::nullopt;

  std::vector<MenuLine> lines;
  for (const MenuEntry& entry : menu->entries) {
    switch (entry.kind) {
      case MenuEntryKind::kTitle:
        // The first title aborts the whole popup; lines gathered so far are dropped.
        failure = {MenuFailureKind::kTitleNotAllowedHere, {}};
        return std::nullopt;
      case MenuEntryKind::kHiddenBegin:
      case MenuEntryKind::kHiddenEnd:
        failure = {MenuFailureKind::kHiddenNotAllowedHere, {}};
        return std::nullopt;
      case MenuEntryKind::kItem:
        lines.push_back(ItemLine(definition.Items()[entry.item], PopupText, translate));
        break;
      case MenuEntryKind::kBar: lines.push_back(Line(MenuLine::Kind::kSeparator)); break;
      case MenuEntryKind::kSubmenuBegin:
        lines.push_back(Line(MenuLine::Kind::kSubmenuBegin,
                             PopupText(MenuText(entry.name, entry.mmid, translate))));
        break;
      case MenuEntryKind::kSubmenuEnd: lines.push_back(Line(MenuLine::Kind::kSubmenuEnd)); break;
      case MenuEntryKind::kCall:
        if (entry.call) lines.push_back(CallLine(*entry.call));
        break;
    }
  }
  return lines;
}

std::optional<MenuLine> DefinedItemLine(const MenuDefinition& definition, std::string_view mmid,
                                        CommandId number, std::string_view text,
                                        const MenuImage& image, bool raw, bool popup_mode,
                                        const MenuTranslator& translate) {
  const MenuItemDef* item = definition.FindItemByKey(mmid);
  // An empty mmid builds the line from the given values alone; a non-empty one must equal a stored
  // key exactly, already normalised and lower-cased, or there is no line.
  if (!mmid.empty() && item == nullptr) return std::nullopt;

  std::string line_text = item ? MenuText(item->name, item->key, translate) : std::string();
  // Given text replaces the item's text: verbatim when raw, else through LiteralText.
  if (!text.empty()) line_text = raw ? std::string(text) : LiteralText(text);
  // Raw text also skips the popup or menu-bar conversion.
  if (!raw) line_text = popup_mode ? PopupText(line_text) : MenuBarText(line_text);
  const Shortcut shortcut = item ? item->shortcut : 0;
  // The item's shortcut is appended even when its text was replaced.
  if (shortcut != 0) line_text += "\t" + FormatShortcut(shortcut);

  MenuLine line = Line(MenuLine::Kind::kItem, std::move(line_text));
  // With kUseItemNumber and an item numbered 7 the line gets 7; with no item it gets 0. Any other
  // number is used as given.
  line.number = number == kUseItemNumber ? (item ? item->number : 0) : number;
  // A given image wins unless it is none, in which case the item's image is used.
  line.image = !image.IsNone() ? image : (item ? item->image : MenuImage{});
  return line;
}

}  // namespace vexlor
