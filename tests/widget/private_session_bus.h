#pragma once
// A session bus of a test's own (dbus-daemon with no services started on demand), and on it,
// when asked for, the tests' recording file manager.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <string>
#include <vector>

namespace vexlor::testing {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Whether the daemon runs and this process is connected to it.
  bool Connected() const;
  QDBusConnection Connection() const;

  // Starts the recording file manager, writing to `recordPath`, and waits (at most ten seconds)
  // until it owns its name. False when it does not.
  bool StartFileManager(const std::string& recordPath);

 private:
  QProcess daemon_;
  QProcess fileManager_;
  QString address_;
  QString connectionName_;
};

// The lines of a record file, each split at its tabs.
std::vector<std::vector<std::string>> ReadRecordedCalls(const std::string& recordPath);

}  // namespace vexlor::testing
