// A stand-in for the desktop's file manager on a test's private session bus: it owns
// org.freedesktop.FileManager1 and appends each call it gets to the file named by its first
// argument, one line per call: the method, then each URI, then the startup id, tab-separated.
// Once it owns the name it prints "ready". It ends when the bus goes away, or after two minutes
// at most.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

class RecordingFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  explicit RecordingFileManager(QString recordPath) : recordPath_(std::move(recordPath)) {}

 public slots:
  void ShowFolders(const QStringList& uris, const QString& startupId) {
    Record("ShowFolders", uris, startupId);
  }
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Record("ShowItems", uris, startupId);
  }
  void ShowItemProperties(const QStringList& uris, const QString& startupId) {
    Record("ShowItemProperties", uris, startupId);
  }

 private:
  void Record(const QString& method, const QStringList& uris, const QString& startupId) {
    QFile file(recordPath_);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    const QStringList fields = QStringList{method} + uris + QStringList{startupId};
    file.write(fields.join('\t').toUtf8() + '\n');
  }

  QString recordPath_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: recording_file_manager RECORD_FILE\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  RecordingFileManager manager(QString::fromLocal8Bit(argv[1]));
  if (!bus.isConnected() ||
      !bus.registerObject("/org/freedesktop/FileManager1", &manager,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService("org.freedesktop.FileManager1")) {
    std::fprintf(stderr, "recording_file_manager: no session bus or the name is taken\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [&] {
    if (!bus.isConnected()) QCoreApplication::quit();
  });
  watch.start(500);
  return app.exec();
}

#include "recording_file_manager.moc"
