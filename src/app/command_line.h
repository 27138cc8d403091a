#pragma once
// The command line of the viewer: one file to show, two switches that change the start, and two
// that only print something.

#include <string>
#include <vector>

namespace vexlor {

struct CommandLine {
  bool childInstance = false;  // "/child", "-child" or "--child"
  bool pasteAtStart = false;   // "/paste", "-paste" or "--paste"
  bool help = false;           // "--help" or "-h": print the switches and end
  bool version = false;        // "--version": print the version and end
  // The first argument that is not a switch, exactly as typed; "" when there is none.
  std::string startFile;
};

// Reads the arguments (without the program name) from the first: switches are recognised in
// any letter case wherever they stand; of the other arguments only the first counts. The first
// "--" ends the switches: every argument after it is a file name, even one spelled like a
// switch.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What `vexlor --help` prints: how to start the viewer and every switch, one per line.
std::string CommandLineHelp();

// Whether the argument is one of the switches above, in any letter case.
bool IsCommandLineSwitch(const std::string& arg);

// The arguments as a running instance is to see them when this start hands them over: each
// argument that is not a switch made absolute against `base` ("" = the current folder) and
// normalised, as the start file would be here; the switches and the first "--" unchanged, and
// every argument after that "--" taken as a file name.
std::vector<std::string> ArgumentsForHandOff(const std::vector<std::string>& args,
                                             const std::string& base = "");

}  // namespace vexlor
