/*
 * Maps key names, as shortcut texts spell them, to codes and back through one fixed table searched
 * front to back. Rows whose code lies in the low 16 bits name keys, with several names per key.
 * The last rows name the modifier bits above them, and Cmd shares Ctrl's bit. Both look-ups take
 * the first matching row, so the table's order decides which name a key prints with and which code
 * a repeated name gives.
 */
#include "menu/key_names.h"

#include <array>

#include "text/ascii.h"

namespace vexlor {
namespace {

// Separates a key code from the modifier bits 0x10000, 0x20000 and 0x40000, so a modifier row such
// as Ctrl (0x20000) has no key part.
constexpr std::int32_t kKeyPartMask = 0xFFFF;

// The size must be at least the number of rows, or the program does not compile. Spare slots would
// be zero rows. KeyCodeByName skips those for having no key part, and KeyNameByCode never reaches
// them because it returns early on 0.
constexpr std::array<KeyName, 197> kKeyNames = {{
    {0x08, "Back"},       {0x08, "Backspace"},   {0x08, "Bk"},
    {0x09, "Tab"},        {0x0C, "Clear"},       {0x0D, "Enter"},
    {0x0D, "Return"},     {0x12, "Menu"},        {0x13, "Pause"},
    {0x13, "Break"},      {0x2A, "Print"},       {0x2A, "PrintScreen"},
    {0x2A, "PrntScr"},    {0x14, "CapsLock"},    {0x14, "CapLock"},
    {0x14, "Caps"},       {0x14, "Cap"},         {0x14, "Capital"},
    {0x1B, "Esc"},        {0x1B, "Escape"},      {0x20, "Space"},
    {0x20, "Spc"},        {0x20, "Sp"},          {0x21, "PgUp"},
    {0x21, "PageUp"},     {0x21, "Prior"},       {0x22, "PgDown"},
    {0x22, "PgDn"},       {0x22, "PageDown"},    {0x22, "PageDn"},
    {0x22, "Next"},       {0x23, "End"},         {0x24, "Home"},
    {0x25, "Left"},       {0x26, "Up"},          {0x27, "Right"},
    {0x27, "Rt"},         {0x28, "Down"},        {0x28, "Dn"},
    {0x29, "Select"},     {0x29, "Sel"},         {0x2B, "Execute"},
    {0x2B, "Exe"},        {0x2C, "Snapshot"},    {0x2C, "Snap"},
    {0x2D, "Ins"},        {0x2D, "Insert"},      {0x2E, "Del"},
    {0x2E, "Delete"},     {0x2F, "Help"},        {0x30, "0"},
    {0x31, "1"},          {0x32, "2"},           {0x33, "3"},
    {0x34, "4"},          {0x35, "5"},           {0x36, "6"},
    {0x37, "7"},          {0x38, "8"},           {0x39, "9"},
    {0x41, "A"},          {0x42, "B"},           {0x43, "C"},
    {0x44, "D"},          {0x45, "E"},           {0x46, "F"},
    {0x47, "G"},          {0x48, "H"},           {0x49, "I"},
    {0x4A, "J"},          {0x4B, "K"},           {0x4C, "L"},
    {0x4D, "M"},          {0x4E, "N"},           {0x4F, "O"},
    {0x50, "P"},          {0x51, "Q"},           {0x52, "R"},
    {0x53, "S"},          {0x54, "T"},           {0x55, "U"},
    {0x56, "V"},          {0x57, "W"},           {0x58, "X"},
    {0x59, "Y"},          {0x5A, "Z"},           {0x5B, "LWin"},
    {0x5B, "LeftWin"},    {0x5B, "LeftWindows"}, {0x5B, "LWindows"},
    {0x5C, "RWin"},       {0x5C, "RightWin"},    {0x5C, "RightWindows"},
    {0x5C, "RWindows"},   {0x5D, "Apps"},        {0x5D, "App"},
    {0x60, "Pad0"},       {0x61, "Pad1"},        {0x62, "Pad2"},
    {0x63, "Pad3"},       {0x64, "Pad4"},        {0x65, "Pad5"},
    {0x66, "Pad6"},       {0x67, "Pad7"},        {0x68, "Pad8"},
    {0x69, "Pad9"},       {0x60, "Num0"},        {0x61, "Num1"},
    {0x62, "Num2"},       {0x63, "Num3"},        {0x64, "Num4"},
    {0x65, "Num5"},       {0x66, "Num6"},        {0x67, "Num7"},
    {0x68, "Num8"},       {0x69, "Num9"},        {0x6A, "PadMult"},
    {0x6A, "Mult"},       {0x6A, "Multiply"},    {0x6B, "PadPlus"},
    {0x6B, "PadAdd"},     {0x6B, "Add"},         {0x6C, "Sep"},
    {0x6C, "PadSep"},     {0x6C, "Separator"},   {0x6D, "PadMinus"},
    {0x6D, "PadSub"},     {0x6D, "PadSubtract"}, {0x6D, "Subtract"},
    {0x6E, "PadDec"},     {0x6E, "PadDecimal"},  {0x6E, "Decimal"},
    {0x6F, "PadDiv"},     {0x6F, "Div"},         {0x6F, "Divide"},
    {0x70, "F1"},         {0x71, "F2"},          {0x72, "F3"},
    {0x73, "F4"},         {0x74, "F5"},          {0x75, "F6"},
    {0x76, "F7"},         {0x77, "F8"},          {0x78, "F9"},
    {0x79, "F10"},        {0x7A, "F11"},         {0x7B, "F12"},
    {0x7C, "F13"},        {0x7D, "F14"},         {0x7E, "F15"},
    {0x7F, "F16"},        {0x80, "F17"},         {0x81, "F18"},
    {0x82, "F19"},        {0x83, "F20"},         {0x84, "F21"},
    {0x85, "F22"},        {0x86, "F23"},         {0x87, "F24"},
    {0x90, "NumLock"},    {0x90, "Num"},         {0x91, "ScrlLock"},
    {0x91, "Scroll"},     {0x91, "ScrollLock"},  {0x91, "Scrl"},
    {0xBB, "Plus"},       {0xBB, "="},           {0xBD, "Minus"},
    {0xBD, "-"},          {0xBC, ","},           {0xBC, "Comma"},
    {0xBE, "."},          {0xBE, "Period"},      {0xBE, "Decimal"},
    {0xBE, "Dec"},        {0xBA, ";"},           {0xBA, ":"},
    {0xBF, "/"},          {0xC0, "~"},           {0xC0, "`"},
    {0xDB, "["},          {0xDB, "{"},           {0xDC, "\\"},
    {0xDC, "|"},          {0xDD, "]"},           {0xDD, "}"},
    {0xDE, "'"},          {0xDE, "\""},          {0x20000, "Ctrl"},
    {0x20000, "Control"}, {0x20000, "Ctr"},      {0x20000, "Cmd"},
    {0x20000, "Comm"},    {0x20000, "Command"},  {0x40000, "Alt"},
    {0x10000, "Shift"},   {0x10000, "Shi"},
}};

}  // namespace

// A view of the static table in its fixed order, valid for the whole run.
std::span<const KeyName> KeyNameTable() { return kKeyNames; }

// A case-insensitive linear scan. "pgup" gives 0x21, and "Decimal" gives 0x6E from its first row,
// not the later 0xBE one. Modifier names such as Ctrl give 0 because their rows have no key part.
std::int32_t KeyCodeByName(std::string_view name) {
  for (const KeyName& key : kKeyNames) {
    if ((key.code & kKeyPartMask) != 0 && EqualsIgnoringAsciiCase(key.name, name)) {
      return key.code;
    }
  }
  return 0;
}

// Matches the whole code exactly. A key with a modifier bit, such as 0x20041, gives "", while
// 0x20000 alone gives "Ctrl". 0x08 prints as "Back", the first of its three names.
std::string_view KeyNameByCode(std::int32_t code) {
  if (code == 0) return {};
  for (const KeyName& key : kKeyNames) {
    if (key.code == code) return key.name;
  }
  return {};
}

}  // namespace vexlor
