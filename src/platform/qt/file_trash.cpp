/*
 * Hands the path to the toolkit's trash move; an empty path fails at once.
 */
#include "platform/qt/file_trash.h"

#include <QFile>

namespace vexlor {

bool RecycleFile(const std::string& path) {
  if (path.empty()) return false;
  return QFile::moveToTrash(QString::fromStdString(path));
}

}  // namespace vexlor
