// Shortcut texts: whatever a text parses to prints as a text that parses back to it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "menu/key_names.h"
#include "menu/shortcut_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Shortcut shortcut = ParseShortcut(text);
  const std::string printed = FormatShortcut(shortcut);
  // A text that parses to nothing gives 0, which must print as "None".
  if (shortcut == 0) {
    if (printed != "None") std::abort();
  } else {
    // A parsed shortcut has a non-zero key, no bit above the low 19 that 0x7FFFF keeps, and a key
    // with a name.
    if (ShortcutKey(shortcut) == 0 || (shortcut & ~0x7FFFF) != 0) std::abort();
    if (KeyNameByCode(ShortcutKey(shortcut)).empty()) std::abort();
    // Printing and parsing back gives the same shortcut, and printing that gives the same text, so
    // the printed form is stable.
    if (ParseShortcut(printed) != shortcut) std::abort();
    if (FormatShortcut(ParseShortcut(printed)) != printed) std::abort();
  }
  (void)KeyCodeByName(text);
  return 0;
}
