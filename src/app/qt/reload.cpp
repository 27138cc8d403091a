/*
 * Shows the current image again: from its file when it has a path, otherwise from the clipboard.
 * When the change watch is on, a one-second timer compares the file's modification time with the
 * date in the shown record. It then pauses and re-reads the file's identity, so a file still being
 * written waits for a later tick. failed_ keeps the identity of a file whose quiet reload failed,
 * so it is tried again only after it changes.
 */
#include "app/qt/reload.h"

#include <QThread>

#include "app/qt/clipboard_commands.h"
#include "app/qt/image_opening.h"
#include "app/qt/view_refresh.h"
#include "imaging/loading.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"

namespace vexlor {

Reload::Reload(ShownImage& shown, bool watchChanges, MainWindow& window, ViewRefresh& views,
               ImageOpening& opening, ClipboardCommands& clipboard)
    : shown_(shown),
      window_(window),
      views_(views),
      opening_(opening),
      clipboard_(clipboard),
      pause_([](std::chrono::milliseconds time) { QThread::msleep(std::uint64_t(time.count())); }) {
  // Without the watch the timer is never started, and WatchTick runs only when called directly.
  if (watchChanges) {
    watchTimer_.setInterval(kWatchIntervalMs);
    QObject::connect(&watchTimer_, &QTimer::timeout, [this] { WatchTick(); });
    watchTimer_.start();
  }
}

bool Reload::ReloadCurrent(bool quiet) {
  const std::string path = shown_.Current().Path;
  if (!path.empty()) {
    if (opening_.OpenImageFile(path)) return true;
    if (!quiet) {
      ShowMessage(MessageKind::Warning, "Vexlor", "File could not be reloaded:\n" + path, &window_);
    }
    return false;
  }
  // Without a path, only a pasted image can come back, through the clipboard.
  if (!shown_.Current().HasImage()) return false;
  if (clipboard_.PasteFromClipboard(true)) return true;
  if (!quiet) {
    ShowMessage(MessageKind::Warning, "Vexlor", "Image could not be reloaded from clipboard.",
                &window_);
  }
  return false;
}

void Reload::WatchTick() {
  const std::string path = shown_.Current().Path;
  if (path.empty()) return;
  const std::optional<FileIdentity> before = ReadFileIdentity(path);
  if (!before) return;
  const std::int64_t time = FileDateLocal(*before);
  // A time of zero or less is treated as unreadable and skipped.
  if (time <= 0) return;
  const bool changed = time != shown_.Current().FileDate;
  // A retry needs a failed reload and a file that now differs from the one that failed.
  const bool retry = failed_ && *failed_ != *before;
  if (!changed && !retry) return;

  pause_(kSettlePause);
  const std::optional<FileIdentity> after = ReadFileIdentity(path);
  // A size or time that moved during the pause means the writer is still busy.
  if (!after || *after != *before) return;
  // A file that does not open is not tried again until it changes again.
  views_.Apply(shown_.FileDateChanged(FileDateLocal(*after)));
  if (ReloadCurrent(true)) {
    failed_.reset();
  } else {
    failed_ = after;
  }
}

}  // namespace vexlor
