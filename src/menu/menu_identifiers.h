#pragma once
// The identifiers (mmid) of menu items and menus, as the definition and the settings file
// write them.

#include <string>
#include <string_view>

namespace vexlor {

// Removes every ".", "!" and "?", trims spaces at both ends, turns each space and "&" into "-"
// and, unless `keep_case`, lower-cases ASCII letters: "Save As..." becomes "Save-As" or
// "save-as".
std::string NormalizeId(std::string_view text, bool keep_case);

// Drops the mnemonic markers of a menu text: "__" becomes "_", any other "_" goes.
std::string StripMnemonics(std::string_view text);

}  // namespace vexlor
