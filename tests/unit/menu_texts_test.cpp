/*
 * Tests the menu text helpers, the context-menu choices and the menu layout. MenuBarText and
 * PopupText turn definition text into menu-bar and popup labels, and MenuText chooses between a
 * translation, the name and the mmid. ChooseContextPopup and ContextMenuEntryStates turn a
 * ContextMenuState into a popup id and per-command enable or check changes. The MenuLayout fixture
 * first registers the built-in names and then loads the built-in definition, in that order.
 * LayoutPopupMenu, LayoutWindowMenu and DefinedItemLine are then checked against that definition
 * or a small inline one.
 */
#include "menu/menu_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/runtime_registry.h"
#include "menu/builtin_menu_definition.h"
#include "menu/context_menu.h"
#include "menu/menu_layout.h"
#include "menu/menu_parser.h"

namespace vexlor {
namespace {

// The byte sequence the converters put in place of three dots.
const std::string kEllipsis = "\xE2\x80\xA6";

TEST(MenuTexts, ConvertMarksForWindowMenusAndPopups) {
  struct Case {
    const char* text;
    std::string bar;
    std::string popup;
  };
  // "_" marks the next letter: it becomes "&" for the bar and is dropped for popups. "__" is a
  // literal underscore, and each literal "&" is doubled. So "&&" becomes "&&&&", "___x" becomes
  // "_&x", and only the first three of four dots are replaced.
  const Case cases[] = {
      {"_Open Image...", "&Open Image" + kEllipsis, "Open Image" + kEllipsis},
      {"Save__As", "Save_As", "Save_As"},
      {"Copy & Paste", "Copy && Paste", "Copy && Paste"},
      {"_Tom && _Jerry", "&Tom &&&& &Jerry", "Tom &&&& Jerry"},
      {"___x", "_&x", "_x"},
      {"Wait....", "Wait" + kEllipsis + ".", "Wait" + kEllipsis + "."},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MenuBarText(c.text), c.bar);
    EXPECT_EQ(PopupText(c.text), c.popup);
  }
  // LiteralText doubles each underscore, so that either converter returns the original text
  // unchanged.
  EXPECT_EQ(LiteralText("my_file__x"), "my__file____x");
  EXPECT_EQ(PopupText(LiteralText("my_file")), "my_file");
  EXPECT_EQ(MenuBarText(LiteralText("my_file")), "my_file");
}

TEST(MenuTexts, MenuTextFallsBackFromTranslationToNameToMmid) {
  // The fallback order: a non-empty translation first, then the name, then the mmid, and "?" when
  // all are empty.
  EXPECT_EQ(MenuText("Name", "mmid"), "Name");
  EXPECT_EQ(MenuText("", "mmid"), "mmid");
  EXPECT_EQ(MenuText("", ""), "?");
  // Only the mmid is looked at; an empty result falls back to the name, as the "save" case shows.
  const MenuTranslator german = [](std::string_view, std::string_view mmid) {
    return mmid == "open" ? std::string("Öffnen") : std::string();
  };
  EXPECT_EQ(MenuText("Open", "open", german), "Öffnen");
  EXPECT_EQ(MenuText("Save", "save", german), "Save");
}

TEST(MenuContext, ChoosesThePopup) {
  // A default state has every flag false. Without an image, shift changes nothing; with an image,
  // shift picks the open-with popup, and otherwise the path decides between the no-path popup and
  // the full popup.
  ContextMenuState state;
  EXPECT_EQ(ChooseContextPopup(state), kPopupNoImage);
  state.shift_held = true;
  EXPECT_EQ(ChooseContextPopup(state), kPopupNoImage);
  state.has_image = true;
  EXPECT_EQ(ChooseContextPopup(state), kPopupOpenWith);
  state.shift_held = false;
  EXPECT_EQ(ChooseContextPopup(state), kPopupNoPath);
  state.has_path = true;
  EXPECT_EQ(ChooseContextPopup(state), kPopupFull);
}

TEST(MenuContext, EnablesAndChecksByCommandNumber) {
  using C = PopupEntryState::Change;
  // Gathers the changes for one popup and command, so each expectation also checks that there is
  // exactly one change, or none.
  const auto find = [](const std::vector<PopupEntryState>& states, int popup, CommandId command) {
    std::vector<C> changes;
    for (const PopupEntryState& state : states) {
      if (state.popup == popup && state.command == command) changes.push_back(state.change);
    }
    return changes;
  };
  // An image with no file path: entries that need a path are disabled, while the others are
  // enabled.
  ContextMenuState pasted{.has_image = true,
                          .has_path = false,
                          .animated = true,
                          .single_instance = true,
                          .shift_held = false};
  const auto states = ContextMenuEntryStates(pasted);
  for (CommandId command :
       {CMD_Save, CMD_SaveAs, CMD_Prev, CMD_Next, CMD_Fullscreen, CMD_CopyImage}) {
    EXPECT_EQ(find(states, kPopupFull, command), std::vector<C>{C::kEnable}) << command;
  }
  for (CommandId command : {CMD_Rename, CMD_CopyPath, CMD_Properties, CMD_Explorer, CMD_Delete}) {
    EXPECT_EQ(find(states, kPopupFull, command), std::vector<C>{C::kDisable}) << command;
  }
  // These entries appear in every popup except the open-with one, which has none.
  for (int popup : {kPopupFull, kPopupNoPath, kPopupNoImage}) {
    EXPECT_EQ(find(states, popup, CMD_PasteImage), std::vector<C>{C::kEnable});
    EXPECT_EQ(find(states, popup, CMD_ToggleSingleInstance), std::vector<C>{C::kCheck});
  }
  for (int popup : {kPopupFull, kPopupNoPath}) {
    // Rotation is disabled for this state but enabled for the empty state below, and it has no
    // entry in the no-image popup.
    EXPECT_EQ(find(states, popup, CMD_RotLeft), std::vector<C>{C::kDisable});
    EXPECT_EQ(find(states, popup, CMD_RotRight), std::vector<C>{C::kDisable});
  }
  EXPECT_TRUE(find(states, kPopupNoImage, CMD_RotLeft).empty());
  EXPECT_TRUE(find(states, kPopupOpenWith, CMD_PasteImage).empty());

  // All flags are false: save and delete are disabled, and the single-instance entry is unchecked
  // rather than checked.
  const auto empty = ContextMenuEntryStates({});
  EXPECT_EQ(find(empty, kPopupFull, CMD_Save), std::vector<C>{C::kDisable});
  EXPECT_EQ(find(empty, kPopupFull, CMD_Delete), std::vector<C>{C::kDisable});
  EXPECT_EQ(find(empty, kPopupNoPath, CMD_RotLeft), std::vector<C>{C::kEnable});
  EXPECT_EQ(find(empty, kPopupNoImage, CMD_ToggleSingleInstance), std::vector<C>{C::kUncheck});
}

class MenuLayout : public ::testing::Test {
 protected:
  MenuLayout() {
    RegisterBuiltInNames(registry_);
    const std::string_view text = BuiltInMenuDefinition();
    // Only the definition is kept from the load result. It is null when loading fails, so each
    // test checks it before use.
    definition_ = LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_).definition;
  }

