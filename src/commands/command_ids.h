#pragma once
// The command numbers of every user action and the handlers the menu definition can bind to
// them, with the names under which the registry knows both. All of it is made from the lists
// in command_list.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/command_list.h"
#include "text/ascii.h"

namespace vexlor {

// A command number: the number of a menu item and the event number its shortcut fires.
using CommandId = std::int32_t;

#define VEXLOR_COMMAND_CONSTANT(name, number) inline constexpr CommandId CMD_##name = number;
VEXLOR_COMMANDS(VEXLOR_COMMAND_CONSTANT)
#undef VEXLOR_COMMAND_CONSTANT

// The Open With commands: CMD_OpenWith1 + i - 1 runs program i.
inline constexpr int kOpenWithCommandCount = CMD_OpenWith9 - CMD_OpenWith1 + 1;

struct NamedCommand {
  std::string_view name;
  CommandId id;
};

// Every command name the registry knows, in registration order.
inline constexpr auto kCommandNames = std::to_array<NamedCommand>({
#define VEXLOR_COMMAND_NAME(name, number) {"#CMD_" #name, number},
    VEXLOR_COMMANDS(VEXLOR_COMMAND_NAME)
#undef VEXLOR_COMMAND_NAME
});

namespace handler_index {
#define VEXLOR_HANDLER_INDEX(name) name,
enum : std::int32_t { VEXLOR_HANDLERS(VEXLOR_HANDLER_INDEX) kCount };
#undef VEXLOR_HANDLER_INDEX
}  // namespace handler_index

// The handlers the menu definition can name. The values are what the registry stores for each
// handler name (from 1, so that 0 names none); the shell binds one function to each.
enum class HandlerId : std::int32_t {
#define VEXLOR_HANDLER_ID(name) name = handler_index::name + 1,
  VEXLOR_HANDLERS(VEXLOR_HANDLER_ID)
#undef VEXLOR_HANDLER_ID
};

inline constexpr std::size_t kHandlerCount = handler_index::kCount;

// The position of a handler in kHandlerNames.
constexpr std::size_t HandlerIndex(HandlerId id) { return std::size_t(std::int32_t(id) - 1); }

struct NamedHandler {
  std::string_view name;
  HandlerId id;
};

// Every handler name, as the menu definition writes it once "()" is appended.
inline constexpr auto kHandlerNames = std::to_array<NamedHandler>({
#define VEXLOR_HANDLER_NAME(name) {#name "()", HandlerId::name},
    VEXLOR_HANDLERS(VEXLOR_HANDLER_NAME)
#undef VEXLOR_HANDLER_NAME
});

// The registered name of a handler ("OpenCB()"); empty for a value that names none.
constexpr std::string_view HandlerName(HandlerId id) {
  const std::size_t index = HandlerIndex(id);
  return index < kHandlerNames.size() ? kHandlerNames[index].name : std::string_view();
}

namespace command_checks {

// The registry compares names without regard to letter case, so no two may differ only in it.
template <typename Named, std::size_t N>
constexpr bool NamesAreDistinct(const std::array<Named, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (EqualsIgnoringAsciiCase(names[i].name, names[j].name)) return false;
    }
  }
  return true;
}

}  // namespace command_checks

// The vocabulary menu definitions are written against: 38 handlers and 50 command names.
static_assert(kHandlerNames.size() == 38 && kHandlerCount == 38);
static_assert(kCommandNames.size() == 50);
static_assert(command_checks::NamesAreDistinct(kHandlerNames));
static_assert(command_checks::NamesAreDistinct(kCommandNames));
static_assert(CMD_FirstOpenWith == CMD_OpenWith1 && kOpenWithCommandCount == 9);

}  // namespace vexlor
