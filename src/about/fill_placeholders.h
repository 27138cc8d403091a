#pragma once
// Texts with numbered placeholders: "$1|Version $2".

#include <string>
#include <string_view>

namespace vexlor {

// `text` with every "$1" replaced by `value1`, then every "$2" by `value2`, then every "$3" by
// `value3`. The replacements run one after the other over the whole text, so a "$2" brought in
// by value 1 is replaced too. An empty value removes its placeholder.
std::string FillPlaceholders(std::string_view text, std::string_view value1,
                             std::string_view value2 = {}, std::string_view value3 = {});

}  // namespace vexlor
