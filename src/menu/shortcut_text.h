#pragma once
// Keyboard shortcuts as one integer and as text.
//
// A shortcut holds a Windows virtual-key code in bits 0-15 and the modifier bits below; 0 is no
// shortcut, and modifiers without a key are none either. The words Cmd, Comm and Command mean
// Control.

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlor {

using Shortcut = std::int32_t;

inline constexpr Shortcut kShortcutKeyMask = 0xFFFF;
inline constexpr Shortcut kShortcutShift = 0x10000;
inline constexpr Shortcut kShortcutControl = 0x20000;
inline constexpr Shortcut kShortcutAlt = 0x40000;

constexpr std::int32_t ShortcutKey(Shortcut shortcut) { return shortcut & kShortcutKeyMask; }

// Reads texts such as "Cmd-Shift-S" or "alt + enter": case and spaces do not matter, "+" and
// "-" separate the words, modifiers come in any order. An unusable text gives 0.
Shortcut ParseShortcut(std::string_view text);

// The one canonical text of a shortcut, "Ctrl+Shift+Alt+Key" in that order ("None" without a
// key, "?" for a key the table does not name); ParseShortcut reads it back to the same value.
std::string FormatShortcut(Shortcut shortcut);

}  // namespace vexlor
