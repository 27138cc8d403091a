#pragma once
// Key presses as Windows virtual-key codes. Keyboard shortcuts and the view's keys are written
// in those codes, which name the physical key: Shift+= is still the "=" key (0xBB), Shift+1 is
// still the "1" key, and the keypad's digits have codes of their own.

#include <cstdint>
#include <optional>

#include <QtCore/qnamespace.h>

class QKeyEvent;

namespace vexlor {

// The virtual-key code of a toolkit key; `keypad` tells whether it came from the keypad.
// Shifted symbols map back to their key on a US layout. None for keys without a code
// (modifier keys alone, letters of other scripts, dead keys).
std::optional<std::int32_t> VirtualKeyCode(int qtKey, bool keypad);

// The letter or digit key at the position of an XKB key code (X11 and Wayland), as a US layout
// labels it; none for other keys.
std::optional<std::int32_t> VirtualKeyCodeByPosition(std::uint32_t keyCode);

// The same for a key event; a key the toolkit gives no known code (a letter of another
// script) is taken by its position.
std::optional<std::int32_t> VirtualKeyCode(const QKeyEvent& event);

}  // namespace vexlor
