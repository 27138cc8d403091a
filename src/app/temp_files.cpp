/*
 * Deletes every path the set holds from disk, ignoring unlink failures.
 */
#include "app/temp_files.h"

#include <unistd.h>

namespace vexlor {

void TempFileSet::DeleteAll() const {
  for (const std::string& path : paths_) ::unlink(path.c_str());
}

}  // namespace vexlor
