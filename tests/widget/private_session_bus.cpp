/*
 * Runs a dbus-daemon of its own for each PrivateSessionBus. It reads the bus address from the
 * daemon's standard output and opens a named Qt D-Bus connection to it. StartFileManager then
 * launches the recording file manager with that address as its session bus and polls until the
 * manager owns its name. The destructor stops the file manager, drops the connection and stops the
 * daemon, in that order. ReadRecordedCalls turns the manager's record file into one field list per
 * line.
 */
#include "private_session_bus.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <fstream>
#include <sstream>

namespace vexlor::testing {

namespace {

constexpr char kFileManagerName[] = "org.freedesktop.FileManager1";

// Does nothing for a process that is not running; otherwise it kills it and waits up to five
// seconds for it to end.
void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(5000);
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  static int count = 0;
  // The counter gives each instance a distinct connection name, because Qt looks connections up by
  // name.
  connectionName_ = QStringLiteral("vexlor-test-bus-%1").arg(++count);
  daemon_.start("dbus-daemon",
                {"--config-file=" VEXLOR_PRIVATE_BUS_CONFIG, "--nofork", "--print-address=1"});
  if (!daemon_.waitForStarted(5000)) return;
  QElapsedTimer clock;
  clock.start();
  while (!daemon_.canReadLine() && clock.elapsed() < 10000) daemon_.waitForReadyRead(500);
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  // An empty address leaves the connection unopened, so Connected reports false.
  if (!address_.isEmpty()) QDBusConnection::connectToBus(address_, connectionName_);
}

PrivateSessionBus::~PrivateSessionBus() {
  Stop(fileManager_);
  QDBusConnection::disconnectFromBus(connectionName_);
  Stop(daemon_);
}

bool PrivateSessionBus::Connected() const {
  return !address_.isEmpty() && Connection().isConnected();
}

QDBusConnection PrivateSessionBus::Connection() const { return QDBusConnection(connectionName_); }

bool PrivateSessionBus::StartFileManager(const std::string& recordPath) {
  if (!Connected()) return false;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child finds the private bus through DBUS_SESSION_BUS_ADDRESS, which overrides any
  // inherited value.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  fileManager_.setProcessEnvironment(environment);
  fileManager_.start(VEXLOR_RECORDING_FILE_MANAGER, {QString::fromStdString(recordPath)});
  if (!fileManager_.waitForStarted(5000)) return false;
  QElapsedTimer clock;
  clock.start();
  // Polls every 20 ms for up to ten seconds, so a manager that never registers gives false after
  // that time.
  while (clock.elapsed() < 10000) {
    if (Connection().interface()->isServiceRegistered(kFileManagerName)) return true;
    QThread::msleep(20);
  }
  return false;
}

std::vector<std::vector<std::string>> ReadRecordedCalls(const std::string& recordPath) {
  std::vector<std::vector<std::string>> calls;
  std::ifstream file(recordPath);
  std::string line;
  while (std::getline(file, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    calls.push_back(std::move(fields));
  }
  return calls;
}

}  // namespace vexlor::testing
