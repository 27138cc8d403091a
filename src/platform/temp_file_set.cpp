/*
 * Deletes each recorded path with unlink, ignoring any failure.
 */
#include "platform/temp_file_set.h"

#include <unistd.h>

namespace vexlor {

void TempFileSet::DeleteAll() const {
  for (const std::string& path : paths_) ::unlink(path.c_str());
}

}  // namespace vexlor
