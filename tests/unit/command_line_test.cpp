/*
 * Tests the command-line parser and the rewriting of arguments handed to a running viewer. The
 * paste and child switches accept one or two hyphens or a slash, in any letter case. Help and
 * version accept only the Unix forms. "--" ends the switches, and the first argument that is not a
 * switch becomes the start file. ArgumentsForHandOff makes file arguments absolute against the
 * sender's folder and leaves switches as they are.
 */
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

// Every case here also expects help and version to be unset, so these tables hold only the paste
// and child switches.
void ExpectParsed(const CommandLineCase& c) {
  const CommandLine line = ParseCommandLine(c.args);
  SCOPED_TRACE(c.startFile);
  EXPECT_EQ(line.childInstance, c.child);
  EXPECT_EQ(line.pasteAtStart, c.paste);
  EXPECT_EQ(line.startFile, c.startFile);
  EXPECT_FALSE(line.help);
  EXPECT_FALSE(line.version);
}

TEST(CommandLine, SwitchesInAnyCaseAnywhereAndTheFirstFileOnly) {
  // A switch still counts after the file name, and a second file is ignored. A bare word, three
  // hyphens, or a switch followed by "=1" is taken as a file name.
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
  for (const CommandLineCase& c : cases) ExpectParsed(c);
}

TEST(CommandLine, DoubleHyphenEndsTheSwitches) {
  // After "--", every argument is a file, including "--" itself and later switches. A file seen
  // before it stays the start file, and "--paste" after it does not turn on paste.
  const CommandLineCase cases[] = {
      {{"--", "-rf.png"}, false, false, "-rf.png"},
      {{"--", "--paste"}, false, false, "--paste"},
      {{"--child", "--", "/child"}, true, false, "/child"},
      {{"--", "--help", "--version"}, false, false, "--help"},
      {{"--", "--"}, false, false, "--"},
      {{"a.png", "--", "b.png", "--paste"}, false, false, "a.png"},
      {{"--paste", "--", "x.png"}, false, true, "x.png"},
  };
  for (const CommandLineCase& c : cases) ExpectParsed(c);
}

TEST(CommandLine, HelpAndVersionAreUnixStyleSwitches) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
    std::string startFile;
  };
  // "-h" is the only short form. "-help", "/help" and "-version" become file names, and help does
  // not stop the start file from being read.
  const Case cases[] = {
      {{"--help"}, true, false, ""},
      {{"-h"}, true, false, ""},
      {{"--HELP", "a.png"}, true, false, "a.png"},
      {{"--version"}, false, true, ""},
      {{"a.png", "--Version"}, false, true, "a.png"},
      {{"/help"}, false, false, "/help"},
      {{"-help"}, false, false, "-help"},
      {{"-version"}, false, false, "-version"},
      {{"help"}, false, false, "help"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.startFile, c.startFile);
  }
}

TEST(CommandLine, HelpNamesEverySwitch) {
  const std::string help = CommandLineHelp();
  // The spaces around "--" check that the end-of-switches marker is listed on its own.
  for (const char* word : {"--paste", "--child", "--help", "-h", "--version", "  --  "}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // The help text must end with a newline.
  EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLine, AnEmptyArgumentLeavesTheStartFileOpen) {
  // An empty argument is skipped rather than taken as the start file.
  const CommandLine line = ParseCommandLine({"", "b.png"});
  EXPECT_EQ(line.startFile, "b.png");
}

TEST(CommandLine, HandedOverArgumentsAreAbsoluteFromTheSendersFolderAndSwitchesStay) {
  const std::vector<std::string> args = {"a.png",    "--PASTE",     "/child",
                                         "../b.png", "./sub/c.png", "/abs/./d.png",
                                         "-paste",   "child",       ""};
  const std::vector<std::string> expected = {"/home/u/pics/a.png",
                                             "--PASTE",
                                             "/child",
                                             "/home/u/b.png",
                                             "/home/u/pics/sub/c.png",
                                             "/abs/d.png",
                                             "-paste",
                                             "/home/u/pics/child",
                                             ""};
  // Relative paths are joined to the folder and normalised: "../b.png" becomes /home/u/b.png and
  // "/abs/./d.png" becomes /abs/d.png. "/child" stays as a switch, while a bare "child" becomes a
  // file. The empty argument stays empty.
  EXPECT_EQ(ArgumentsForHandOff(args, "/home/u/pics/"), expected);
}

TEST(CommandLine, AfterTheEndOfSwitchesEveryHandedArgumentIsAFileOfTheSendersFolder) {
  const std::vector<std::string> args = {"--child", "--", "-paste", "--", "x.png"};
  // After the first "--", every argument is prefixed with the folder, including "-paste" and a
  // second "--". The receiver then sees them as absolute paths and cannot read them as switches.
  const std::vector<std::string> expected = {"--child", "--", "/home/u/-paste", "/home/u/--",
                                             "/home/u/x.png"};
  const std::vector<std::string> handed = ArgumentsForHandOff(args, "/home/u/");
  EXPECT_EQ(handed, expected);
  // The running viewer reads them as this start would have: a child window for "-paste".
  const CommandLine line = ParseCommandLine(handed);
  EXPECT_TRUE(line.childInstance);
  EXPECT_FALSE(line.pasteAtStart);
  EXPECT_EQ(line.startFile, "/home/u/-paste");
}

}  // namespace
}  // namespace vexlor
