#pragma once
// The part of a text after the n-th occurrence of another.

#include <string>
#include <string_view>

namespace vexlor {

enum class LetterCase { Matters, Ignored };

// The part of `text` after the `n`-th occurrence of `find` (n counts from 1), or "" when there
// are fewer than n. Occurrences do not overlap: the search resumes after the end of each match.
// An empty text, an empty `find` or an n below 1 give "". LetterCase::Ignored compares ASCII
// letters without regard to case.
std::string TextAfterOccurrence(std::string_view text, std::string_view find, int n,
                                LetterCase letterCase);
// The same part as a view into `text`, for texts too large to copy.
std::string_view TextViewAfterOccurrence(std::string_view text, std::string_view find, int n,
                                         LetterCase letterCase);

}  // namespace vexlor
