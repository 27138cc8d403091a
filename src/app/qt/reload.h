#pragma once
// Reload: the current image shown again from its file, or from the clipboard for a pasted
// image; and the change watch, which reloads the shown file quietly once it was modified on
// disk and its writer is done with it.

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/shown_image.h"
#include "platform/file_io.h"

namespace vexlor {

class ClipboardCommands;
class ImageOpening;
class MainWindow;
class ViewRefresh;

class Reload {
 public:
  // Blocks the user-interface thread for the given time.
  using Pause = std::function<void(std::chrono::milliseconds)>;
  static constexpr std::chrono::milliseconds kSettlePause{100};
  static constexpr int kWatchIntervalMs = 1000;

  // With `watchChanges` (the settings' change watch), its timer ticks every second as long as
  // the part lives.
  Reload(ShownImage& shown, bool watchChanges, MainWindow& window, ViewRefresh& views,
         ImageOpening& opening, ClipboardCommands& clipboard);

  void ReloadCB() { ReloadCurrent(false); }
  // True when the image was shown again. Unless `quiet`, a failure shows a warning box; the
  // previous image stays shown.
  bool ReloadCurrent(bool quiet);
  // One tick of the change watch. A file whose size or modification time still changes across
  // the pause is being written: it is left for the next tick. A file that does not open is
  // tried again once it changes again.
  void WatchTick();

  void SetPause(Pause pause) { pause_ = std::move(pause); }
  bool WatchTimerRunning() const { return watchTimer_.isActive(); }

 private:
  ShownImage& shown_;
  MainWindow& window_;
  ViewRefresh& views_;
  ImageOpening& opening_;
  ClipboardCommands& clipboard_;
  Pause pause_;
  // The file as it was when a quiet reload of it failed.
  std::optional<FileIdentity> failed_;
  QTimer watchTimer_;
};

}  // namespace vexlor
