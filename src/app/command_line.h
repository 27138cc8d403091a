#pragma once
// The command line of the viewer: one file to show and two switches.

#include <string>
#include <vector>

namespace vexlor {

struct CommandLine {
  bool childInstance = false;  // "/child", "-child" or "--child"
  bool pasteAtStart = false;   // "/paste", "-paste" or "--paste"
  // The first argument that is not a switch, exactly as typed; "" when there is none.
  std::string startFile;
};

// Reads the arguments (without the program name) from the first: switches are recognised in
// any letter case wherever they stand; of the other arguments only the first counts.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Whether the argument is one of the switches above, in any letter case.
bool IsCommandLineSwitch(const std::string& arg);

// The arguments as a running instance is to see them when this start hands them over: each
// argument that is not a switch made absolute against `base` ("" = the current folder) and
// normalised, as the start file would be here; the switches unchanged.
std::vector<std::string> ArgumentsForHandOff(const std::vector<std::string>& args,
                                             const std::string& base = "");

}  // namespace vexlor
