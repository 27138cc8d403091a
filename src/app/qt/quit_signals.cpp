/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call on the event loop. The handler only writes one byte
 * to a non-blocking pipe. A socket notifier on the read end wakes the loop, and Drain empties the
 * pipe and runs the callback once. The pipe ends are globals because a handler cannot reach the
 * instance.
 */
#include "app/qt/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace vexlor {

namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGHUP, SIGINT};

// The write end is all the handler touches: one byte per signal, never blocking.
volatile std::sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;

extern "C" void OnQuitSignal(int) {
  // write can change errno, and the interrupted code may be about to read it.
  const int savedErrno = errno;
  const char byte = 1;
  if (gWriteEnd >= 0) {
    // A full pipe already holds a pending wake-up.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
  }
  errno = savedErrno;
}

void SetHandlers(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : kQuitSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  // A second instance while one lives takes nothing over; its Active() is false.
  if (gReadEnd >= 0) return;
  int ends[2];
  // Non-blocking keeps the handler from ever blocking and lets Drain stop at an empty pipe;
  // close-on-exec keeps started programs from inheriting the ends.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gReadEnd = ends[0];
  gWriteEnd = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(gReadEnd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Drain(); });
  SetHandlers(OnQuitSignal);
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  // Default handlers come back before the pipe closes, and the write end is set to -1 first, so a
  // late signal never writes to a closed descriptor.
  SetHandlers(SIG_DFL);
  notifier_.reset();
  const int writeEnd = gWriteEnd;
  gWriteEnd = -1;
  ::close(writeEnd);
  ::close(gReadEnd);
  gReadEnd = -1;
}

void QuitSignals::Drain() {
  char bytes[64];
  // Several queued bytes are read in one go, so a burst of signals gives one callback.
  while (::read(gReadEnd, bytes, sizeof bytes) > 0) {
  }
  if (onSignal_) onSignal_();
}

}  // namespace vexlor
