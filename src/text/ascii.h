#pragma once
// ASCII letter case: names that users and definitions write (registry names, switches,
// settings groups and keys, extensions) compare without regard to it, in every locale. And the
// blanks around the words people type.

#include <string>
#include <string_view>

namespace vexlor {

constexpr char ToAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToAsciiLower(a[i]) != ToAsciiLower(b[i])) return false;
  }
  return true;
}

// Without the spaces and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string ToAsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToAsciiLower(c);
  return result;
}

}  // namespace vexlor
