/*
 * Finds the extension after the last dot, first cutting a path down to its last component so that
 * dots in folder names do not count.
 */
#include "text/file_extension.h"

namespace vexlor {

std::string_view FileNameExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view PathExtension(std::string_view path) {
  // Example: "a.b/c" gives "" because "c" has no dot.
  const std::size_t separator = path.find_last_of("/\\");
  return FileNameExtension(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace vexlor
