/*
 * Runs QApplication::exec inside a loop guarded by the shared quit flag, so an exec that returns
 * while the flag is still false is entered again. RequestQuit sets the flag before it ends the
 * loop, so the guard sees it.
 */
#include "app/qt/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>

namespace vexlor {

void RunEventLoop(AppState& state, const std::function<void()>& idleStep) {
  QMetaObject::Connection idle;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    // aboutToBlock fires each time the dispatcher is about to wait for events, and this is where
    // the idle step runs.
    idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, idleStep);
  }
  const QMetaObject::Connection sessionEnd = QObject::connect(
      qApp, &QGuiApplication::commitDataRequest, qApp, [&state] { RequestQuit(state); });
  if (state.quitRequested) {
    // The loop's body runs once even when the quit came during start-up.
    QCoreApplication::processEvents();
  }
  while (!state.quitRequested) QApplication::exec();
  // Both connections are dropped, so neither the idle step nor the session handler runs once the
  // loop is over.
  QObject::disconnect(idle);
  QObject::disconnect(sessionEnd);
}

void RequestQuit(AppState& state) {
  state.quitRequested = true;
  QCoreApplication::exit(0);
}

void QuitAndEditSettings(AppState& state) {
  state.editSettingsOnExit = true;
  RequestQuit(state);
}

}  // namespace vexlor
