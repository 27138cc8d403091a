/*
 * Maps the menu definition's texts to numbers or handlers through two maps keyed by the
 * ASCII-lowercased name, so lookups ignore letter case. Add writes only the value map and drops
 * any handler, while AddHandler writes both maps, so the last registration of a name decides
 * whether it is a handler. ResolveInteger sends names to the registry and numeric texts to
 * ParseIntegerText; ResolveHandler normalises the text before FindHandler.
 */
#include "commands/runtime_registry.h"

#include "text/ascii.h"

namespace vexlor {
namespace {

std::string Key(std::string_view name) { return ToAsciiLower(name); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (IsDecimalDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  // Digits at or above the base are rejected, so 'a' gives -1 in base 10 and '2' gives -1 in base
  // 2, which ends the number there.
  return value < base ? value : -1;
}

}  // namespace

void RuntimeRegistry::Add(std::string_view name, std::int32_t value) {
  std::string key = Key(name);
  // Erasing the handler stops a name that is re-added as a plain value from still resolving as a
  // callback.
  handlers_.erase(key);
  values_[std::move(key)] = value;
}

bool RuntimeRegistry::Has(std::string_view name) const { return values_.contains(Key(name)); }

std::int32_t RuntimeRegistry::Get(std::string_view name) const {
  auto found = values_.find(Key(name));
  return found == values_.end() ? 0 : found->second;
}

void RuntimeRegistry::AddHandler(std::string_view name, HandlerId id) {
  std::string key = Key(name);
  values_[key] = static_cast<std::int32_t>(id);
  handlers_[std::move(key)] = id;
}

std::optional<HandlerId> RuntimeRegistry::FindHandler(std::string_view name) const {
  auto found = handlers_.find(Key(name));
  if (found == handlers_.end()) return std::nullopt;
  return found->second;
}

void RegisterBuiltInNames(RuntimeRegistry& registry) {
  for (const NamedHandler& handler : kHandlerNames) registry.AddHandler(handler.name, handler.id);
  for (const NamedCommand& command : kCommandNames) registry.Add(command.name, command.id);
}

std::int32_t ParseIntegerText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  // Unsigned arithmetic wraps instead of overflowing; only the low 32 bits are kept anyway.
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    value = value * std::uint64_t(base) + std::uint64_t(digit);
  }
  // Two's-complement negation of the unsigned value: "-5" gives 0xFFFFFFFFFFFFFFFB, whose low 32
  // bits cast to -5.
  if (negative) value = ~value + 1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

IntegerResolution ResolveInteger(const RuntimeRegistry& registry, std::string_view text) {
  if (text.empty()) return {};
  const char first = text.front();
  if (IsAsciiLetter(first) || first == '#' || first == '_') {
    if (!registry.Has(text)) return {.value = 0, .missingName = true};
    return {.value = registry.Get(text), .missingName = false};
  }
  if (first == '$' || first == '%' || IsDecimalDigit(first)) {
    return {.value = ParseIntegerText(text), .missingName = false};
  }
  // A text that starts with a sign or a blank ends up here and gives 0 without a missing name,
  // although ParseIntegerText would accept it.
  return {};
}

HandlerResolution ResolveHandler(const RuntimeRegistry& registry, std::string_view text) {
  const std::string lowered = Key(text);
  if (lowered.empty() || lowered == "null" || lowered == "none") return {};

  std::string name;
  for (char c : text) {
    // Spaces and semicolons are removed wherever they occur, so "Open CB ;" becomes "OpenCB" and
    // then "OpenCB()".
    if (c != ' ' && c != ';') name += c;
  }
  if (name.empty()) return {};
  if (name.find("()") == std::string::npos) name += "()";

  std::optional<HandlerId> handler = registry.FindHandler(name);
  if (!handler) return {.handler = std::nullopt, .missingName = true};
  return {.handler = handler, .missingName = false};
}

}  // namespace vexlor
