#include "menu/menu_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "commands/runtime_registry.h"
#include "menu/menu_identifiers.h"
#include "menu/shortcut_text.h"
#include "menu/xml_document.h"

namespace vexlor {
namespace {

// A disk with one decodable image, one broken file, and nothing else.
MenuImageFiles PretendDisk(int* loads = nullptr) {
  // The first function reports which paths exist; only icons/open.png and bad.png do, and every
  // other path is absent.
  return {[](const std::string& path) { return path == "icons/open.png" || path == "bad.png"; },
          [loads](const std::string& path) -> std::optional<Image> {
            // Counts each call of the loader so a test can check that a path shared by several
            // items is loaded once.
            if (loads) ++*loads;
            // bad.png exists but yields no image, which the parser reports as not decodable.
            if (path != "icons/open.png") return std::nullopt;
            return Image::Create(2, 2, 32, MakePixel(1, 2, 3));
          }};
}

class MenuParser : public ::testing::Test {
 protected:
  MenuParser() {
    RegisterBuiltInNames(registry_);
    // Registered so item images can name it and so an unknown name such as #IMG_Nope still fails.
    registry_.Add("#IMG_Open", 7);
    // Gives the conditions a feature name with the value 2.
    registry_.Add("Feature", 2);
  }

  MenuLoadResult Load(std::string_view text, const MenuImageFiles& files = PretendDisk()) {
    return LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry_, files);
  }

  // A definition with the given items section content and menus section content.
  MenuLoadResult LoadParts(std::string_view items, std::string_view menus = {}) {
    // The menus section is added only when given, so most tests load an items section alone.
    std::string text = "<MenuManager><items>" + std::string(items) + "</items>";
    if (!menus.empty()) text += "<menus>" + std::string(menus) + "</menus>";
    text += "</MenuManager>";
    return Load(text);
  }

