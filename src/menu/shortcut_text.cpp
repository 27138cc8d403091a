/*
 * Converts shortcuts between text and the packed integer. Parsing turns the text into upper-case
 * words split by spaces, ORs in a bit for each modifier word and a code for the one key word.
 * Formatting writes the modifiers in a fixed order, then the key's name from the key table.
 */
#include "menu/shortcut_text.h"

#include "menu/key_names.h"

namespace vexlor {
namespace {

char ToAsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The modifier bit a word stands for, or 0 for a word that is no modifier.
Shortcut ModifierOfWord(std::string_view word) {
  if (word == "CONTROL" || word == "CTRL" || word == "CTR" || word == "COMMAND" || word == "COMM" ||
      word == "CMD") {
    return kShortcutControl;
  }
  if (word == "ALT") return kShortcutAlt;
  if (word == "SHIFT" || word == "SHI") return kShortcutShift;
  return 0;
}

}  // namespace

Shortcut ParseShortcut(std::string_view text) {
  // Spaces vanish; "+" and "-" become the word breaks.
  std::string words;
  words.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    words.push_back(c == '+' || c == '-' ? ' ' : ToAsciiUpper(c));
  }

  Shortcut result = 0;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string_view word = std::string_view(words).substr(start, end - start);
    start = end + 1;
    // Empty words come from doubled, leading or trailing separators, as in "Alt++X", and are
    // skipped.
    if (word.empty()) continue;

    if (const Shortcut modifier = ModifierOfWord(word)) {
      result |= modifier;
      continue;
    }
    // A second key word, as in "Ctrl+A+B", or an explicit NONE or NULL makes the whole text no
    // shortcut, whatever modifiers came before.
    if (ShortcutKey(result) != 0 || word == "NONE" || word == "NULL") return 0;
    const std::int32_t code = KeyCodeByName(word);
    if (code == 0) return 0;
    result |= code;
  }
  // Modifiers alone, as in "Ctrl+Shift", give 0.
  return ShortcutKey(result) != 0 ? result : 0;
}

std::string FormatShortcut(Shortcut shortcut) {
  const std::int32_t key = ShortcutKey(shortcut);
  if (key == 0) return "None";
  std::string text;
  if (shortcut & kShortcutControl) text += "Ctrl+";
  if (shortcut & kShortcutShift) text += "Shift+";
  if (shortcut & kShortcutAlt) text += "Alt+";
  const std::string_view name = KeyNameByCode(key);
  text += name.empty() ? std::string_view("?") : name;
  return text;
}

}  // namespace vexlor
