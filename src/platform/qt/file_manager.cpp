/*
 * Sends one blocking D-Bus call to the FileManager1 service. The path is made absolute, turned
 * into a fully encoded file URI, and passed as a one-item list with the startup id. Success is a
 * reply that is not an error.
 */
#include "platform/qt/file_manager.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace vexlor {

namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kObject[] = "/org/freedesktop/FileManager1";
constexpr char kInterface[] = "org.freedesktop.FileManager1";

QString MethodName(FileManagerRequest request) {
  return request == FileManagerRequest::ShowItems ? QStringLiteral("ShowItems")
                                                  : QStringLiteral("ShowItemProperties");
}

}  // namespace

bool AskFileManager(const QDBusConnection& bus, FileManagerRequest request, const std::string& path,
                    const std::string& startupId, std::chrono::milliseconds timeout) {
  if (path.empty() || !bus.isConnected()) return false;
  const QString absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kObject, kInterface, MethodName(request));
  call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)}
       << QString::fromStdString(startupId);
  // The connection is copied because call is not const. QDBus::Block waits without running the
  // event loop, and an error or a timeout yields a message of another type.
  const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, int(timeout.count()));
  return reply.type() == QDBusMessage::ReplyMessage;
}

std::string NewStartupId() {
  static int count = 0;
  return "vexlor-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

}  // namespace vexlor
