#pragma once
// The one table from handler to function. The menu definition names handlers; the registry
// turns the names into HandlerId values; this table runs them.

#include "commands/command_ids.h"

namespace vexlor {

struct WindowParts;

// `command` is the command the handler runs for, CMD_NoOp outside a fired command.
using HandlerFunction = void (*)(WindowParts& parts, CommandId command);

// The function of a handler; null for a handler the program does not carry out (yet), which
// a command bound to it then leaves alone.
HandlerFunction FindHandlerFunction(HandlerId id);

}  // namespace vexlor
