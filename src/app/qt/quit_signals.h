#pragma once
// The end of the user's session on Linux: SIGTERM, SIGHUP and SIGINT are turned into a call on
// the event-loop thread, so that the process leaves through its normal exit sequence (and
// saves its settings) instead of dying on the spot.

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace vexlor {

class QuitSignals {
 public:
  // `onSignal` runs on the event loop once per batch of signals. One instance at a time; while
  // it lives the signals no longer end the process by themselves.
  explicit QuitSignals(std::function<void()> onSignal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the signals could not be taken over (they then keep their default action).
  bool Active() const { return notifier_ != nullptr; }

 private:
  void Drain();

  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vexlor
