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

// Spaces and tabs; with line ends, the white space around a line.
inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

// Without the characters of `set` at the start, at the end, or at both ends.
constexpr std::string_view TrimLeading(std::string_view text, std::string_view set = kBlanks) {
  const std::size_t first = text.find_first_not_of(set);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}
constexpr std::string_view TrimTrailing(std::string_view text, std::string_view set = kBlanks) {
  const std::size_t last = text.find_last_not_of(set);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}
constexpr std::string_view Trim(std::string_view text, std::string_view set) {
  return TrimTrailing(TrimLeading(text, set), set);
}

// Without the spaces and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view text) { return Trim(text, kBlanks); }

inline std::string ToAsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToAsciiLower(c);
  return result;
}

}  // namespace vexlor
