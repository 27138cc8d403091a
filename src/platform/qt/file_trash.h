#pragma once
// The desktop's trash: a file moved there can be restored by the file manager.

#include <string>

namespace vexlor {

// Moves the file into the user's trash ($XDG_DATA_HOME/Trash, or the trash folder of the
// file's own volume), with a .trashinfo record of its path and the time of deletion.
bool RecycleFile(const std::string& path);

}  // namespace vexlor
