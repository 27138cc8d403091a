#pragma once
// Fresh files of our own in a folder that other programs then write into.

#include <optional>
#include <string>

namespace vexlor {

// Creates a new, empty regular file `folder` + `prefix` + six random letters or digits +
// `suffix`, readable and writable by this user only. It never opens an existing file or follows
// a symbolic link: a name that is taken is passed over for another. The prefix is shortened
// when the name would be too long for the file system. Returns the path; none on failure.
std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& prefix,
                                            const std::string& suffix);

}  // namespace vexlor
