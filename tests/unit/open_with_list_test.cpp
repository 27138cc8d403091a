/*
 * Checks the free functions behind the list of external programs that can open a picture. They add
 * trimmed entries, map a fired command number back to a list index, build at most nine menu
 * entries, match a program path in any letter case and propose an action name from a path. Each
 * test builds its own OpenWithList, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "external/open_with_list.h"

namespace vexlor {
namespace {

TEST(OpenWithList, AddTrimsBothTextsAndSkipsAnEmptyOne) {
  OpenWithList list;
  EXPECT_TRUE(AddOpenWithAction(list, "  Retouch\t", " /opt/editor/bin/edit "));
  EXPECT_FALSE(AddOpenWithAction(list, "   ", "gimp"));
  EXPECT_FALSE(AddOpenWithAction(list, "Name", ""));
  // An identical second entry is accepted. The trimmed first add compares equal to this untrimmed
  // one, so the list ends with two equal pairs.
  EXPECT_TRUE(AddOpenWithAction(list, "Retouch", "/opt/editor/bin/edit"));  // duplicates allowed
  EXPECT_EQ(list, (OpenWithList{{"Retouch", "/opt/editor/bin/edit"},
                                {"Retouch", "/opt/editor/bin/edit"}}));
}

TEST(OpenWithList, TheFiredNumberPicksAnActionInsideTheList) {
  struct Case {
    CommandId fired;
    std::size_t count;
    std::optional<std::size_t> index;
  };
  for (const Case& c :
       {Case{CMD_OpenWith1, 1, 0}, Case{CMD_OpenWith9, 9, 8}, Case{CMD_OpenWith2, 1, std::nullopt},
        Case{CMD_OpenWith1, 0, std::nullopt}, Case{CMD_FirstOpenWith - 1, 5, std::nullopt}}) {
    EXPECT_EQ(ActionIndexFor(c.fired, c.count), c.index) << c.fired << " of " << c.count;
  }
}

TEST(OpenWithList, MenuEntriesUseTheOpenWithItemsAndStopAtTheNinth) {
  OpenWithList list;
  for (int i = 1; i <= 11; ++i) list.push_back({"P" + std::to_string(i), "p"});
  const std::vector<ActionMenuEntry> entries = ActionMenuEntries(list);
  // Eleven entries go in but only nine come out, one for each numbered command.
  ASSERT_EQ(entries.size(), 9U);
  EXPECT_EQ(entries[0].mmid, "openwith1");
  EXPECT_EQ(entries[0].number, CMD_OpenWith1);
  EXPECT_EQ(entries[0].text, "P1");
  EXPECT_EQ(entries[8].mmid, "openwith9");
  EXPECT_EQ(entries[8].number, CMD_OpenWith9);
  EXPECT_TRUE(ActionMenuEntries({}).empty());
}

TEST(OpenWithList, AKnownProgramIsFoundInAnyLetterCase) {
  const OpenWithList list = {{"Paint", "gimp"}, {"Retouch", "/opt/Editor"}};
  EXPECT_TRUE(IsKnownProgram(list, "/OPT/editor"));
  EXPECT_TRUE(IsKnownProgram(list, "gimp"));
  EXPECT_FALSE(IsKnownProgram(list, "/opt/Editor2"));
}

TEST(OpenWithList, TheProposedNameIsTheFileNameWithoutItsExtension) {
  // Only the last dot and what follows it are cut, so "gimp-2.10" keeps "gimp-2", and a leading
  // dot alone is not treated as an extension.
  for (const auto& [path, name] : std::initializer_list<std::pair<std::string, std::string>>{
           {"/opt/tools/Editor.exe", "Editor"},
           {"/usr/bin/gimp-2.10", "gimp-2"},
           {"/usr/bin/krita", "krita"},
           {"/home/me/.hidden", ".hidden"},
           {"retouch.sh", "retouch"}}) {
    EXPECT_EQ(ProposedActionName(path), name) << path;
  }
}

}  // namespace
}  // namespace vexlor
