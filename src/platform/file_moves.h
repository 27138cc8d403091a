#pragma once
// Moving and removing files for the file commands of the viewer.

#include <string>

namespace vexlor {

// Renames (moves) `from` to `to`; fails when something already exists at `to`.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// Removes the file for good; false for an empty path or when it cannot be removed.
bool DeleteFilePermanently(const std::string& path);

}  // namespace vexlor
