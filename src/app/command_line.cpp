#include "app/command_line.h"

#include <string_view>

#include "files/paths.h"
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

constexpr std::string_view kChild = "child";
constexpr std::string_view kPaste = "paste";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    const std::string lowered = ToAsciiLower(arg);
    if (IsSwitch(lowered, kChild)) {
      line.childInstance = true;
    } else if (IsSwitch(lowered, kPaste)) {
      line.pasteAtStart = true;
    } else if (line.startFile.empty()) {
      line.startFile = arg;
    }
  }
  return line;
}

bool IsCommandLineSwitch(const std::string& arg) {
  const std::string lowered = ToAsciiLower(arg);
  return IsSwitch(lowered, kChild) || IsSwitch(lowered, kPaste);
}

std::vector<std::string> ArgumentsForHandOff(const std::vector<std::string>& args,
                                             const std::string& base) {
  std::vector<std::string> handed;
  handed.reserve(args.size());
  for (const std::string& arg : args) {
    handed.push_back(IsCommandLineSwitch(arg) ? arg : NormalizePath(MakeAbsolutePath(arg, base)));
  }
  return handed;
}

}  // namespace vexlor
