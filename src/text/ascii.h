#pragma once
// ASCII letter case: names that users and definitions write (registry names, switches,
// settings groups and keys, extensions) compare without regard to it, in every locale.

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

inline std::string ToAsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToAsciiLower(c);
  return result;
}

}  // namespace vexlor
