#pragma once
// The table through which the menu definition's names become values: command numbers under
// names such as "#CMD_Open", handlers under names such as "OpenCB()". Filled once at start-up,
// read-only afterwards.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands/command_ids.h"

namespace vexlor {

// Names are compared without regard to ASCII letter case; a name occurs once.
class RuntimeRegistry {
 public:
  // RegistryAdd: adds the name, or replaces its value (a handler under that name is dropped).
  void Add(std::string_view name, std::int32_t value);
  // RegistryHas.
  bool Has(std::string_view name) const;
  // RegistryGet: the value, 0 when the name is missing.
  std::int32_t Get(std::string_view name) const;

  // Registers a handler. The name also gets the handler's integer value, so that the name is
  // visible to Has, Get and the integer resolver like any other.
  void AddHandler(std::string_view name, HandlerId id);
  std::optional<HandlerId> FindHandler(std::string_view name) const;

  // Number of names registered (handlers included).
  std::size_t Size() const { return values_.size(); }

 private:
  std::unordered_map<std::string, std::int32_t> values_;
  std::unordered_map<std::string, HandlerId> handlers_;
};

// Registers every handler name, then every command name.
void RegisterBuiltInNames(RuntimeRegistry& registry);

// A lookup that failed reports `missingName`; the caller records the failure with the text it
// passed in.
struct IntegerResolution {
  std::int32_t value = 0;
  bool missingName = false;
};
struct HandlerResolution {
  std::optional<HandlerId> handler;
  bool missingName = false;
};

// Numbers, repeat counts and condition values of the menu definition: a text starting with a
// letter, "#" or "_" is a registered name; one starting with "$", "%" or a digit is a number
// (hexadecimal, binary, decimal); anything else is 0.
IntegerResolution ResolveInteger(const RuntimeRegistry& registry, std::string_view text);

// Callbacks of the menu definition: "none", "null" and "" name no handler; spaces and ";" are
// dropped and "()" is appended when missing before the lookup.
HandlerResolution ResolveHandler(const RuntimeRegistry& registry, std::string_view text);

// The numeric value of a text: leading blanks and tabs skipped, an optional sign, then "$" for
// hexadecimal digits, "%" for binary digits, else decimal digits, up to the first character
// that is not a digit of that base; no digits give 0. The low 32 bits of the 64-bit result.
std::int32_t ParseIntegerText(std::string_view text);

}  // namespace vexlor
