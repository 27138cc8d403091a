/*
 * Checks the menu definition built into the program, which the fixture loads before each test
 * against a registry holding only the built-in names. The tests compare the loaded items with a
 * fixed table of identifiers, command numbers, handlers and printed shortcuts, check the six menus
 * and which items their entries refer to, and match the handlers the definition uses against the
 * registry. The fixture keeps the load failure, so a failed load is reported by kind and text
 * before the other checks run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/command_ids.h"
#include "commands/runtime_registry.h"
#include "menu/builtin_menu_definition.h"
#include "menu/menu_parser.h"
#include "menu/shortcut_text.h"

namespace vexlor {
namespace {

class MenuBuiltIn : public ::testing::Test {
 protected:
  // The registry must hold the built-in names before loading, because the definition refers to
  // numbers and handlers by name and the load fails on any name it cannot resolve.
  MenuBuiltIn() {
    RegisterBuiltInNames(registry_);
    const std::string_view text = BuiltInMenuDefinition();
    MenuLoadResult result = LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_);
    // The failure is kept next to the definition so the first test can print why the load failed
    // when the definition is null.
    failure_ = result.failure;
    definition_ = std::move(result.definition);
  }

  // Looks an item up by mmid; a miss records a non-fatal failure and returns a static default
  // item, so the caller's checks fail instead of dereferencing null.
  const MenuItemDef& Item(std::string_view mmid) const {
    const MenuItemDef* item = definition_->FindItem(mmid);
    EXPECT_NE(item, nullptr) << mmid;
    static const MenuItemDef none;
    return item ? *item : none;
  }

  // Collects, in menu order, the keys of the items that the menu's item entries refer to; bars,
  // calls, titles and hidden or submenu markers add nothing.
  std::vector<std::string> MenuReferences(std::string_view mmid) const {
    std::vector<std::string> keys;
    for (const MenuEntry& entry : definition_->FindMenu(mmid)->entries) {
      // An item entry stores an index into Items(), not the item itself, so the key is read
      // through that index.
      if (entry.kind == MenuEntryKind::kItem) keys.push_back(definition_->Items()[entry.item].key);
    }
    return keys;
  }

  RuntimeRegistry registry_;
  std::unique_ptr<MenuDefinition> definition_;
  MenuFailure failure_;
};

// Right after loading, every item's shortcut still equals its default; each non-zero shortcut and
// each key occurs only once.
TEST_F(MenuBuiltIn, LoadsSixtyNineItemsAndSixMenusWithoutDuplicateShortcuts) {
  ASSERT_NE(definition_, nullptr) << MenuFailureKindName(failure_.kind) << " " << failure_.text;
  EXPECT_EQ(failure_.kind, MenuFailureKind::kNone);
  EXPECT_EQ(definition_->Items().size(), 69u);
  ASSERT_EQ(definition_->Menus().size(), 6u);
  const char* const menus[] = {"mainmenu",    "fullscreen",    "popupfull",
                               "popupnopath", "popupopenwith", "popupnoimage"};
  // Menus keep the order in which the definition lists them, and their stored mmids are
  // lower-case.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(definition_->Menus()[i].mmid, menus[i]);

  std::set<Shortcut> shortcuts;
  std::set<std::string> keys;
  for (const MenuItemDef& item : definition_->Items()) {
    EXPECT_EQ(item.shortcut, item.default_shortcut) << item.mmid;
    if (item.shortcut != 0) {
      EXPECT_TRUE(shortcuts.insert(item.shortcut).second) << item.mmid;
    }
    EXPECT_TRUE(keys.insert(item.key).second) << item.key;
    EXPECT_TRUE(item.image.IsNone());
  }
  // 69 items minus the three that have no shortcut leaves 66 distinct shortcuts.
  EXPECT_EQ(shortcuts.size(), 69u - 3u) << "Forward2, ZoomFit2 and NoOp have none";
  EXPECT_FALSE(definition_->has_images);
  EXPECT_FALSE(definition_->translate_hook.has_value());
}

// The whole item table in order: mmid, number, handler and shortcut as printed.
TEST_F(MenuBuiltIn, ItemsFollowTheTableInOrder) {
  ASSERT_NE(definition_, nullptr);
  struct Row {
    const char* mmid;
    CommandId number;
    const char* handler;
    const char* shortcut;
  };
  const Row rows[] = {
      {"Open", CMD_Open, "OpenCB()", "Ctrl+O"},
      {"Save", CMD_Save, "SaveCB()", "Ctrl+S"},
      {"SaveAs", CMD_SaveAs, "SaveAsCB()", "Ctrl+Shift+S"},
      {"SaveAs2", CMD_SaveAs, "SaveAsCB()", "Ctrl+Alt+S"},
      {"SaveAs3", CMD_SaveAs, "SaveAsCB()", "Shift+Alt+S"},
      {"Rename", CMD_Rename, "RenameCB()", "Ctrl+R"},
      {"Delete", CMD_Delete, "DeleteCB()", "Del"},
      {"DeletePermanent", CMD_DeletePermanent, "DeleteCB()", "Shift+Del"},
      {"Prev", CMD_Prev, "PrevCB()", "Left"},
      {"Prev2", CMD_Prev, "PrevCB()", "A"},
      {"Prev3", CMD_Prev, "PrevCB()", "PgUp"},
      {"Prev4", CMD_Prev, "PrevCB()", "P"},
      {"Next", CMD_Next, "NextCB()", "Right"},
      {"Next2", CMD_Next, "NextCB()", "D"},
      {"Next3", CMD_Next, "NextCB()", "PgDown"},
      {"Next4", CMD_Next, "NextCB()", "N"},
      {"Explorer", CMD_Explorer, "ExplorerCB()", "Ctrl+E"},
      {"Properties", CMD_Properties, "PropertiesCB()", "Ctrl+P"},
      {"Properties2", CMD_Properties, "PropertiesCB()", "Alt+Enter"},
      {"CopyImage", CMD_CopyImage, "CopyImg()", "Ctrl+C"},
      {"PasteImage", CMD_PasteImage, "PasteCB()", "Ctrl+V"},
      {"CopyPath", CMD_CopyPath, "CopyPath()", "Ctrl+X"},
      {"CopyDataURI", CMD_CopyDataURI, "CopyDataURI()", "Ctrl+Shift+C"},
      {"Close", CMD_Close, "Close()", "Ctrl+W"},
      {"Close2", CMD_Close, "Close()", "Ctrl+F4"},
      {"About", CMD_About, "", "F1"},
      {"RotLeft", CMD_RotLeft, "RotCCW()", "Shift+R"},
      {"RotLeft2", CMD_RotLeft, "RotCCW()", "Ctrl+Shift+Minus"},
      {"RotRight", CMD_RotRight, "RotCW()", "R"},
      {"RotRight2", CMD_RotRight, "RotCW()", "Ctrl+Shift+Plus"},
      {"Fullscreen", CMD_Fullscreen, "FullscreenCB()", "F11"},
      {"Fullscreen2", CMD_Fullscreen, "FullscreenCB()", "Ctrl+F"},
      {"ToggleStatus", CMD_ToggleStatus, "ToggleStatusbarCB()", "Tab"},
      {"ToggleStatus2", CMD_ToggleStatus, "ToggleStatusbarCB()", "Shift+Tab"},
      {"Reload", CMD_Reload, "ReloadCB()", "F5"},
      {"StartStop", CMD_Pause, "StartStopCB()", "Space"},
      {"EditPrefs", CMD_EditPrefs, "EditPrefsCB()", "Ctrl+,"},
      {"OpenWithBrowse", CMD_OpenWithBrowse, "OpenWithBrowseCB()", "Ctrl+Shift+O"},
      {"CustomBackground", CMD_CustomBackground, "CustomBackgroundCB()", "Ctrl+B"},
      {"CustomFullscreen", CMD_CustomFullscreen, "CustomFullscreenCB()", "Ctrl+Shift+B"},
      {"New", CMD_New, "NewCB()", "Ctrl+N"},
      {"ToggleSingleInstance", CMD_ToggleSingleInstance, "ToggleSingleInstanceHotkeyCB()",
       "Ctrl+Shift+M"},
      {"Back", CMD_Back, "BackCB()", "Alt+Left"},
      {"Back2", CMD_Back, "BackCB()", "Back"},
      {"Forward", CMD_Forward, "ForwardCB()", "Alt+Right"},
      {"Forward2", CMD_Forward, "ForwardCB()", "None"},
      {"SpeedUp", CMD_SpeedUp, "SpeedUpCB()", "]"},
      {"SlowDown", CMD_SlowDown, "SlowDownCB()", "["},
      {"ZoomIn", CMD_ZoomIn, "ZoomInCB()", "Plus"},
      {"ZoomIn2", CMD_ZoomIn, "ZoomInCB()", "Ctrl+Plus"},
      {"ZoomIn3", CMD_ZoomIn, "ZoomInCB()", "PadPlus"},
      {"ZoomOut", CMD_ZoomOut, "ZoomOutCB()", "Minus"},
      {"ZoomOut2", CMD_ZoomOut, "ZoomOutCB()", "Ctrl+Minus"},
      {"ZoomOut3", CMD_ZoomOut, "ZoomOutCB()", "PadMinus"},
      {"Zoom100", CMD_Zoom100, "Zoom100CB()", "0"},
      {"Zoom100_2", CMD_Zoom100, "Zoom100CB()", "Ctrl+0"},
      {"Zoom100_3", CMD_Zoom100, "Zoom100CB()", "Pad0"},
      {"ZoomFit", CMD_ZoomFit, "ZoomFitCB()", "F"},
      {"ZoomFit2", CMD_ZoomFit, "ZoomFitCB()", "None"},
  };
  const auto& items = definition_->Items();
  // The table holds 59 rows; the ten items after it are OpenWith1 to OpenWith9 and then NoOp.
  ASSERT_EQ(items.size(), std::size(rows) + 10);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].mmid);
    EXPECT_EQ(items[i].mmid, rows[i].mmid);
    EXPECT_EQ(items[i].number, rows[i].number);
    // An item without a handler compares as the empty string, which is how the About row expects
    // no handler.
    EXPECT_EQ(items[i].handler ? HandlerName(*items[i].handler) : "", rows[i].handler);
    EXPECT_EQ(FormatShortcut(items[i].shortcut), rows[i].shortcut);
  }
  for (int i = 1; i <= 9; ++i) {
    // For i from 1 to 9 this reads indices 59 to 67, directly after the table.
    const MenuItemDef& item = items[std::size(rows) + std::size_t(i) - 1];
    EXPECT_EQ(item.mmid, "OpenWith" + std::to_string(i));
    EXPECT_EQ(item.name, "Open With " + std::to_string(i));
    EXPECT_EQ(item.number, CMD_OpenWith1 + i - 1);
    EXPECT_EQ(item.handler, HandlerId::ActionCB);
    // OpenWith n gets command OpenWith1 + n - 1 and the shortcut Ctrl+n, so OpenWith9 is Ctrl+9.
    EXPECT_EQ(FormatShortcut(item.shortcut), "Ctrl+" + std::to_string(i));
  }
  const MenuItemDef& noop = items.back();
  EXPECT_EQ(noop.mmid, "NoOp");
  EXPECT_EQ(noop.number, CMD_NoOp);
  EXPECT_EQ(noop.flags, kItemNoPrefs);
  EXPECT_FALSE(noop.handler.has_value());
  EXPECT_EQ(noop.shortcut, 0);
}

TEST_F(MenuBuiltIn, PlatformValuesAndFlags) {
  ASSERT_NE(definition_, nullptr);
  EXPECT_EQ(FormatShortcut(Item("Close2").shortcut), "Ctrl+F4");
  EXPECT_EQ(Item("Properties2").flags, kItemLocked);
  EXPECT_EQ(Item("CopyImage").flags, kItemLocked);
  EXPECT_EQ(Item("PasteImage").flags, kItemLocked);
  EXPECT_EQ(Item("Save").flags, 0u);
  // Lookup by mmid ignores case: "saveas" finds the item stored as SaveAs.
  EXPECT_EQ(Item("saveas").name, "Save As...");
  EXPECT_EQ(Item("Open").name, "Open Image...");
  // The key is the mmid in lower case, here with its underscore kept.
  EXPECT_EQ(Item("Zoom100_2").key, "zoom100_2");
  EXPECT_NE(definition_->FindItem("Forward2"), nullptr);
  // Forward2 exists but its default shortcut is 0, which prints as "None".
  EXPECT_EQ(Item("Forward2").default_shortcut, 0);
}

TEST_F(MenuBuiltIn, MenusReferToTheItemsInOrder) {
  ASSERT_NE(definition_, nullptr);
  // Menu lookup also ignores case, so "mainMenu" finds the menu stored as mainmenu.
  const std::vector<std::string> main = MenuReferences("mainMenu");
  // 68 distinct references cover all 69 items except NoOp, which no menu entry names.
  ASSERT_EQ(main.size(), 68u);
  EXPECT_EQ(main.front(), "prev");
  EXPECT_EQ(main[8], "open");
  EXPECT_EQ(main.back(), "openwith9");
  EXPECT_EQ(std::set<std::string>(main.begin(), main.end()).size(), 68u);
  EXPECT_EQ(std::count(main.begin(), main.end(), "noop"), 0);

  // The full-screen menu lists 37 of the items and leaves out Open.
  const std::vector<std::string> fullscreen = MenuReferences("FULLSCREEN");
  ASSERT_EQ(fullscreen.size(), 37u);
  EXPECT_EQ(fullscreen.front(), "fullscreen");
  EXPECT_EQ(fullscreen.back(), "zoomfit2");
  EXPECT_EQ(std::count(fullscreen.begin(), fullscreen.end(), "open"), 0);

  for (std::string_view hidden_menu : {"mainmenu", "fullscreen"}) {
    const auto& entries = definition_->FindMenu(hidden_menu)->entries;
    // Both menus open with a hidden-begin entry and close with a hidden-end entry, so their whole
    // content sits inside one hidden block.
    EXPECT_EQ(entries.front().kind, MenuEntryKind::kHiddenBegin);
    EXPECT_EQ(entries.back().kind, MenuEntryKind::kHiddenEnd);
  }
  EXPECT_EQ(MenuReferences("popupNoImage"),
            (std::vector<std::string>{"open", "pasteimage", "custombackground", "customfullscreen",
                                      "togglesingleinstance", "editprefs", "close"}));
  const auto& open_with = definition_->FindMenu("popupOpenWith")->entries;
  // The open-with popup is a call entry that builds the action menu, followed by one item entry
  // for OpenWithBrowse.
  ASSERT_EQ(open_with.size(), 2u);
  EXPECT_EQ(open_with[0].kind, MenuEntryKind::kCall);
  EXPECT_EQ(open_with[0].call, HandlerId::BuildActionMenu);
  EXPECT_EQ(definition_->Items()[open_with[1].item].key, "openwithbrowse");
}

// Every handler the definition names is registered, and every registered handler has a use:
// in the definition, or one of the two the program binds itself.
TEST_F(MenuBuiltIn, HandlerNamesAndTheRegistryMatch) {
  ASSERT_NE(definition_, nullptr);
  std::set<HandlerId> used;
  for (const MenuItemDef& item : definition_->Items()) {
    if (item.handler) used.insert(*item.handler);
  }
  for (const MenuDef& menu : definition_->Menus()) {
    for (const MenuEntry& entry : menu.entries) {
      if (entry.call) used.insert(*entry.call);
    }
  }
  for (HandlerId handler : used) {
    // Each handler named by an item or a call entry must resolve by its printed name back to the
    // same id in the registry.
    EXPECT_EQ(registry_.FindHandler(HandlerName(handler)), handler) << HandlerName(handler);
  }
  // "CloseWinCB()" is bound to window-close events and "AboutCB()" is called by the event
  // loop for command 14; the definition names neither.
  const std::set<HandlerId> bound_by_the_program = {HandlerId::CloseWinCB, HandlerId::AboutCB};
  for (const NamedHandler& handler : kHandlerNames) {
    // Comparing the two booleans with NE requires each listed handler to be either used by the
    // definition or bound by the program, never both and never neither.
    EXPECT_NE(used.contains(handler.id), bound_by_the_program.contains(handler.id)) << handler.name;
  }
  // Follows from the loop above: every listed handler except those two appears in the definition.
  EXPECT_EQ(used.size(), kHandlerNames.size() - 2);
}

}  // namespace
}  // namespace vexlor