  RuntimeRegistry registry_;
};

struct FailureCase {
  const char* what;
  const char* items;
  const char* menus;
  MenuFailureKind kind;
  const char* text;
};

TEST_F(MenuParser, EachFailureKindStopsTheLoadWithItsText) {
  using K = MenuFailureKind;
  // A valid item placed in the items section so menu-section failures are not masked by a
  // missing-items failure.
  const char* const kOk = R"(<item mmid="A" shortcut="A"/>)";
  const FailureCase cases[] = {
      {"item without name or mmid", R"(<item number="3"/>)", "", K::kItemWithoutIdentifier, ""},
      {"mmid of punctuation only", R"(<item mmid=" ?!. "/>)", "", K::kItemWithoutIdentifier, ""},
      {"menu without mmid", kOk, "<menu><item mmid='a'/></menu>", K::kMenuWithoutIdentifier, ""},
      {"unregistered number", R"(<item mmid="A" number="#CMD_Nope"/>)", "", K::kMissingName,
       "#CMD_Nope"},
      {"unregistered handler", R"(<item mmid="A" callback="NopeCB"/>)", "", K::kMissingName,
       "NopeCB"},
      {"unregistered N", R"(<item mmid="A" N="#CMD_Many"/>)", "", K::kMissingName, "#CMD_Many"},
      {"unregistered image", R"(<item mmid="A" image="#IMG_Nope"/>)", "", K::kMissingName,
       "#IMG_Nope"},
      {"unregistered condition", R"(<if unknown="yes"><item mmid="A"/></if>)", "", K::kMissingName,
       "UNKNOWN"},
      {"unregistered condition value", R"(<if feature="#cmd_nope"><item mmid="A"/></if>)", "",
       K::kMissingName, "#CMD_NOPE"},
      {"unregistered call", kOk, "<menu mmid='m'><call callback='NopeCB()'/></menu>",
       K::kMissingName, "NopeCB()"},
      {"reference to no item", kOk, "<menu mmid='m'><item mmid='b'/></menu>", K::kNoSuchItem, "b"},
      {"reference without mmid or name", kOk, "<menu mmid='m'><item/></menu>",
       K::kItemWithoutIdentifier, ""},
      {"menu in a menu", kOk, "<menu mmid='m'><menu mmid='n'/></menu>", K::kMenuNotAllowedHere, ""},
      {"menu in a sub", kOk, "<menu mmid='m'><sub name='S'><menu mmid='n'/></sub></menu>",
       K::kMenuNotAllowedHere, ""},
      {"title in a sub", kOk, "<menu mmid='m'><sub name='S'><title name='T'/></sub></menu>",
       K::kTitleNotAllowedHere, ""},
      {"title in a title", kOk, "<menu mmid='m'><title name='T'><title name='U'/></title></menu>",
       K::kTitleNotAllowedHere, ""},
      {"hidden in hidden", kOk, "<menu mmid='m'><hidden><hidden/></hidden></menu>",
       K::kHiddenNotAllowedHere, ""},
      {"hidden outside a menu", kOk, "<hidden/>", K::kHiddenNotAllowedHere, ""},
      {"image URL", R"(<item mmid="A" image="https://example.com/a.png"/>)", "",
       K::kNetworkDisabled, "https://example.com/a.png"},
      {"image that does not decode", R"(<item mmid="A" image="@bad.png"/>)", "",
       K::kImageNotDecodable, "bad.png"},
      {"duplicate shortcut",
       R"(<item mmid="A" shortcut="Cmd-S"/><item mmid="B" shortcut="ctrl+s"/>)", "",
       K::kDuplicateShortcut, "Ctrl+S"},
      {"N of 0", R"(<item mmid="A" N="0"/>)", "", K::kBadRepeatCount, "0"},
      {"negative N", R"(<item mmid="A" N="-2"/>)", "", K::kBadRepeatCount, "-2"},
      {"N beyond every bound", R"(<item mmid="A" N="$7FFFFFFF"/>)", "", K::kBadRepeatCount,
       "$7FFFFFFF"},
      {"menu reference N beyond the entry bound", kOk,
       "<menu mmid='m'><bar/><item mmid='a' N='262144'/></menu>", K::kBadRepeatCount, "262144"},
      {"menu reference N of 0", kOk, "<menu mmid='m'><item mmid='a' N='0'/></menu>",
       K::kBadRepeatCount, "0"},
      {"no items at all", "", "", K::kNoItems, ""},
      {"items only in a false branch", R"(<if mac="yes"><item mmid="A"/></if>)", "", K::kNoItems,
       ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuLoadResult result = LoadParts(c.items, c.menus);
    EXPECT_EQ(result.definition, nullptr);
    EXPECT_EQ(MenuFailureKindName(result.failure.kind), MenuFailureKindName(c.kind));
    EXPECT_EQ(result.failure.text, c.text);
  }
}

TEST_F(MenuParser, FailuresBeforeTheSections) {
  using K = MenuFailureKind;
  const struct {
    const char* text;
    MenuFailureKind kind;
  } cases[] = {
      {"<MenuManager><items><item mmid='a'>", K::kNotParseable},
      {"<MenuManager><items/></MenuManager><x/>", K::kNotParseable},
      {"\xFF\xFE<MenuManager/>", K::kNotParseable},
      {"<!DOCTYPE m [<!ENTITY a 'aaaa'>]><MenuManager/>", K::kNotParseable},
      {"<menumanager><items><item mmid='a'/></items></menumanager>", K::kNoRoot},
      {"<MenuManager><Items><item mmid='a'/></Items></MenuManager>", K::kNoItems},
      {"<MenuManager translate='NopeCB'><items><item mmid='a'/></items></MenuManager>",
       K::kMissingName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Load(c.text).failure.kind, c.kind);
  }
  // Null data and a size of zero or below fail with kNoData before any parsing.
  EXPECT_EQ(LoadMenuDefinition(nullptr, 10, registry_).failure.kind, K::kNoData);
  EXPECT_EQ(LoadMenuDefinition("<x/>", 0, registry_).failure.kind, K::kNoData);
  EXPECT_EQ(LoadMenuDefinition("<x/>", -1, registry_).failure.kind, K::kNoData);
  // A zero first byte leaves an empty text, which is a separate failure kind.
  EXPECT_EQ(LoadMenuDefinition("\0<x/>", 5, registry_).failure.kind, K::kInputEmpty);

  // A zero byte ends the text: what follows it is never read.
  const std::string with_zero("<MenuManager><items><item mmid='a'/></items></MenuManager>\0junk",
                              63);
  EXPECT_NE(Load(with_zero).definition, nullptr);

  std::string deep;
  // Opens kMaxXmlDepth + 1 nested condition elements inside the items section; the load must
  // report unparseable text.
  for (int i = 0; i < kMaxXmlDepth + 1; ++i) deep += "<if yes='yes'>";
  EXPECT_EQ(LoadParts(deep).failure.kind, K::kNotParseable);
}

TEST_F(MenuParser, ItemAttributes) {
  const MenuLoadResult result = LoadParts(
      R"(<item name="_Open  Image..." number="$3F2" callback=" OpenCB ( ) ;" flags="locked, noprefs close"/>)"
      R"(<item name="Save__As" winname="Save_As &amp; Go?" shortcut="Cmd-Q" winshortcut="Alt-Q"/>)"
      R"(<item name="Auto" flags="nope,null dontadd NOTGUI" winflags=""/>)"
      R"(<item name="None handler" callback="none" number="%101"/>)"
      R"(<item name="Empty handler" callback="" number="-1"/>)");
  ASSERT_NE(result.definition, nullptr) << result.failure.text;
  const auto& items = result.definition->Items();
  ASSERT_EQ(items.size(), 5u);

  // The mmid is built from the name: the mnemonic underscore is dropped, each space becomes a
  // hyphen and the trailing dots are removed, giving Open--Image.
  EXPECT_EQ(items[0].mmid, "Open--Image");
  EXPECT_EQ(items[0].key, "open--image");
  // "$3F2" is hexadecimal, 3 * 256 + 15 * 16 + 2 = 1010.
  EXPECT_EQ(items[0].number, 1010);
  // Spaces, an empty argument list and a trailing semicolon around the handler name are accepted.
  EXPECT_EQ(items[0].handler, HandlerId::OpenCB);
  // Flags may be separated by commas or spaces.
  EXPECT_EQ(items[0].flags, kItemLocked | kItemNoPrefs | kItemClose);

  // On this desktop winname replaces name, and the entity is decoded; the name keeps its
  // underscore.
  EXPECT_EQ(items[1].name, "Save_As & Go?");
  // From "Save_As & Go?": the mnemonic is stripped, space, ampersand and space give three hyphens,
  // and the trailing question mark is dropped.
  EXPECT_EQ(items[1].mmid, "SaveAs---Go");
  // winshortcut replaces shortcut on this desktop, so Cmd-Q is not used.
  EXPECT_EQ(FormatShortcut(items[1].shortcut), "Alt+Q");
  EXPECT_EQ(items[1].number, 1011) << "the next number after the highest so far";
  EXPECT_EQ(items[2].number, 1012);
  // Unknown flag words are skipped, flag words ignore case, and an empty winflags leaves the flags
  // attribute in force.
  EXPECT_EQ(items[2].flags, kItemNoAdd | kItemNoGui);
  // "%" marks binary: 101 is 5; callback "none" leaves the item without a handler.
  EXPECT_EQ(items[3].number, 5);
  EXPECT_FALSE(items[3].handler.has_value());
  EXPECT_EQ(items[4].number, 0) << "a negative number text reads as 0";
  // The explicit numbers 5 and 0 are lower than 1012, so the next automatic number stays one above
  // 1012.
  EXPECT_EQ(result.definition->next_automatic_number, 1013);
}

TEST_F(MenuParser, RepeatedItemsNumberTheirCopies) {
  const MenuLoadResult result = LoadParts(
      R"(<item name="Slot" mmid="Slot" N="3" number="40" callback="ActionCB" shortcut="F2" flags="close"/>)"
      R"(<item name="" mmid="Bare" N="2"/>)"
      R"(<item name="Next one"/>)",
      R"(<menu mmid="m"><item mmid="slot" N="3"/><item name="Bare" N="2"/></menu>)");
  ASSERT_NE(result.definition, nullptr) << result.failure.text;
  const auto& items = result.definition->Items();
  ASSERT_EQ(items.size(), 6u);
  // Copies of a named item get the name followed by a space and the copy number; copies of an
  // empty name keep it empty.
  const char* const names[] = {"Slot 1", "Slot 2", "Slot 3", "", ""};
  const char* const mmids[] = {"Slot1", "Slot2", "Slot3", "Bare1", "Bare2"};
  // Copies take consecutive numbers from the given one, and the next repeated item continues from
  // there.
  const CommandId numbers[] = {40, 41, 42, 43, 44};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i].name, names[i]);
    EXPECT_EQ(items[i].mmid, mmids[i]);
    EXPECT_EQ(items[i].number, numbers[i]);
  }
  EXPECT_EQ(FormatShortcut(items[0].shortcut), "F2");
  EXPECT_EQ(items[1].shortcut, 0) << "copies get no shortcut";
  // The handler and the flags are copied to every copy; only the first keeps the shortcut.
  EXPECT_EQ(items[2].handler, HandlerId::ActionCB);
  EXPECT_EQ(items[2].flags, kItemClose);
  EXPECT_EQ(items[5].number, 45);

