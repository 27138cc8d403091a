#pragma once
// The texts of menu entries. The definition marks a mnemonic letter with "_", a literal
// underscore with "__" and an ellipsis with "..."; window menus turn the marks into the
// platform's mnemonics, popup menus drop them.

#include <functional>
#include <string>
#include <string_view>

namespace vexlor {

// Turns (name, mmid) into a text; an empty result falls back to the name.
using MenuTranslator = std::function<std::string(std::string_view name, std::string_view mmid)>;

// The text of an entry before conversion: the translation when there is one and it is not "",
// else the name, else the mmid, else "?".
std::string MenuText(std::string_view name, std::string_view mmid,
                     const MenuTranslator& translate = {});

// For window menus: "_" becomes "&", "&" becomes "&&", "__" becomes "_", "..." becomes "…".
std::string MenuBarText(std::string_view text);

// For popups: "_" goes, "&" becomes "&&", "__" becomes "_", "..." becomes "…".
std::string PopupText(std::string_view text);

// Doubles every "_", so that a caller's text keeps its underscores through the conversions.
std::string LiteralText(std::string_view text);

}  // namespace vexlor
