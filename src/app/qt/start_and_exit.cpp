#include "app/qt/start_and_exit.h"

#include "app/command_line.h"
#include "app/qt/animation_playback.h"
#include "app/qt/application.h"
#include "app/qt/clipboard_commands.h"
#include "app/qt/command_host.h"
#include "app/qt/event_loop.h"
#include "app/qt/fullscreen.h"
#include "app/qt/image_opening.h"
#include "app/qt/instances.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/view_refresh.h"
#include "files/paths.h"
#include "platform/start_trace.h"
#include "view/qt/image_view.h"

namespace vexlor {

bool ContinueStartUp(Application& app, const std::vector<std::string>& args) {
  AppState& state = app.State();
  const CommandLine line = ParseCommandLine(args);
  state.childInstance = line.childInstance;
  state.pasteAtStart = line.pasteAtStart;
  state.startFile = line.startFile;
  state.arguments = args;

  if (!state.childInstance && state.settings.single_instance != 0 &&
      app.Instance().ClaimInstance(kInstanceName, kHandOffEventCode, kHandOffTimerId) ==
          ClaimOutcome::kHandedOver) {
    app.Opening().DropPrefetch();
    return false;
  }

  if (!state.startFile.empty()) {
    const std::string path = NormalizePath(MakeAbsolutePath(state.startFile, ""));
    if (!app.Opening().OpenImageFile(path)) {
      app.Opening().ShowOpenError(path);
      RequestQuit(state);
    }
  }
  app.Opening().DropPrefetch();
  // The text on the clipboard is not taken as a path here.
  if (state.pasteAtStart && !state.shown.Current().HasImage()) {
    app.Clipboard().PasteFromClipboard(false);
  }

  if (!state.quitRequested) {
    MainWindow& window = *app.Window();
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
  if (MainWindow* window = app.Window()) {
    if (state.fullscreenActive) app.FullscreenMode().Leave();
    window->hide();
    window->View().Reset();
    window->Bar().Destroy();
    app.Views().ForgetWindowView();
  }
  if (app.Window()) app.Animation().Stop();
  app.Neighbours().Stop();
  // Nothing shows the image any more: the changes reach no view.
  static_cast<void>(state.shown.Forget());
  state.tempFiles.DeleteAll();
  state.tempFiles = TempFileSet();
  if (MainWindow* window = app.Window()) window->StorePlacement(state.settings);
  app.SaveSettings();
  if (app.Window()) app.Instance().ReleaseInstance();
  const ApplicationHooks& hooks = app.Hooks();
  if (state.editSettingsOnExit && hooks.editSettingsFile) hooks.editSettingsFile(state);
  app.Commands().ReleaseMenus();
  app.DestroyMainWindow();
}

}  // namespace vexlor
