/*
 * Checks how shortcut text and Shortcut values convert both ways: ParseShortcut reads modifier
 * words and one key name into a number, and FormatShortcut prints that number with fixed names.
 * Both rely on the key names that KeyNameTable, KeyCodeByName and KeyNameByCode supply. The
 * examples show the key code in the low bits, with Shift at 0x10000, Ctrl at 0x20000 and Alt at
 * 0x40000.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu/key_names.h"
#include "menu/shortcut_text.h"

namespace vexlor {
namespace {

// One row of the table below: the text given to ParseShortcut, the value it must give, and what
// FormatShortcut prints for that value.
struct ShortcutExample {
  const char* text;
  Shortcut shortcut;
  const char* printed;
};

TEST(MenuShortcutText, ParsesAndPrintsTheExamples) {
  // Worked case: "Cmd-Shift-S" is 0x20000 for Cmd, plus 0x10000 for Shift, plus 0x53 for S, giving
  // 0x30053. Names that share a code print under one name ("Return" prints as "Enter"), while
  // similar names can be different keys ("Decimal" is 0x6E, "Dec" is 0xBE).
  const ShortcutExample examples[] = {
      {"Cmd-O", 0x2004F, "Ctrl+O"},
      {"Cmd-Shift-S", 0x30053, "Ctrl+Shift+S"},
      {"Shift-Alt-S", 0x50053, "Shift+Alt+S"},
      {"Alt-Shift-S", 0x50053, "Shift+Alt+S"},
      {"shift+alt+s", 0x50053, "Shift+Alt+S"},
      {"Cmd-Shift+Minus", 0x300BD, "Ctrl+Shift+Minus"},
      {"Cmd-,", 0x200BC, "Ctrl+,"},
      {"Alt-Enter", 0x4000D, "Alt+Enter"},
      {"Return", 0x0D, "Enter"},
      {"Backspace", 0x8, "Back"},
      {"PageDown", 0x22, "PgDown"},
      {"Pad0", 0x60, "Pad0"},
      {"]", 0xDD, "]"},
      {"[", 0xDB, "["},
      {"Cmd-Shift-Plus", 0x300BB, "Ctrl+Shift+Plus"},
      {"=", 0xBB, "Plus"},
      {"Decimal", 0x6E, "PadDec"},
      {"Dec", 0xBE, "."},
      {"Next", 0x22, "PgDown"},
      {"Num", 0x90, "NumLock"},
      {" cmd - shift - s ", 0x30053, "Ctrl+Shift+S"},
      {"command+comm+ctr+CONTROL+x", 0x20058, "Ctrl+X"},
      {"shi+F24", 0x10087, "Shift+F24"},
      {"Cmd-Minus", 0x200BD, "Ctrl+Minus"},
      // No key, an unknown key, two keys, or an explicit "none": no shortcut.
      {"Ctrl", 0, "None"},
      {"Cmd--", 0, "None"},
      {"None", 0, "None"},
      {"null", 0, "None"},
      {"Ctrl+None", 0, "None"},
      {"", 0, "None"},
      {"   ", 0, "None"},
      {"Ctrl+Q+W", 0, "None"},
      {"A-B", 0, "None"},
      {"Pad+", 0, "None"},
      {"Ctrl+Meta+S", 0, "None"},
      {"Ctrl\t+S", 0, "None"},
  };
  for (const ShortcutExample& example : examples) {
    SCOPED_TRACE(example.text);
    EXPECT_EQ(ParseShortcut(example.text), example.shortcut);
    // The print goes through the parse, so every text that fails to parse must print as "None".
    EXPECT_EQ(FormatShortcut(ParseShortcut(example.text)), example.printed);
  }
}

// Modifiers print as Ctrl, Shift, Alt whatever order they were or'ed in.
TEST(MenuShortcutText, PrintsModifiersInOneOrderAndUnknownKeysAsQuestionMark) {
  EXPECT_EQ(FormatShortcut(kShortcutAlt | kShortcutShift | kShortcutControl | 0x41),
            "Ctrl+Shift+Alt+A");
  // A key code with no name prints "?", and modifiers without any key print "None", the same as
  // zero.
  EXPECT_EQ(FormatShortcut(kShortcutControl | 0xE7), "Ctrl+?");
  EXPECT_EQ(FormatShortcut(kShortcutControl | kShortcutShift), "None");
  EXPECT_EQ(FormatShortcut(0), "None");
}

TEST(MenuShortcutText, KeyTableHasItsFixedOrder) {
  const auto table = KeyNameTable();
  ASSERT_EQ(table.size(), 197u);
  EXPECT_EQ(table.front().name, "Back");
  EXPECT_EQ(table[table.size() - 1].name, "Shi");
  EXPECT_EQ(table[table.size() - 1].code, kShortcutShift);
  EXPECT_EQ(table[table.size() - 3].name, "Alt");

  std::set<std::string> names;
  for (const KeyName& key : table) names.insert(std::string(key.name));
  EXPECT_EQ(names.size(), 196u) << "only \"Decimal\" is listed twice";

  // Name lookups ignore letter case.
  EXPECT_EQ(KeyCodeByName("decimal"), 0x6E);
  EXPECT_EQ(KeyCodeByName("BACKSPACE"), 0x08);
  EXPECT_EQ(KeyCodeByName("num7"), 0x67);
  EXPECT_EQ(KeyCodeByName("`"), 0xC0);
  EXPECT_EQ(KeyCodeByName("|"), 0xDC);
  EXPECT_EQ(KeyCodeByName("\""), 0xDE);
  EXPECT_EQ(KeyCodeByName("Ctrl"), 0) << "modifier rows are no keys";
  EXPECT_EQ(KeyCodeByName("Pad"), 0);
  EXPECT_EQ(KeyNameByCode(0x2E), "Del");
  EXPECT_EQ(KeyNameByCode(0x63), "Pad3");
  EXPECT_EQ(KeyNameByCode(0x2A), "Print");
  EXPECT_EQ(KeyNameByCode(0xDE), "'");
  // Code lookups find modifier rows by their bit, and give an empty name for 0 or for a code with
  // no entry.
  EXPECT_EQ(KeyNameByCode(0x20000), "Ctrl");
  EXPECT_EQ(KeyNameByCode(0), "");
  EXPECT_EQ(KeyNameByCode(0xE7), "");
}

// Every name of every key, with every combination of modifiers: the printed text reads back
// to the same shortcut, and so does the name itself.
TEST(MenuShortcutText, EveryFormattedTextParsesBack) {
  int checked = 0;
  for (const KeyName& key : KeyNameTable()) {
    // Rows with no key part are the modifier names; the final count expects nine of them.
    if (ShortcutKey(key.code) == 0) continue;
    const std::int32_t code = KeyCodeByName(key.name);
    EXPECT_NE(code, 0) << key.name;
    // Eight passes, 0 to 0x70000 in steps of 0x10000, cover every set of the three modifier bits.
    for (Shortcut modifiers = 0; modifiers <= 0x70000; modifiers += 0x10000) {
      const Shortcut shortcut = modifiers | key.code;
      const std::string printed = FormatShortcut(shortcut);
      EXPECT_EQ(ParseShortcut(printed), shortcut) << printed;
      EXPECT_EQ(FormatShortcut(ParseShortcut(printed)), printed);
      ++checked;
    }
    // Any name, after modifier words in another order; "-" is a separator, not the minus key.
    const std::string written = "alt - SHIFT + cmd+" + std::string(key.name);
    // After "cmd+", a "-" is read as one more separator, which leaves no key, so it expects 0 just
    // as "Cmd--" does above.
    const Shortcut expected =
        key.name == "-" ? 0 : (kShortcutAlt | kShortcutShift | kShortcutControl | code);
    EXPECT_EQ(ParseShortcut(written), expected) << written;
  }
  EXPECT_EQ(checked, (197 - 9) * 8) << "every entry but the nine modifier names";
}

}  // namespace
}  // namespace vexlor
