#pragma once
// Reading the attributes of the menu definition's elements: prefixed values, flag words and
// the conditions of if elements.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/runtime_registry.h"
#include "menu/xml_document.h"

namespace vexlor {

// The value of "win" + `attribute` when it is present and not "", else that of `attribute`
// ("" when neither is present). The definition writes the values meant for this program's
// desktop under the prefixed names, so they win on every platform we build for.
std::string_view PrefixedAttribute(const XmlElement& element, std::string_view attribute);

// The flag bits of a list of words separated by spaces or commas, such as "locked, noprefs".
// Unknown words set nothing.
std::uint32_t ParseFlagWords(std::string_view words);

// Whether an if element's condition holds: some attribute, read as a pair of integers, has
// equal name and value; none when a name the registry lacks stopped the evaluation, with that
// name in `missing_name`.
std::optional<bool> ConditionHolds(const XmlElement& element, const RuntimeRegistry& registry,
                                   std::string& missing_name);

}  // namespace vexlor
