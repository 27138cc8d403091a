#pragma once
// The system colour dialog: the initial colour selected, the 16 custom colours given, the
// custom part open.

#include <array>
#include <cstdint>

class QWidget;

namespace vexlor {

inline constexpr int kCustomColourSlots = 16;
using CustomColourSlots = std::array<std::uint32_t, kCustomColourSlots>;

// Colour values have red in the low byte. The chosen colour; -1 when the dialog is cancelled or
// closed.
int ChooseColour(std::uint32_t initial, const CustomColourSlots& customColours, QWidget* owner);

}  // namespace vexlor
