/*
 * Reads menu-definition attributes: the platform form of an attribute, flag words as item bits,
 * and conditions that compare an attribute's name with its value. Flag words and condition words
 * come from fixed tables. A condition word not in its table is resolved as an integer through the
 * runtime registry.
 */
#include "menu/menu_attributes.h"

#include <array>

#include "menu/menu_definition.h"
#include "text/ascii.h"

namespace vexlor {
namespace {

struct FlagWord {
  std::string_view word;
  std::uint32_t flag;
};

// Synonyms share one bit. "null" and any unlisted word give 0.
constexpr std::array<FlagWord, 13> kFlagWords = {{
    {"locked", kItemLocked},
    {"lock", kItemLocked},
    {"fixed", kItemLocked},
    {"noadd", kItemNoAdd},
    {"dontadd", kItemNoAdd},
    {"nogui", kItemNoGui},
    {"notgui", kItemNoGui},
    {"nongui", kItemNoGui},
    {"noprefs", kItemNoPrefs},
    {"nopref", kItemNoPrefs},
    {"close", kItemClose},
    {"postclose", kItemClose},
    {"null", 0},
}};

std::uint32_t FlagOfWord(std::string_view word) {
  for (const FlagWord& entry : kFlagWords) {
    if (entry.word == word) return entry.flag;
  }
  return 0;
}

// How a condition word reads on this program's desktop: as an attribute name, the platform
// names say whether they are this platform; as a value, which platform they name.
struct ConditionWord {
  std::string_view word;
  std::int32_t as_name;
  std::int32_t as_value;
};

// A pair compares equal when it names this platform. win="1" gives 1 = 1, mac="1" gives 0 ≠ 1, and
// os="mac" gives 1 ≠ 4.
constexpr std::array<ConditionWord, 23> kConditionWords = {{
    {"1", 1, 1},      {"T", 1, 1},       {"TRUE", 1, 1},    {"YES", 1, 1},     {"Y", 1, 1},
    {"ENABLE", 1, 1}, {"ENABLED", 1, 1}, {"ON", 1, 1},      {"0", 0, 0},       {"F", 0, 0},
    {"FALSE", 0, 0},  {"NO", 0, 0},      {"N", 0, 0},       {"DISABLE", 0, 0}, {"DISABLED", 0, 0},
    {"OFF", 0, 0},    {"WIN", 1, 1},     {"WINDOWS", 1, 1}, {"MAC", 0, 4},     {"MACOS", 0, 4},
    {"OSX", 0, 4},    {"LIN", 0, 2},     {"LINUX", 0, 2},
}};

// Drops every '!' and upper-cases ASCII letters, so "!Linux" reads as "LINUX".
std::string ConditionText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '!') continue;
    result.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
  }
  return result;
}

// The integer of one side of a condition pair; none after a missing name.
std::optional<std::int32_t> ConditionValue(std::string_view raw, bool as_name,
                                           const RuntimeRegistry& registry,
                                           std::string& missing_name) {
  const std::string text = ConditionText(raw);
  // OS gives 1 on either side and is checked before the table. So os="win" holds, and os="linux"
  // (1 against 2) does not.
  if (text == "OS") return 1;
  for (const ConditionWord& entry : kConditionWords) {
    if (entry.word == text) return as_name ? entry.as_name : entry.as_value;
  }
  const IntegerResolution resolved = ResolveInteger(registry, text);
  if (resolved.missingName) {
    missing_name = text;
    return std::nullopt;
  }
  return resolved.value;
}

}  // namespace

// For "shortcut", this looks first at "winshortcut". An empty win value counts as absent, so the
// plain attribute is used.
std::string_view PrefixedAttribute(const XmlElement& element, std::string_view attribute) {
  const std::string prefixed = "win" + std::string(attribute);
  const std::optional<std::string_view> platform_value = element.Attribute(prefixed);
  if (platform_value && !platform_value->empty()) return *platform_value;
  return element.AttributeOr(attribute);
}

std::uint32_t ParseFlagWords(std::string_view words) {
  std::uint32_t flags = 0;
  std::size_t start = 0;
  // The <= keeps the last piece. "locked, noprefs" splits into "locked", "" and "noprefs", and the
  // empty piece adds 0. An empty string runs the loop once and gives 0.
  while (start <= words.size()) {
    std::size_t end = words.find_first_of(" ,", start);
    if (end == std::string_view::npos) end = words.size();
    flags |= FlagOfWord(ToAsciiLower(words.substr(start, end - start)));
    start = end + 1;
  }
  return flags;
}

std::optional<bool> ConditionHolds(const XmlElement& element, const RuntimeRegistry& registry,
                                   std::string& missing_name) {
  // Any equal pair makes the element hold. The first name that does not resolve stops the scan
  // with none, unless an earlier pair already held. No attributes give false.
  for (const auto& [name, value] : element.attributes) {
    const std::optional<std::int32_t> left = ConditionValue(name, true, registry, missing_name);
    if (!left) return std::nullopt;
    const std::optional<std::int32_t> right = ConditionValue(value, false, registry, missing_name);
    if (!right) return std::nullopt;
    if (*left == *right) return true;
  }
  return false;
}

}  // namespace vexlor
