#pragma once
// The Open With actions: the programs the shown image can be handed to with one command, kept
// in the settings as name and command pairs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_ids.h"
#include "settings/setting_values.h"

namespace vexlor {

using OpenWithList = std::vector<OpenWithAction>;

// Appends an action with both texts trimmed of blanks; nothing when either is then empty.
// True when it was appended.
bool AddOpenWithAction(OpenWithList& list, std::string_view name, std::string_view command);

// The action an Open With command runs: the fired number minus CMD_FirstOpenWith, when the list
// holds that many actions.
std::optional<std::size_t> ActionIndexFor(CommandId fired, std::size_t actionCount);

// One entry of the "Open With..." menus: the definition item it takes its shortcut text from,
// its command number and its label.
struct ActionMenuEntry {
  std::string mmid;
  CommandId number = 0;
  std::string text;
};

// The entries for the list, in order. Only the first kOpenWithCommandCount actions have a
// command number of their own; the numbers after them belong to other commands, so later
// actions are not offered.
std::vector<ActionMenuEntry> ActionMenuEntries(const OpenWithList& list);

// Whether some action runs `program` (compared ignoring ASCII case).
bool IsKnownProgram(const OpenWithList& list, std::string_view program);

// The name offered for a new action: the program's file name without its extension.
std::string ProposedActionName(std::string_view programPath);

}  // namespace vexlor
