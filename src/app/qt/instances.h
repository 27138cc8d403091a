#pragma once
// Single-instance mode and new windows: the first viewer started becomes the primary instance,
// and a later start hands its command line to it and ends; New Window starts an independent
// viewer. The primary notices a hand-off as soon as the file changes, and checks it on a timer
// as well.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/qt/app_state.h"
#include "external/instance_role.h"

namespace vexlor {

class ImageOpening;
class MainWindow;

constexpr std::string_view kInstanceName = "Vexlor";
// The custom event number that announces a handed-over file, and the primary's timer.
constexpr int kHandOffEventCode = 0x10000;
constexpr int kHandOffTimerId = 10;
constexpr int kHandOffCheckMs = 2000;

// Where the hand-off file lives (the private per-user temporary folder); none when there is no
// safe folder.
using InstanceFolder = std::function<std::optional<std::string>()>;

class Instances final : public QObject {
 public:
  Instances(AppState& state, MainWindow& window, ImageOpening& opening, InstanceFolder folder,
            std::function<void()> saveSettings);
  ~Instances() override;

  // kPrimary: this process is the primary now. kHandedOver: its command line went to the
  // running primary. kOwnWindow: neither could be done, so this process shows its own window.
  ClaimOutcome ClaimInstance(std::string_view name, int eventCode, int timerId);
  // Reads a pending hand-off and announces it to the window, and refreshes the heartbeat.
  void CheckHandOff();
  // The oldest hand-off not yet opened (without the file's first character); "" when none.
  std::string PendingHandOffText();
  // False when this process was not the primary.
  bool ReleaseInstance();
  void ToggleSingleInstance();
  void ToggleSingleInstanceHotkeyCB();
  void NewCB();

  bool IsPrimary() const { return role_.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeHandOff();
  void OpenHandedFile();
  void PostHandOffEvent();

  AppState& state_;
  MainWindow& window_;
  ImageOpening& opening_;
  InstanceFolder folder_;
  std::function<void()> saveSettings_;
  std::optional<PrimaryRole> role_;
  int eventType_ = 0;
  QTimer timer_;
  // Another process had the file: look again at once rather than at the next timer tick.
  QTimer retry_;
  QFileSystemWatcher watcher_;
  // Read but not yet opened, oldest first: each hand-off is opened, also when several arrive
  // before the loop gets to them.
  std::deque<std::string> pending_;
};

}  // namespace vexlor
