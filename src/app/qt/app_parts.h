#pragma once
// The parts of the viewer that live for the whole run, built in the order they are listed;
// the parts that live with the main window come last, so they go first.

#include <memory>

#include "app/qt/about_box.h"
#include "app/qt/app_state.h"
#include "app/qt/command_host.h"
#include "app/qt/neighbour_prefetching.h"
#include "imaging/loading.h"
#include "windows/qt/file_dialog.h"

namespace vexlor {

struct WindowParts;

struct AppParts {
  AppParts(AppState& state, CommandHost::HandlerRunner runHandler,
           CommandHost::CommandObserver afterHandlers);
  ~AppParts();
  AppParts(const AppParts&) = delete;
  AppParts& operator=(const AppParts&) = delete;

  ImageLoader loader;
  // The neighbours of the shown file, decoded on a worker while the user looks.
  NeighbourPrefetching neighbours;
  CommandHost commands;
  // With what its update check learnt. Tests give a box whose update check asks a local server.
  std::unique_ptr<AboutBox> about;
  // The Open and Save dialogs, with their memory for the run.
  FileDialogs dialogs;
  // Exists while the main window does.
  std::unique_ptr<WindowParts> window;
};

}  // namespace vexlor
