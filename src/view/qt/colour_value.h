#pragma once
// Colours as the program stores them (the settings file, the views): 24 bits with red in the
// low byte, then green, then blue.

#include <QColor>
#include <cstdint>

namespace vexlor {

inline std::uint32_t ColourValueOf(const QColor& colour) {
  return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
         std::uint32_t(colour.blue()) << 16;
}

inline QColor QColorOfValue(std::uint32_t value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace vexlor