  const MenuDef& menu = result.definition->Menus()[0];
  ASSERT_EQ(menu.entries.size(), 5u);
  // A reference with N expands to N consecutive entries, so slot and Bare give item indices 0 to 4
  // in order.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(menu.entries[i].item, i);
}

TEST_F(MenuParser, ConditionsReadAsOnThisDesktop) {
  struct Condition {
    const char* attributes;
    bool holds;
  };
  // On this desktop the Windows names hold and the Linux and Mac names do not, so "no" and "off"
  // values on the latter hold.
  const Condition conditions[] = {
      {"win='yes'", true},
      {"windows='1'", true},
      {"os='windows'", true},
      {"linux='no'", true},
      {"mac='off'", true},
      {"os='mac'", false},
      {"mac='yes'", false},
      {"lin='1'", false},
      {"", false},
      {"os='linux' win='!y'", true},
      {"MacOS='Disabled'", true},
      {"osx='true'", false},
      {"feature='#CMD_Prev'", false},
      {"feature='#cmd_next'", true},
      {"feature='2'", true},
      {"t='$1'", true},
      {"n='%0'", true},
  };
  for (const Condition& c : conditions) {
    SCOPED_TRACE(c.attributes);
    const std::string items = "<if " + std::string(c.attributes) +
                              "><item mmid='Then'/><else><item mmid='Else'/></else></if>";
    const MenuLoadResult result = LoadParts(items);
    ASSERT_NE(result.definition, nullptr) << result.failure.text;
    // Exactly one of the two branches is kept in every case.
    ASSERT_EQ(result.definition->Items().size(), 1u);
    EXPECT_EQ(result.definition->Items()[0].mmid, c.holds ? "Then" : "Else");
  }
  // The first pair that holds ends the evaluation; later names are not looked up.
  EXPECT_NE(LoadParts("<if win='yes' nope='x'><item mmid='A'/></if>").definition, nullptr);
  // An else on its own is skipped.
  EXPECT_EQ(LoadParts("<else><item mmid='A'/></else>").failure.kind, MenuFailureKind::kNoItems);
}

