#pragma once
// The program's private per-user temporary folder, for files that other users must not be
// able to read or replace (WebP conversions, hand-off files).

#include <optional>
#include <string>

namespace vexlor {

// $XDG_RUNTIME_DIR when it is set and safe, else "<system temp>/vexlor-<uid>" created with
// mode 0700. A folder is safe when it is a real folder (not a symbolic link), owned by this
// user and closed to everyone else. The result ends with "/"; none when no safe folder exists.
std::optional<std::string> PrivateTempFolder();

// As above with the environment given, for tests.
std::optional<std::string> PrivateTempFolderFrom(const char* runtime_dir, const char* tmpdir);

}  // namespace vexlor
