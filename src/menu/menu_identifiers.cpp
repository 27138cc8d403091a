#include "menu/menu_identifiers.h"

#include "text/ascii.h"

namespace vexlor {

std::string NormalizeId(std::string_view text, bool keep_case) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != '.' && c != '!' && c != '?') kept.push_back(c);
  }
  const std::size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = kept.find_last_not_of(' ');
  std::string id = kept.substr(first, last - first + 1);
  for (char& c : id) {
    if (c == ' ' || c == '&') c = '-';
    if (!keep_case) c = ToAsciiLower(c);
  }
  return id;
}

std::string StripMnemonics(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      stripped.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '_') {
      stripped.push_back('_');
      ++i;
    }
  }
  return stripped;
}

}  // namespace vexlor
