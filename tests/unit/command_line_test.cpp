#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace vexlor {
namespace {

struct CommandLineCase {
  std::vector<std::string> args;
  bool child;
  bool paste;
  std::string startFile;
};

TEST(CommandLine, SwitchesInAnyCaseAnywhereAndTheFirstFileOnly) {
  const CommandLineCase cases[] = {
      {{}, false, false, ""},
      {{"photo.jpg"}, false, false, "photo.jpg"},
      {{"A.png", "b.png"}, false, false, "A.png"},
      {{"--PASTE", "a.png", "--child"}, true, true, "a.png"},
      {{"/Child"}, true, false, ""},
      {{"-paste"}, false, true, ""},
      {{"/PASTE", "-CHILD", "x"}, true, true, "x"},
      {{"child"}, false, false, "child"},
      {{"paste", "--paste"}, false, true, "paste"},
      {{"---child"}, false, false, "---child"},
      {{"--child=1"}, false, false, "--child=1"},
      {{"Photo With Spaces.JPG"}, false, false, "Photo With Spaces.JPG"},
  };
  for (const CommandLineCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.startFile);
    EXPECT_EQ(line.childInstance, c.child);
    EXPECT_EQ(line.pasteAtStart, c.paste);
    EXPECT_EQ(line.startFile, c.startFile);
  }
}

TEST(CommandLine, AnEmptyArgumentLeavesTheStartFileOpen) {
  const CommandLine line = ParseCommandLine({"", "b.png"});
  EXPECT_EQ(line.startFile, "b.png");
}

TEST(CommandLine, HandedOverArgumentsAreAbsoluteFromTheSendersFolderAndSwitchesStay) {
  const std::vector<std::string> args = {"a.png",    "--PASTE",         "/child",    "../b.png",
                                         "./sub/c.png", "/abs/./d.png", "-paste",   "child",
                                         ""};
  const std::vector<std::string> expected = {
      "/home/u/pics/a.png", "--PASTE",      "/child", "/home/u/b.png", "/home/u/pics/sub/c.png",
      "/abs/d.png",         "-paste", "/home/u/pics/child", ""};
  EXPECT_EQ(ArgumentsForHandOff(args, "/home/u/pics/"), expected);
}

}  // namespace
}  // namespace vexlor
