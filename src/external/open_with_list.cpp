/*
 * Keeps the Open With programs as trimmed name and command pairs in order and maps them to the
 * menu. Entry i gets CMD_FirstOpenWith + i, and ActionIndexFor maps a fired number back to i.
 */
#include "external/open_with_list.h"

#include "files/paths.h"
#include "text/ascii.h"
#include "text/file_extension.h"

namespace vexlor {

bool AddOpenWithAction(OpenWithList& list, std::string_view name, std::string_view command) {
  name = TrimBlanks(name);
  command = TrimBlanks(command);
  if (name.empty() || command.empty()) return false;
  list.push_back({std::string(name), std::string(command)});
  return true;
}

std::optional<std::size_t> ActionIndexFor(CommandId fired, std::size_t actionCount) {
  // For example 1002 - 1000 gives index 2, the third action; numbers below 1000 give a negative
  // index and are refused.
  const CommandId index = fired - CMD_FirstOpenWith;
  if (index < 0 || std::size_t(index) >= actionCount) return std::nullopt;
  return std::size_t(index);
}

std::vector<ActionMenuEntry> ActionMenuEntries(const OpenWithList& list) {
  std::vector<ActionMenuEntry> entries;
  // Actions past the ninth get no entry because there are only nine Open With command numbers.
  for (std::size_t i = 0; i < list.size() && i < std::size_t(kOpenWithCommandCount); ++i) {
    entries.push_back(
        {"openwith" + std::to_string(i + 1), CMD_FirstOpenWith + CommandId(i), list[i].name});
  }
  return entries;
}

bool IsKnownProgram(const OpenWithList& list, std::string_view program) {
  for (const OpenWithAction& action : list) {
    if (EqualsIgnoringAsciiCase(action.command, program)) return true;
  }
  return false;
}

std::string ProposedActionName(std::string_view programPath) {
  const std::string name = FilePart(programPath);
  const std::size_t extension = FileNameExtension(name).size();
  // The name is kept whole when it has no extension or the extension plus its dot fills all of it.
  if (extension == 0 || extension + 1 >= name.size()) return name;
  return name.substr(0, name.size() - extension - 1);
}

}  // namespace vexlor
