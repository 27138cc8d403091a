/*
 * Owns the AppState reference, the hooks and the AppParts, and routes fired commands to handler
 * functions that run on the window's parts. CreateMainWindow loads the menu definition, builds the
 * WindowParts with callbacks into this object, and then builds the menus. IdleStep drives pending
 * navigation, the slideshow check and neighbour prefetching each time the event queue runs empty.
 */
#include "app/qt/application.h"

#include "app/qt/handler_table.h"
#include "app/qt/window_parts.h"
#include "menu/builtin_menu_loading.h"
#include "platform/private_temp_folder.h"
#include "platform/start_trace.h"
#include "windows/qt/message_box.h"

namespace vexlor {

// parts_ is declared last, so state_ and hooks_ are already set when its constructor receives the
// lambdas that call back into this object.
Application::Application(AppState& state, ApplicationHooks hooks)
    : state_(state),
      hooks_(std::move(hooks)),
      parts_(
          state, [this](HandlerId handler, CommandId command) { RunHandler(handler, command); },
          [this](QWidget* window, CommandId command) { OnCommandFired(window, command); }) {}

Application::~Application() = default;

bool Application::CreateMainWindow() {
  TraceStartPoint("main window begins");
  // A definition already parsed in the background is taken; without one, the built-in definition
  // is parsed here.
  MenuLoadResult builtIn = menuLoading_ != nullptr ? menuLoading_->Take()
                                                   : LoadBuiltInMenuDefinition(state_.registry);
  if (!parts_.commands.LoadDefinition(std::move(builtIn), state_.settingsLocation)) {
    ShowMessage(MessageKind::Error, "Vexlor - Error", "Could not load MenuManager!");
    return false;
  }
  TraceStartPoint("menu definition loaded");
  // The instance folder is looked up each time it is asked for; without a folder set by
  // UseInstanceFolder it is the private temporary folder.
  WindowWiring wiring{
      .prefetch = prefetch_,
      .instanceFolder = [this] { return instanceFolder_ ? instanceFolder_ : PrivateTempFolder(); },
      .idleStep = [this] { IdleStep(); },
      .saveSettings = [this] { SaveSettings(); },
  };
  parts_.window = std::make_unique<WindowParts>(state_, parts_, *this, std::move(wiring));
  TraceStartPoint("main window made");
  // A failure here only warns: the window is kept and start-up goes on.
  if (!parts_.commands.BuildMenus(parts_.window->window)) {
    ShowMessage(MessageKind::Warning, "Vexlor", "Could not build Main Menu!");
  }
  TraceStartPoint("menus built");
  return true;
}

void Application::DestroyMainWindow() { parts_.window.reset(); }

void Application::IdleStep() {
  WindowParts* window = parts_.window.get();
  // Recorded so that a step which opens a new file can be noticed below.
  const std::string shownBefore = state_.shown.Current().Path;
  // A pending navigation step is taken instead of the slideshow check, not as well.
  if (state_.navigation.pending != NavigationKind::None) {
    if (window) window->navigation.OnIdle();
  } else if (window) {
    window->slides.IdleCheck(window->fullscreen.Active());
  }
  // The queue ran empty, so the image shown has been painted; one the slideshow has just
  // opened is painted first, and its neighbours asked for at the next idle pass.
  if (window && state_.shown.Current().Path == shownBefore) parts_.neighbours.OnIdle();
}

void Application::SaveSettings() {
  if (hooks_.saveSettings) hooks_.saveSettings(state_, parts_.commands.ShortcutLines());
}

// Before the main window exists, or after it has gone, a fired command does nothing.
void Application::RunHandler(HandlerId handler, CommandId command) {
  const HandlerFunction run = FindHandlerFunction(handler);
  if (run && parts_.window) run(*parts_.window, command);
}

void Application::OnCommandFired(QWidget*, CommandId command) {
  // The About item has no bound handler: this is its only path.
  if (command == CMD_About) RunHandler(HandlerId::AboutCB, command);
}

// The close request runs CloseWinCB with no command behind it.
void Application::OnCloseRequested() { RunHandler(HandlerId::CloseWinCB, CMD_NoOp); }

void Application::OnFilesDropped(const std::vector<std::string>& paths) {
  // A drop is only delivered by an existing main window, so parts_.window is used without a check.
  // The callback lets the opening part run the Open command.
  parts_.window->opening.OpenDropped(paths, [this] { parts_.commands.Run(HandlerId::OpenCB); });
}

void Application::OnTitleMessageEnded() { parts_.window->views.UpdateTitle(); }

}  // namespace vexlor
