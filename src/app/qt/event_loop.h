#pragma once
// The event loop: it runs until a quit is asked for, with an idle step each time the event
// queue has run empty.

#include <functional>

#include "app/qt/app_state.h"

namespace vexlor {

// Runs the toolkit's loop until RequestQuit. The end of the desktop session asks for a quit.
void RunEventLoop(AppState& state, const std::function<void()>& idleStep);

// Every running event loop ends once the current event has been handled; never undone.
void RequestQuit(AppState& state);

// Quits; the settings file opens in its editor after the exit sequence.
void QuitAndEditSettings(AppState& state);

}  // namespace vexlor
