/*
 * Fills numbered placeholders by running a substring replacer over the whole text three times,
 * once per placeholder, in order.
 */
#include "about/fill_placeholders.h"

namespace vexlor {

namespace {

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view value) {
  std::string result;
  std::size_t from = 0;
  // Searching runs over the pass's input, not its result, so a value containing its own
  // placeholder is not replaced again within the same pass.
  for (std::size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
    result.append(text.substr(from, at - from)).append(value);
    from = at + find.size();
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace

std::string FillPlaceholders(std::string_view text, std::string_view value1,
                             std::string_view value2, std::string_view value3) {
  std::string result = ReplaceAll(text, "$1", value1);
  result = ReplaceAll(result, "$2", value2);
  return ReplaceAll(result, "$3", value3);
}

}  // namespace vexlor
