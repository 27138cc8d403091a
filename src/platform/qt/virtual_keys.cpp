/*
 * Maps Qt key events to Windows virtual-key codes. The event overload first asks the
 * key-and-keypad overload, which tries the keypad table when the keypad flag is set, then the
 * letter, digit and F-key ranges, then the named-key table. A key still without a code is looked
 * up by its native scan code in the position rows. Each table is searched in order and the first
 * match wins.
 */
#include "platform/qt/virtual_keys.h"

#include <QKeyEvent>
#include <string_view>

namespace vexlor {

namespace {

// One table row: a Qt key value and the virtual-key code it maps to.
struct KeyCodePair {
  int qtKey;
  std::int32_t code;
};

// The keypad's keys, when the event says they came from it.
constexpr KeyCodePair kKeypadKeys[] = {
    {Qt::Key_0, 0x60},     {Qt::Key_1, 0x61},      {Qt::Key_2, 0x62},        {Qt::Key_3, 0x63},
    {Qt::Key_4, 0x64},     {Qt::Key_5, 0x65},      {Qt::Key_6, 0x66},        {Qt::Key_7, 0x67},
    {Qt::Key_8, 0x68},     {Qt::Key_9, 0x69},      {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E}, {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F},
    {Qt::Key_Enter, 0x0D},
};

constexpr KeyCodePair kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_SysReq, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_Sleep, 0x5F},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // The punctuation keys of a US layout, unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits of a US layout.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    // Media and browser keys.
    {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},
    {Qt::Key_Refresh, 0xA8},
    {Qt::Key_Stop, 0xA9},
    {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},
    {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5},
    {Qt::Key_Launch0, 0xB6},
    {Qt::Key_Launch1, 0xB7},
};

// Linear search over [first, last) that returns the code of the first row whose Qt key matches.
std::optional<std::int32_t> FindCode(const KeyCodePair* first, const KeyCodePair* last, int qtKey) {
  for (const KeyCodePair* pair = first; pair != last; ++pair) {
    if (pair->qtKey == qtKey) return pair->code;
  }
  return std::nullopt;
}

// The letter and digit keys by their position: XKB key codes (evdev codes + 8) of the rows of
// a PC keyboard, as a US layout labels them.
constexpr struct {
  // The XKB key code of the row's leftmost key; the row's other labels follow at consecutive
  // codes.
  std::uint32_t firstKeyCode;
  const char* labels;
} kKeyRows[] = {
    {10, "1234567890"},
    {24, "QWERTYUIOP"},
    {38, "ASDFGHJKL"},
    {52, "ZXCVBNM"},
};

}  // namespace

std::optional<std::int32_t> VirtualKeyCodeByPosition(std::uint32_t keyCode) {
  for (const auto& row : kKeyRows) {
    const std::string_view labels(row.labels);
    // For example, 38 is the first key of the home row and reads 'A', 46 reads 'L', and 47 lies
    // past that row and inside no other, so it has no code.
    if (keyCode >= row.firstKeyCode && keyCode < row.firstKeyCode + labels.size()) {
      // The label character itself is the code, so digits and letters come back as their ASCII
      // values.
      return labels[keyCode - row.firstKeyCode];
    }
  }
  return std::nullopt;
}

std::optional<std::int32_t> VirtualKeyCode(int qtKey, bool keypad) {
  if (keypad) {
    // The keypad table goes first because some of its keys share Qt values with main keys: Plus
    // with the keypad flag gives 0x6B, while Plus without it falls through to the named table's
    // 0xBB.
    if (std::optional<std::int32_t> code =
            FindCode(std::begin(kKeypadKeys), std::end(kKeypadKeys), qtKey)) {
      return code;
    }
  }
  // Letters, digits and F-keys are each contiguous in Qt's key values, so an offset from the first
  // gives the code; F3, say, is 2 past F1 and gives 0x72.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey - Qt::Key_A + 'A';
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey - Qt::Key_0 + '0';
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return qtKey - Qt::Key_F1 + 0x70;
  return FindCode(std::begin(kNamedKeys), std::end(kNamedKeys), qtKey);
}

std::optional<std::int32_t> VirtualKeyCode(const QKeyEvent& event) {
  if (std::optional<std::int32_t> code =
          VirtualKeyCode(event.key(), event.modifiers().testFlag(Qt::KeypadModifier))) {
    return code;
  }
  // A letter of another script (a Cyrillic layout, say) still names its key by position.
  return VirtualKeyCodeByPosition(event.nativeScanCode());
}

}  // namespace vexlor