TEST_F(MenuParser, GroupsStayInForceUntilTheNext) {
  const MenuLoadResult result = LoadParts(
      "<item mmid='A'/><group name='File' winname='Files'><item mmid='B'/></group>"
      "<item mmid='C'/><group name='View'/><item mmid='D'/>");
  ASSERT_NE(result.definition, nullptr);
  const auto& items = result.definition->Items();
  EXPECT_EQ(items[0].group, "");
  EXPECT_EQ(items[1].group, "Files");
  EXPECT_EQ(items[2].group, "Files");
  EXPECT_EQ(items[3].group, "View");
}

TEST_F(MenuParser, ItemImages) {
  int loads = 0;
  const std::string text =
      "<MenuManager><items>"
      "<item mmid='A' image='#IMG_Open'/><item mmid='B' image='icons/open.png'/>"
      "<item mmid='C' image='@icons/open.png'/><item mmid='D' image='missing.png'/>"
      "<item mmid='E' image='12'/><item mmid='F' image='None'/>"
      "</items></MenuManager>";
  const MenuLoadResult result = Load(text, PretendDisk(&loads));
  ASSERT_NE(result.definition, nullptr) << result.failure.text;
  const auto& items = result.definition->Items();
  // A registered name gives the image its number instead of loading a file.
  EXPECT_EQ(items[0].image.number, 7);
  ASSERT_NE(items[1].image.loaded, nullptr);
  EXPECT_EQ(items[1].image.loaded->Width(), 2);
  // Both "icons/open.png" and "@icons/open.png" name the same path, so the two items share one
  // loaded image.
  EXPECT_EQ(items[2].image.loaded, items[1].image.loaded) << "one load per path";
  EXPECT_EQ(loads, 1);
  // A path that does not exist leaves the item without an image rather than failing the load.
  EXPECT_TRUE(items[3].image.IsNone());
  // A plain number is kept as the image number, and "None" means no image.
  EXPECT_EQ(items[4].image.number, 12);
  EXPECT_TRUE(items[5].image.IsNone());
  EXPECT_TRUE(result.definition->has_images);
  EXPECT_EQ(result.definition->item_images.size(), 1u);

  // has_images is set only when some image was actually loaded, not just named.
  EXPECT_FALSE(LoadParts("<item mmid='A' image='missing.png'/>").definition->has_images);
}

