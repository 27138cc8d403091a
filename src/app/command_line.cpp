#include "app/command_line.h"

#include <string_view>

#include "text/ascii.h"

namespace vexlor {

namespace {

// "/word", "-word" or "--word".
bool IsSwitch(std::string_view lowered, std::string_view word) {
  std::string_view rest;
  if (lowered.starts_with("--")) {
    rest = lowered.substr(2);
  } else if (lowered.starts_with("-") || lowered.starts_with("/")) {
    rest = lowered.substr(1);
  } else {
    return false;
  }
  return rest == word;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    const std::string lowered = ToAsciiLower(arg);
    if (IsSwitch(lowered, "child")) {
      line.childInstance = true;
    } else if (IsSwitch(lowered, "paste")) {
      line.pasteAtStart = true;
    } else if (line.startFile.empty()) {
      line.startFile = arg;
    }
  }
  return line;
}

}  // namespace vexlor
