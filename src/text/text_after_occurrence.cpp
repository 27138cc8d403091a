/*
 * Finds the part of a text after its n-th non-overlapping match of another text, with or without
 * regard to ASCII letter case. TextViewAfterOccurrence steps from match to match through Find, and
 * TextAfterOccurrence copies the view it returns.
 */
#include "text/text_after_occurrence.h"

#include <algorithm>

#include "text/ascii.h"

namespace vexlor {

namespace {

std::size_t Find(std::string_view text, std::string_view find, std::size_t from,
                 LetterCase letterCase) {
  if (letterCase == LetterCase::Matters) return text.find(find, from);
  const auto same = [](char a, char b) { return ToAsciiLower(a) == ToAsciiLower(b); };
  // from never exceeds text.size(), since it is 0 or the end of an earlier match, so the iterator
  // stays inside the text.
  const auto at =
      std::search(text.begin() + std::ptrdiff_t(from), text.end(), find.begin(), find.end(), same);
  return at == text.end() ? std::string_view::npos : std::size_t(at - text.begin());
}

}  // namespace

std::string_view TextViewAfterOccurrence(std::string_view text, std::string_view find, int n,
                                         LetterCase letterCase) {
  if (text.empty() || find.empty() || n < 1) return std::string_view();
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = Find(text, find, from, letterCase);
    if (at == std::string_view::npos) return std::string_view();
    // Resuming after the match keeps occurrences apart: in "aaa", "aa" occurs once, so n = 2 gives
    // "".
    from = at + find.size();
  }
  // A match that ends the text gives an empty result, the same as a missing occurrence.
  return text.substr(from);
}

std::string TextAfterOccurrence(std::string_view text, std::string_view find, int n,
                                LetterCase letterCase) {
  return std::string(TextViewAfterOccurrence(text, find, n, letterCase));
}

}  // namespace vexlor
