/*
 * Checks how shortcut overrides from the settings file change the built-in menu definition and how
 * the current shortcuts are written back. The fixture loads the built-in definition; Apply writes
 * a settings file into a temporary directory and reads its Shortcuts group into the definition,
 * and Written and Shortcut read the result. Each apply first returns every item to its default,
 * then applies the group's lines in file order, so one line can take a key from another item.
 * Locked items ignore their own lines but lose a key that another item is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/runtime_registry.h"
#include "menu/builtin_menu_definition.h"
#include "menu/menu_parser.h"
#include "menu/shortcut_overrides.h"
#include "settings/settings_writer.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

class MenuOverrides : public ::testing::Test {
 protected:
  MenuOverrides() {
    RegisterBuiltInNames(registry_);
    const std::string_view text = BuiltInMenuDefinition();
    definition_ = LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_).definition;
  }

  // Applies a settings file whose "Shortcuts" group holds `lines`.
  bool Apply(const std::string& lines) {
    // A Window group comes first so the reader has to find the Shortcuts group among other groups;
    // lines use CRLF like the written file.
    const std::string file = "[Window]\r\nWidth = 5\r\n[Shortcuts]\r\n" + lines;
    // Every call writes the same file name, so each Apply replaces the file read before.
    const std::string path =
        dir_.Write("vexlor.ini", std::vector<std::uint8_t>(file.begin(), file.end()));
    return ApplyShortcutOverrides(*definition_, path, "Shortcuts");
  }

  std::string Shortcut(std::string_view mmid) {
    return FormatShortcut(definition_->FindItem(mmid)->shortcut);
  }

  // Matches the written key exactly, including case; "(absent)" marks an item that is not written.
  std::string Written(std::string_view mmid) {
    for (const SettingLine& line : WriteShortcutOverrides(*definition_)) {
      if (line.key == mmid) return line.value;
    }
    return "(absent)";
  }

  testing::TempDir dir_;
  RuntimeRegistry registry_;
  std::unique_ptr<MenuDefinition> definition_;
};

TEST_F(MenuOverrides, WritesEveryItemButNoPrefsInDefinitionOrder) {
  ASSERT_NE(definition_, nullptr);
  const std::vector<SettingLine> lines = WriteShortcutOverrides(*definition_);
  // 69 items minus NoOp, the only item flagged kItemNoPrefs, gives 68 lines, keyed by mmid in its
  // original case.
  ASSERT_EQ(lines.size(), 68u);
  EXPECT_EQ(lines[0].key, "Open");
  EXPECT_EQ(lines[0].value, "Ctrl+O");
  EXPECT_EQ(lines[1].key, "Save");
  EXPECT_EQ(lines[2].key, "SaveAs");
  EXPECT_EQ(lines[2].value, "Ctrl+Shift+S");
  EXPECT_EQ(lines.back().key, "OpenWith9");
  EXPECT_EQ(lines.back().value, "Ctrl+9");
  // An item without a shortcut is still written, with the value "None".
  EXPECT_EQ(Written("Forward2"), "None");
  EXPECT_EQ(Written("Zoom100_2"), "Ctrl+0");
  EXPECT_EQ(Written("NoOp"), "(absent)");

  // The settings writer puts them last, in order.
  const std::vector<std::uint8_t> bytes = FormatSettingsFile(AppSettings{}, lines);
  const std::string file(bytes.begin(), bytes.end());
  // The group follows the other settings and its lines keep item order, so Open and Save come
  // first.
  const std::size_t group = file.find("\r\n[Shortcuts]\r\nOpen = Ctrl+O\r\nSave = Ctrl+S\r\n");
  ASSERT_NE(group, std::string::npos);
  EXPECT_TRUE(file.ends_with("OpenWith8 = Ctrl+8\r\nOpenWith9 = Ctrl+9\r\n"));
}

TEST_F(MenuOverrides, FileLinesChangeTheShortcuts) {
  ASSERT_NE(definition_, nullptr);
  // "saveas" matches SaveAs without regard to case and "cmd" reads as Ctrl; the lines with key Foo
  // and with an empty key name no item.
  ASSERT_TRUE(
      Apply("saveas = cmd+shift+x\r\nCopyImage = Ctrl+K\r\nNext = None\r\n"
            "Forward2 = Shift+Backspace\r\nFoo = Ctrl+Q\r\n = Ctrl+J\r\n"));
  EXPECT_EQ(Shortcut("SaveAs"), "Ctrl+Shift+X");
  EXPECT_EQ(Written("SaveAs"), "Ctrl+Shift+X");
  // CopyImage is locked, so its line is ignored and it keeps its default.
  EXPECT_EQ(Shortcut("CopyImage"), "Ctrl+C") << "locked";
  EXPECT_EQ(Shortcut("Next"), "None");
  // Clearing Next leaves the other items bound to the same command with their own keys.
  EXPECT_EQ(Shortcut("Next2"), "D");
  EXPECT_EQ(Shortcut("Next3"), "PgDown");
  EXPECT_EQ(Shortcut("Next4"), "N");
  // "Backspace" is accepted on reading, but the written form is "Back".
  EXPECT_EQ(Written("Forward2"), "Shift+Back");
  // The Ctrl+Q of the Foo line and the Ctrl+J of the line with no key went to no item.
  EXPECT_EQ(definition_->ShortcutOwner(ParseShortcut("Ctrl+Q"), ""), nullptr);
  EXPECT_EQ(definition_->ShortcutOwner(ParseShortcut("Ctrl+J"), ""), nullptr);
  for (const SettingLine& line : WriteShortcutOverrides(*definition_)) {
    EXPECT_NE(line.key, "Foo") << "keys that name no item are gone at the next write";
  }
}

TEST_F(MenuOverrides, LaterLinesWinAndDefaultsComeBackFirst) {
  ASSERT_NE(definition_, nullptr);
  // Ctrl+S is Save's default; giving it to Open takes it from Save.
  ASSERT_TRUE(Apply("Open = Ctrl+S\r\n"));
  EXPECT_EQ(Shortcut("Open"), "Ctrl+S");
  EXPECT_EQ(Shortcut("Save"), "None");

  ASSERT_TRUE(Apply("Open = Ctrl+S\r\nSave = Ctrl+S\r\n"));
  // Save's later line takes Ctrl+S back, and Open is left with none rather than its own default
  // Ctrl+O.
  EXPECT_EQ(Shortcut("Open"), "None");
  EXPECT_EQ(Shortcut("Save"), "Ctrl+S");

  // PasteImage and Properties2 are locked, so their lines change nothing.
  ASSERT_TRUE(Apply("Rename = Cmd-Shift-Nope\r\nPasteImage = None\r\nProperties2 = F12\r\n"));
  EXPECT_EQ(Shortcut("Open"), "Ctrl+O") << "every item starts from its default";
  EXPECT_EQ(Shortcut("Rename"), "None") << "a value that does not parse removes it";
  EXPECT_EQ(Shortcut("PasteImage"), "Ctrl+V");
  EXPECT_EQ(Shortcut("Properties2"), "Alt+Enter");

  // Giving a locked item's key to another item takes it away, whatever the flags.
  ASSERT_TRUE(Apply("Open = Ctrl+V\r\n"));
  // A locked item still loses its key when the key is given to another item.
  EXPECT_EQ(Shortcut("PasteImage"), "None");
  EXPECT_EQ(Shortcut("Open"), "Ctrl+V");
}

// As everywhere in the settings file, a key's first line gives its value.
TEST_F(MenuOverrides, ARepeatedKeyKeepsItsFirstValue) {
  ASSERT_NE(definition_, nullptr);
  struct Case {
    const char* lines;
    std::vector<std::pair<const char*, const char*>> expected;  // mmid, shortcut
  };
  const Case cases[] = {
      {"Open = Ctrl+K\r\nopen = Ctrl+S\r\n", {{"Open", "Ctrl+K"}, {"Save", "Ctrl+S"}}},
      {"Next = None\r\nNEXT = F12\r\n", {{"Next", "None"}}},
      {"Rename = F12\r\nRename = None\r\n", {{"Rename", "F12"}}},
      // Each line of the key applies the key's value again, in file order.
      {"Open = Ctrl+K\r\nSave = Ctrl+K\r\nOpen = Ctrl+J\r\n",
       {{"Open", "Ctrl+K"}, {"Save", "None"}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Apply(c.lines));
    for (const auto& [mmid, shortcut] : c.expected) {
      EXPECT_EQ(Shortcut(mmid), shortcut) << c.lines << mmid;
    }
    // In every case Ctrl+J is never assigned; any F12 belongs only to Rename, which the second
    // argument leaves out of the search.
    EXPECT_EQ(definition_->ShortcutOwner(ParseShortcut("Ctrl+J"), ""), nullptr) << c.lines;
    EXPECT_EQ(definition_->ShortcutOwner(ParseShortcut("F12"), "rename"), nullptr) << c.lines;
  }
}

TEST_F(MenuOverrides, MissingFileOrGroupLeavesDefaults) {
  ASSERT_NE(definition_, nullptr);
  ASSERT_TRUE(Apply("Open = Ctrl+S\r\n"));
  // An unreadable file returns false and leaves the shortcuts as they were, so Open keeps the
  // Ctrl+S from the previous Apply.
  EXPECT_FALSE(ApplyShortcutOverrides(*definition_, dir_.File("none.ini"), "Shortcuts"));
  EXPECT_EQ(Shortcut("Open"), "Ctrl+S") << "nothing changes when the file cannot be read";

  const std::string path = dir_.File("vexlor.ini");
  // A readable file without the named group returns true and still resets every item to its
  // default.
  EXPECT_TRUE(ApplyShortcutOverrides(*definition_, path, "Keys"));
  EXPECT_EQ(Shortcut("Open"), "Ctrl+O");
  ASSERT_TRUE(Apply("Open = Ctrl+S\r\n"));
  // An empty group name likewise finds no lines, so Open goes back to Ctrl+O and Save regains
  // Ctrl+S.
  EXPECT_TRUE(ApplyShortcutOverrides(*definition_, path, ""));
  EXPECT_EQ(Shortcut("Open"), "Ctrl+O");
  EXPECT_EQ(Shortcut("Save"), "Ctrl+S");
}

// What is written reads back to the same shortcuts.
TEST_F(MenuOverrides, WrittenGroupReadsBack) {
  ASSERT_NE(definition_, nullptr);
  ASSERT_TRUE(Apply("saveas = cmd+shift+x\r\nNext = None\r\nForward2 = Shift+Backspace\r\n"));
  // Starts from a group with a case-changed key, a cleared item and a key written in another
  // spelling, so all three spellings go through the round trip.
  const std::vector<SettingLine> before = WriteShortcutOverrides(*definition_);
  const std::vector<std::uint8_t> bytes = FormatSettingsFile(AppSettings{}, before);
  const std::string path = dir_.Write("again.ini", bytes);

  const std::string_view text = BuiltInMenuDefinition();
  auto fresh = LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_).definition;
  // A freshly loaded definition reads the written file; the group name is matched without regard
  // to case.
  ASSERT_TRUE(ApplyShortcutOverrides(*fresh, path, "shortcuts"));
  const std::vector<SettingLine> after = WriteShortcutOverrides(*fresh);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
  }
}

}  // namespace
}  // namespace vexlor