TEST_F(MenuParser, MenusAndEntries) {
  const MenuLoadResult result = LoadParts(
      "<item name='Save As...' mmid='SaveAs' number='5'/><item mmid='Other'/>",
      "<bar/><item mmid='other'/>"  // outside any menu: skipped
      "<menu mmid='Main Menu'>"
      " <title name='_File'><item mmid='SAVEAS'/><bar/><sub name='More' mmid='MoreSub'>"
      "  <item name='Other'/><sub name='Deeper'><call callback='BuildActionMenu'/></sub></sub>"
      " </title>"
      " <hidden><item mmid='saveas'/><call callback='none'/></hidden>"
      " <if linux='no'><item mmid='other'/></if>"
      " <unknown/>"
      "</menu>"
      "<if win='1'><menu mmid='Second'/></if>");
  ASSERT_NE(result.definition, nullptr) << result.failure.text;
  const MenuDefinition& definition = *result.definition;
  ASSERT_EQ(definition.Menus().size(), 2u);
  // Menu mmids are normalised to lower case, with spaces turned into hyphens.
  EXPECT_EQ(definition.Menus()[1].mmid, "second");
  const MenuDef* menu = definition.FindMenu("Main Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->mmid, "main-menu");

  using K = MenuEntryKind;
  // The call to "none" inside the hidden block adds no entry, so that block holds a single item
  // between its markers.
  const K kinds[] = {K::kTitle,      K::kItem,         K::kBar,  K::kSubmenuBegin,
                     K::kItem,       K::kSubmenuBegin, K::kCall, K::kSubmenuEnd,
                     K::kSubmenuEnd, K::kHiddenBegin,  K::kItem, K::kHiddenEnd,
                     K::kItem};
  ASSERT_EQ(menu->entries.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(menu->entries[i].kind, kinds[i]);
  EXPECT_EQ(menu->entries[0].name, "_File");
  // A title keeps its name with the mnemonic, while its mmid is derived from the stripped name.
  EXPECT_EQ(menu->entries[0].mmid, "file");
  EXPECT_EQ(menu->entries[1].item, 0u);
  // A sub given its own mmid keeps it with its case unchanged.
  EXPECT_EQ(menu->entries[3].mmid, "MoreSub");
  EXPECT_EQ(menu->entries[4].item, 1u);
  EXPECT_EQ(menu->entries[6].call, HandlerId::BuildActionMenu);
  EXPECT_EQ(menu->entries[10].item, 0u);
  EXPECT_EQ(menu->entries[12].item, 1u);
}

TEST_F(MenuParser, AssignShortcutTakesTheKeyFromOtherItems) {
  MenuLoadResult result = LoadParts(
      "<item mmid='A' shortcut='F2'/><item mmid='B' shortcut='F3' flags='locked'/>"
      "<item mmid='C'/><item mmid='D' flags='locked'/>");
  ASSERT_NE(result.definition, nullptr);
  MenuDefinition& definition = *result.definition;
  const auto shortcut = [&](std::string_view mmid) {
    return FormatShortcut(definition.FindItem(mmid)->shortcut);
  };

  // The result is true only when the key is taken from another item; F4 was free.
  EXPECT_FALSE(definition.AssignShortcut(2, ParseShortcut("F4")));
  EXPECT_EQ(shortcut("C"), "F4");
  // Even a locked item loses its key when another item is given that key.
  EXPECT_TRUE(definition.AssignShortcut(2, ParseShortcut("F3"))) << "taken from a locked item";
  EXPECT_EQ(shortcut("C"), "F3");
  EXPECT_EQ(shortcut("B"), "None");
  // Assigning to the locked B restores its default F3 instead of F9, which takes F3 from C and so
  // returns true.
  EXPECT_TRUE(definition.AssignShortcut(1, ParseShortcut("F9"))) << "locked: its default";
  EXPECT_EQ(shortcut("B"), "F3");
  EXPECT_EQ(shortcut("C"), "None");
  // D is locked and has no default, so the assignment leaves it without a shortcut.
  EXPECT_FALSE(definition.AssignShortcut(3, ParseShortcut("F5")));
  EXPECT_EQ(shortcut("D"), "None") << "locked without default keeps none";
  // A shortcut of 0 clears A's key, and no other item is affected.
  EXPECT_FALSE(definition.AssignShortcut(0, 0));
  EXPECT_EQ(shortcut("A"), "None");

  EXPECT_EQ(definition.ShortcutOwner(ParseShortcut("F3"), "")->key, "b");
  // The second argument is a key to leave out of the search, so B's own F3 is not reported.
  EXPECT_EQ(definition.ShortcutOwner(ParseShortcut("F3"), "b"), nullptr);
  // Returns every item to its default, so A has F2 again.
  definition.ResetShortcuts();
  EXPECT_EQ(shortcut("A"), "F2");
}

TEST(MenuIdentifiers, NormalizeAndStrip) {
  // The second argument keeps the case when true and lowers it when false; inner spaces become
  // hyphens and trailing punctuation is dropped.
  EXPECT_EQ(NormalizeId("Save As...", true), "Save-As");
  EXPECT_EQ(NormalizeId("Save As...", false), "save-as");
  EXPECT_EQ(NormalizeId("  Copy & Paste!? ", true), "Copy---Paste");
  // Text of spaces and punctuation alone normalises to the empty string.
  EXPECT_EQ(NormalizeId("  ... ", false), "");
  EXPECT_EQ(NormalizeId("Zoom100_2", false), "zoom100_2");
  EXPECT_EQ(StripMnemonics("_Open__File"), "Open_File");
  // A doubled underscore gives one underscore, a single one before a character is dropped, and a
  // trailing one is dropped: "___a_" becomes "_a".
  EXPECT_EQ(StripMnemonics("___a_"), "_a");
  EXPECT_EQ(StripMnemonics("plain"), "plain");
}

TEST_F(MenuParser, FindItemNormalisesAndFindItemByKeyDoesNot) {
  // Both items normalise to the key "save-as", and the load still accepts them.
  const MenuLoadResult result = LoadParts("<item name='Save As...'/><item mmid='save-as'/>");
  ASSERT_NE(result.definition, nullptr);
  const MenuDefinition& definition = *result.definition;
  // FindItem normalises its argument before comparing, and the first item with the matching key is
  // returned.
  EXPECT_EQ(definition.FindItem("SAVE AS..."), &definition.Items()[0]) << "the first wins";
  EXPECT_EQ(definition.FindItemByKey("save-as"), &definition.Items()[0]);
  // FindItemByKey compares the stored key as given, so a mixed-case argument finds nothing.
  EXPECT_EQ(definition.FindItemByKey("Save-As"), nullptr);
  EXPECT_EQ(definition.FindItem("nothing"), nullptr);
}

}  // namespace
}  // namespace vexlor
