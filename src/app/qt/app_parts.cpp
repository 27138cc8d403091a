#include "app/qt/app_parts.h"

#include "app/qt/loader_environment.h"
#include "app/qt/window_parts.h"

namespace vexlor {

AppParts::AppParts(AppState& state, CommandHost::HandlerRunner runHandler,
                   CommandHost::CommandObserver afterHandlers)
    : loader(LoaderEnvironmentFor(state.settings), state.tempFiles),
      neighbours(state, loader),
      commands(std::move(runHandler), std::move(afterHandlers)),
      about(std::make_unique<AboutBox>(state.settings)) {}

AppParts::~AppParts() {
  // The worker may still be decoding a neighbour with the loader.
  neighbours.Stop();
  window.reset();
}

}  // namespace vexlor
