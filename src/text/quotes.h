#pragma once
// Enclosing quotes around a text the user copied, such as a path from a file manager.

#include <string>
#include <string_view>

namespace vexlor {

// Without one pair of enclosing quotes: when the first character is a double quote or an
// apostrophe and the last is the same character, both go (a lone quote character gives "").
// Any other text is returned unchanged.
std::string StripQuotes(std::string_view text);
// The same text as a view into `text`, for texts too large to copy.
std::string_view StripQuotesView(std::string_view text);

// The text between double-quote characters.
std::string InDoubleQuotes(std::string_view text);

}  // namespace vexlor
