/*
 * Normalises identifiers and strips mnemonic markers from menu texts, each in a single pass over
 * the characters, so that names written in the definition and keys in the settings file compare
 * alike.
 */
#include "menu/menu_identifiers.h"

#include "text/ascii.h"

namespace vexlor {

std::string NormalizeId(std::string_view text, bool keep_case) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != '.' && c != '!' && c != '?') kept.push_back(c);
  }
  // Trimming comes before spaces turn into "-", so "  Save As " becomes "Save-As" with no dashes
  // at the ends.
  std::string id(Trim(kept, " "));
  for (char& c : id) {
    if (c == ' ' || c == '&') c = '-';
    if (!keep_case) c = ToAsciiLower(c);
  }
  return id;
}

std::string StripMnemonics(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      stripped.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '_') {
      stripped.push_back('_');
      ++i;
    }
  }
  return stripped;
}

}  // namespace vexlor
