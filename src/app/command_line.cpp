#include "app/command_line.h"

#include <algorithm>
#include <string_view>

namespace vexlor {

namespace {

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  });
  return text;
}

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
    const std::string lowered = LowerAscii(arg);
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
