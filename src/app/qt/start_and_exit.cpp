/*
 * Runs the start-up steps that follow the main window's creation, the event loop, and the
 * shutdown. ContinueStartUp copies the parsed command line into the state, may hand the start over
 * to a running instance, opens the start file or pastes, and shows the window unless a quit was
 * requested. ExitSequence leaves fullscreen and takes the window's parts down, frees the shown
 * image and temporary files, stores placement and settings, and releases the instance role and
 * menus before the window is destroyed.
 */
#include "app/qt/start_and_exit.h"

#include "app/command_line.h"
#include "app/qt/application.h"
#include "app/qt/event_loop.h"
#include "app/qt/window_parts.h"
#include "files/paths.h"
#include "platform/start_trace.h"
#include "view/qt/image_view.h"

namespace vexlor {

bool ContinueStartUp(Application& app, const std::vector<std::string>& args,
                     const std::function<void()>& beforeShow) {
  AppState& state = app.State();
  WindowParts& parts = *app.Parts().window;
  const CommandLine line = ParseCommandLine(args);
  state.childInstance = line.childInstance;
  state.pasteAtStart = line.pasteAtStart;
  state.startFile = line.startFile;
  state.arguments = args;

  // A child instance never claims the primary role. When another instance takes the hand-off, the
  // prefetched decode is dropped and false sends the caller straight to the exit sequence.
  if (!state.childInstance && state.settings.single_instance != 0 &&
      parts.instances.ClaimInstance(kInstanceName, kHandOffEventCode, kHandOffTimerId) ==
          ClaimOutcome::kHandedOver) {
    parts.opening.DropPrefetch();
    return false;
  }

  if (!state.startFile.empty()) {
    const std::string path = NormalizePath(MakeAbsolutePath(state.startFile, ""));
    if (!parts.opening.OpenImageFile(path)) {
      parts.opening.ShowOpenError(path);
      RequestQuit(state);
    }
  }
  // This runs whether or not a start file was given, and whether or not it opened.
  parts.opening.DropPrefetch();
  // The text on the clipboard is not taken as a path here.
  if (state.pasteAtStart && !state.shown.Current().HasImage()) {
    parts.clipboard.PasteFromClipboard(false);
  }

  // A start file that failed to open set a quit request above, so the window is not shown then,
  // yet true is still returned.
  if (!state.quitRequested) {
    MainWindow& window = parts.window;
    if (beforeShow) beforeShow();
    window.KeepOnScreen();
    window.show();
    window.activateWindow();
    state.mainWindowShown = true;
    TraceStartPoint("window shown");
  }
  return true;
}

void RunEventLoop(Application& app) {
  RunEventLoop(app.State(), [&app] { app.IdleStep(); });
}

void ExitSequence(Application& app) {
  AppState& state = app.State();
  AppParts& parts = app.Parts();
  if (WindowParts* shown = parts.window.get()) {
    if (shown->fullscreen.Active()) shown->fullscreen.Leave();
    shown->window.hide();
    shown->window.View().Reset();
    shown->window.Bar().Destroy();
    shown->views.ForgetWindowView();
    shown->animation.Stop();
  }
  parts.neighbours.Stop();
  // Nothing shows the image any more: the changes reach no view.
  static_cast<void>(state.shown.Forget());
  state.tempFiles.DeleteAll();
  state.tempFiles = TempFileSet();
  // The placement is stored after fullscreen has been left, and before SaveSettings writes the
  // settings.
  if (parts.window) parts.window->window.StorePlacement(state.settings);
  app.SaveSettings();
  if (parts.window) parts.window->instances.ReleaseInstance();
  const ApplicationHooks& hooks = app.Hooks();
  if (state.editSettingsOnExit && hooks.editSettingsFile) hooks.editSettingsFile(state);
  parts.commands.ReleaseMenus();
  app.DestroyMainWindow();
}

}  // namespace vexlor
