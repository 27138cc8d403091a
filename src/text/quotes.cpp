/*
 * Removes one matching pair of enclosing quotes, as a view into the text or as a copy, and wraps a
 * text in double quotes.
 */
#include "text/quotes.h"

namespace vexlor {

std::string_view StripQuotesView(std::string_view text) {
  if (text.empty()) return text;
  const char first = text.front();
  if ((first == '"' || first == '\'') && text.back() == first) {
    // A lone quote character is both first and last, so size 1 gives an empty view; a pair such as
    // "" gives substr(1, 0), also empty.
    return text.size() < 2 ? std::string_view() : text.substr(1, text.size() - 2);
  }
  return text;
}

std::string StripQuotes(std::string_view text) { return std::string(StripQuotesView(text)); }

std::string InDoubleQuotes(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace vexlor
