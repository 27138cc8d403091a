#pragma once
// The one table from handler to function. The menu definition names handlers; the registry
// turns the names into HandlerId values; this table runs them.

#include <array>

#include "app/command_ids.h"

namespace vexlor {

class Application;

using HandlerFunction = void (*)(Application& app);

struct HandlerEntry {
  HandlerId id;
  HandlerFunction run;
};

// One entry per handler of kHandlerNames, in the same order.
extern const std::array<HandlerEntry, kHandlerNames.size()> kHandlerTable;

// The function of a handler; null for a value that names none.
HandlerFunction FindHandlerFunction(HandlerId id);

}  // namespace vexlor
