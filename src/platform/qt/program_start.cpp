/*
 * Converts the arguments to toolkit strings and starts the program detached, with `folder` as its
 * working folder; an empty program name fails without trying.
 */
#include "platform/qt/program_start.h"

#include <QProcess>
#include <QStringList>

namespace vexlor {

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder) {
  if (program.empty()) return false;
  QStringList arguments;
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  return QProcess::startDetached(QString::fromStdString(program), arguments,
                                 QString::fromStdString(folder));
}

}  // namespace vexlor