  // The popup's lines as text: items by their text, "-" for bars, "[" and "]" around
  // submenus, "call" for calls.
  std::vector<std::string> PopupLines(std::string_view mmid) {
    MenuFailure failure;
    const auto lines = LayoutPopupMenu(*definition_, mmid, failure);
    EXPECT_TRUE(lines.has_value()) << mmid;
    std::vector<std::string> texts;
    // value_or gives an empty list when the layout fails, after the EXPECT above has reported that
    // failure.
    for (const MenuLine& line : lines.value_or(std::vector<MenuLine>{})) {
      switch (line.kind) {
        case MenuLine::Kind::kItem: texts.push_back(line.text); break;
        case MenuLine::Kind::kSeparator: texts.push_back("-"); break;
        case MenuLine::Kind::kSubmenuBegin: texts.push_back("[" + line.text); break;
        case MenuLine::Kind::kSubmenuEnd: texts.push_back("]"); break;
        case MenuLine::Kind::kCall: texts.push_back("call"); break;
        case MenuLine::Kind::kTitle: texts.push_back("title"); break;
      }
    }
    return texts;
  }

  RuntimeRegistry registry_;
  std::unique_ptr<MenuDefinition> definition_;
};

TEST_F(MenuLayout, PopupsShowTheirEntriesWithShortcuts) {
  ASSERT_NE(definition_, nullptr);
  const std::vector<std::string> settings = {"[Settings" + kEllipsis,
                                             "Set Background Color\tCtrl+B",
                                             "Set Fullscreen Color\tCtrl+Shift+B",
                                             "-",
                                             "Toggle Single Instance\tCtrl+Shift+M",
                                             "-",
                                             "Edit Settings File\tCtrl+,",
                                             "]"};
  // Each item reads its text, then a tab, then its printed shortcut; the settings submenu is built
  // once and appended whole.
  std::vector<std::string> no_image = {"Open Image" + kEllipsis + "\tCtrl+O", "-",
                                       "Paste Image\tCtrl+V", "-"};
  no_image.insert(no_image.end(), settings.begin(), settings.end());
  no_image.insert(no_image.end(), {"-", "Close\tCtrl+W"});
  EXPECT_EQ(PopupLines("popupNoImage"), no_image);

  const std::vector<std::string> full = PopupLines("popupFull");
  ASSERT_GE(full.size(), 3u);
  EXPECT_EQ(full[2], "Save As" + kEllipsis + "\tCtrl+Shift+S");
  // The open-with submenu must appear exactly once in the full popup.
  EXPECT_EQ(std::count(full.begin(), full.end(), "[Open With" + kEllipsis), 1);
  EXPECT_EQ(full.back(), "Close\tCtrl+W");
  EXPECT_EQ(PopupLines("popupOpenWith"),
            (std::vector<std::string>{"call", "Browse" + kEllipsis + "\tCtrl+Shift+O"}));
}

