#pragma once
// The names of the keys a shortcut can use, with their Windows virtual-key codes.

#include <cstdint>
#include <span>
#include <string_view>

namespace vexlor {

struct KeyName {
  std::int32_t code;  // a virtual-key code, or a modifier bit for the last rows
  std::string_view name;
};

// Every name in its fixed order: look-ups take the first match, so a key prints with the first
// name listed for its code. The last rows name the modifiers and have no key part.
std::span<const KeyName> KeyNameTable();

// The code of the first entry whose name equals `name` without regard to ASCII case and whose
// code has a key part; 0 when there is none.
std::int32_t KeyCodeByName(std::string_view name);

// The name of the first entry with that code; "" when there is none (0 gives "").
std::string_view KeyNameByCode(std::int32_t code);

}  // namespace vexlor
