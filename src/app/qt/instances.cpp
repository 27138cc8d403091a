#include "app/qt/instances.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QStringList>

#include "app/command_line.h"
#include "app/qt/image_opening.h"
#include "external/hand_off_text.h"
#include "platform/file_io.h"
#include "text/ascii.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"

namespace vexlor {

namespace {

// A hand-off that arrives while a dialog is open is opened once the dialog has closed.
constexpr int kModalRetryMs = 100;
constexpr int kBusyRetryMs = 10;

// The toolkit numbers custom events from QEvent::User; the first of them is event 0x10000.
int ToolkitEventType(int eventCode) { return QEvent::User + (eventCode - kHandOffEventCode); }

}  // namespace

Instances::Instances(AppState& state, MainWindow& window, ImageOpening& opening,
                     InstanceFolder folder, std::function<void()> saveSettings)
    : state_(state),
      window_(window),
      opening_(opening),
      folder_(std::move(folder)),
      saveSettings_(std::move(saveSettings)) {
  timer_.setInterval(kHandOffCheckMs);
  connect(&timer_, &QTimer::timeout, this, [this] { CheckHandOff(); });
  retry_.setSingleShot(true);
  retry_.setInterval(kBusyRetryMs);
  connect(&retry_, &QTimer::timeout, this, [this] { TakeHandOff(); });
  // Changes the primary makes itself (emptying the file, the heartbeat) find nothing pending.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { TakeHandOff(); });
  window_.installEventFilter(this);
}

Instances::~Instances() { window_.removeEventFilter(this); }

ClaimOutcome Instances::ClaimInstance(std::string_view name, int eventCode, int timerId) {
  if (role_) return ClaimOutcome::kOwnWindow;
  name = Trim(name, kWhiteSpace);
  if (name.empty() || eventCode < kHandOffEventCode || timerId < 0) return ClaimOutcome::kOwnWindow;
  if (ToolkitEventType(eventCode) > QEvent::MaxUser) return ClaimOutcome::kOwnWindow;
  const std::optional<std::string> folder = folder_ ? folder_() : std::nullopt;
  if (!folder) return ClaimOutcome::kOwnWindow;
  const std::vector<std::string> arguments = ArgumentsForHandOff(state_.arguments);
  const InstancePaths paths = InstancePathsFor(*folder, name);
  // A first argument the primary could not open as given stays here.
  Claim claim = CanHandOff(arguments) ? ClaimInstanceRole(paths, HandOffText(arguments))
                                      : TakeInstanceRole(paths);
  if (claim.outcome != ClaimOutcome::kPrimary) return claim.outcome;
  role_ = std::move(claim.role);
  eventType_ = ToolkitEventType(eventCode);
  watcher_.addPath(QString::fromStdString(paths.handOff));
  timer_.start();
  // A hand-off may already wait: one written for a primary that has since ended.
  retry_.start();
  return ClaimOutcome::kPrimary;
}

void Instances::CheckHandOff() {
  if (!role_) return;
  TakeHandOff();
  role_->Heartbeat();
  // The file went and came back: the watch went with it.
  if (watcher_.files().isEmpty()) watcher_.addPath(QString::fromStdString(role_->Paths().handOff));
}

void Instances::TakeHandOff() {
  if (!role_) return;
  HandOffCheck check = role_->TakePending();
  if (check.busy) {
    retry_.start();
    return;
  }
  if (!check.pending) return;
  pending_.push_back(std::move(*check.pending));
  PostHandOffEvent();
}

void Instances::PostHandOffEvent() {
  QCoreApplication::postEvent(&window_, new QEvent(QEvent::Type(eventType_)));
}

std::string Instances::PendingHandOffText() {
  if (pending_.empty()) return {};
  std::string text = std::move(pending_.front());
  pending_.pop_front();
  return text;
}

bool Instances::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || eventType_ == 0 || event->type() != QEvent::Type(eventType_)) {
    return false;
  }
  OpenHandedFile();
  return true;
}

void Instances::OpenHandedFile() {
  if (pending_.empty()) return;
  if (QApplication::activeModalWidget() != nullptr) {
    QTimer::singleShot(kModalRetryMs, this, [this] { PostHandOffEvent(); });
    return;
  }
  // The parameters read as a start reads its command line. A text that names no file (no
  // parameter, only switches) or a file that is not there shows nothing; a file that is there
  // but does not open gets the answer an Open would give.
  const std::string path = ParseCommandLine(HandedParameters(PendingHandOffText())).startFile;
  if (path.empty() || opening_.OpenImageFile(path)) return;
  if (IsExistingFile(path)) opening_.ShowOpenError(path);
}

bool Instances::ReleaseInstance() {
  if (!role_) return false;
  timer_.stop();
  retry_.stop();
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  ReleasePrimaryRole(std::move(*role_));
  role_.reset();
  return true;
}

void Instances::ToggleSingleInstance() {
  const bool wasOn = state_.settings.single_instance != 0;
  state_.settings.single_instance = wasOn ? 0 : 1;
  if (wasOn) {
    ReleaseInstance();
  } else if (ClaimInstance(kInstanceName, kHandOffEventCode, kHandOffTimerId) !=
             ClaimOutcome::kPrimary) {
    ShowMessage(MessageKind::Warning, "Vexlor", "Could not initialize Single Instance mode!",
                &window_);
    state_.settings.single_instance = 0;
  }
  if (saveSettings_) saveSettings_();
}

void Instances::ToggleSingleInstanceHotkeyCB() {
  ToggleSingleInstance();
  ShowMessage(MessageKind::Information, "Vexlor",
              state_.settings.single_instance != 0 ? "Single Instance Mode enabled."
                                                   : "Single Instance Mode disabled.",
              &window_);
}

void Instances::NewCB() {
  // The new viewer reads the settings as they are now.
  if (saveSettings_) saveSettings_();
  QStringList arguments{QStringLiteral("--child")};
  const std::string& path = state_.currentImage.Path;
  if (state_.currentImage.HasImage() && !path.empty()) arguments << QString::fromStdString(path);
  QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments, QDir::currentPath());
}

}  // namespace vexlor