TEST_F(MenuLayout, WindowMenusAreHiddenShortcutsAndBindings) {
  ASSERT_NE(definition_, nullptr);
  MenuFailure failure;
  // The main menu has only hidden entries, so it yields bindings but no visible lines. Of its 68
  // entries, two give no shortcut and one gives no handler.
  const auto main = LayoutWindowMenu(*definition_, "mainMenu", failure);
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(main->lines.empty()) << "no visible entry: no menu bar";
  EXPECT_EQ(main->shortcuts.size(), 68u - 2u) << "Forward2 and ZoomFit2 have none";
  EXPECT_EQ(main->handlers.size(), 68u - 1u) << "About has no handler";
  EXPECT_TRUE(main->close_numbers.empty());
  EXPECT_EQ(main->shortcuts.front(), (ShortcutBinding{0x25, CMD_Prev}));
  EXPECT_EQ(main->handlers.front(), (HandlerBinding{HandlerId::PrevCB, CMD_Prev}));

  const auto fullscreen = LayoutWindowMenu(*definition_, "Fullscreen", failure);
  ASSERT_TRUE(fullscreen.has_value());
  EXPECT_EQ(fullscreen->shortcuts.size(), 37u - 2u);

  // A failing layout gives no value and fills the shared failure object, which each later failure
  // overwrites.
  EXPECT_FALSE(LayoutWindowMenu(*definition_, "nope", failure).has_value());
  EXPECT_EQ(failure, (MenuFailure{MenuFailureKind::kNoSuchMenu, "nope"}));
  EXPECT_FALSE(LayoutPopupMenu(*definition_, "mainMenu", failure).has_value())
      << "hidden entries cannot be in a popup";
  EXPECT_EQ(failure.kind, MenuFailureKind::kHiddenNotAllowedHere);
}

TEST_F(MenuLayout, WindowMenuHonoursNoAddCloseAndTitles) {
  // A small definition: "_Quit" carries noadd, close and a Close callback, "Stay" carries only F2,
  // and a title holds both, one of them inside a submenu.
  const std::string text =
      "<MenuManager><items><item name='_Quit' shortcut='Ctrl+Q' flags='noadd close'"
      " callback='Close'/><item name='Stay' shortcut='F2'/></items><menus><menu mmid='m'>"
      "<title name='_File'><item mmid='quit'/><sub name='S_ub'><item mmid='stay'/></sub></title>"
      "</menu></menus></MenuManager>";
  const auto loaded = LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_);
  ASSERT_NE(loaded.definition, nullptr);
  MenuFailure failure;
  const auto layout = LayoutWindowMenu(*loaded.definition, "m", failure);
  ASSERT_TRUE(layout.has_value());
  // Items are numbered 0 and 1 in order. Quit's noadd keeps its Ctrl+Q out of the bindings, so
  // only Stay's F2 binds, as 0x71 for number 1.
  EXPECT_EQ(layout->shortcuts, (std::vector<ShortcutBinding>{{0x71, 1}}));
  EXPECT_EQ(layout->handlers, (std::vector<HandlerBinding>{{HandlerId::Close, 0}}));
  // The close flag puts Quit's number in close_numbers, and its callback gives the only handler.
  EXPECT_EQ(layout->close_numbers, std::vector<CommandId>{0});
  // Five lines: the title, Quit, the start of the submenu, Stay, and the end of the submenu.
  ASSERT_EQ(layout->lines.size(), 5u);
  EXPECT_EQ(layout->lines[0].text, "&File");
  EXPECT_EQ(layout->lines[1].text, "&Quit\tCtrl+Q") << "noadd still shows its shortcut";
  EXPECT_EQ(layout->lines[2].text, "S&ub");
  EXPECT_EQ(layout->lines[3].text, "Stay\tF2");
  EXPECT_FALSE(LayoutPopupMenu(*loaded.definition, "m", failure).has_value());
  EXPECT_EQ(failure.kind, MenuFailureKind::kTitleNotAllowedHere);
}

TEST_F(MenuLayout, DefinedItemLinesTakeMissingValuesFromTheItem) {
  ASSERT_NE(definition_, nullptr);
  // kUseItemNumber takes the number from the item, while the given text replaces the item's name
  // but keeps the item's shortcut.
  auto line =
      DefinedItemLine(*definition_, "openwith1", kUseItemNumber, "my_editor", {}, false, true);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->number, CMD_OpenWith1);
  EXPECT_EQ(line->text, "my_editor\tCtrl+1");
  // An explicit number is used as given, and empty text falls back to the item's own name.
  line = DefinedItemLine(*definition_, "openwith2", 77, "", {}, false, false);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->number, 77);
  EXPECT_EQ(line->text, "Open With 2\tCtrl+2");
  // With no mmid a line is still made, from the given text alone.
  line = DefinedItemLine(*definition_, "", 5, "R_aw", {}, true, true);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->text, "R_aw");
  // An mmid not found in the definition gives no line.
  EXPECT_FALSE(DefinedItemLine(*definition_, "nothing", 5, "x", {}, false, true).has_value());
}

}  // namespace
}  // namespace vexlor
