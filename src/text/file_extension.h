#pragma once
// The extension of a file name or path, as written (compare it with ToAsciiLower).

#include <string_view>

namespace vexlor {

// The text after the last dot of a file name; "" when there is no dot.
std::string_view FileNameExtension(std::string_view name);

// The extension of the last component of a path; "/" and "\" both end a folder.
std::string_view PathExtension(std::string_view path);

}  // namespace vexlor
