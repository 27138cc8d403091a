#include "app/qt/process_entry.h"

#include <QApplication>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/qt/after_first_paint.h"
#include "app/qt/application.h"
#include "app/qt/event_loop.h"
#include "app/qt/first_paint_warm_up.h"
#include "app/qt/loader_environment.h"
#include "app/qt/quit_signals.h"
#include "app/qt/settings_hooks.h"
#include "app/qt/start_and_exit.h"
#include "app/start_file_prefetch.h"
#include "files/paths.h"
#include "platform/start_trace.h"

namespace vexlor {

namespace {

// The start file is decoded while the toolkit starts. A start that hands its command line to a
// running instance instead drops the result (after waiting for the worker at exit).
void StartPrefetch(StartFilePrefetch& prefetch, const AppState& state,
                   const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  if (line.startFile.empty()) return;
  // The prefetch replaces the displays with those the toolkit publishes once it has started.
  prefetch.Start(NormalizePath(MakeAbsolutePath(line.startFile, "")),
                 LoaderEnvironmentFor(state.settings));
}

int Run(int argc, char** argv) {
  AppState state;
  RegisterBuiltInNames(state.registry);
  const std::vector<std::string> args(argv + 1, argv + argc);

  ApplicationHooks hooks = MakeSettingsHooks(ReadSettingsEnvironment());
  hooks.loadSettings(state);

  StartFilePrefetch prefetch;
  StartPrefetch(prefetch, state, args);

  // The toolkit sees only the program name: every argument is ours, even one that looks like
  // a toolkit option.
  static int toolkitArgc = 1;
  TraceStartPoint("toolkit begins");
  QApplication toolkit(toolkitArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  prefetch.PublishDisplays(DisplaySizes());

  Application application(state, std::move(hooks));
  application.UsePrefetch(&prefetch);
  if (!application.CreateMainWindow()) return 0;
  if (prefetch.Started()) {
    WarmUpFirstPaint(*application.Window());
    // A start image shrunk while decoding has its full-size copy made only now.
    RunAfterFirstPaint(*application.Window(),
                       [&state] { state.currentImage.FullImage.Start(); });
  }
  // A session that ends (or a plain `kill`) runs the exit sequence like any other quit.
  const QuitSignals quitSignals([&state] { RequestQuit(state); });
  ContinueStartUp(application, args);
  RunEventLoop(application);
  ExitSequence(application);
  return 0;
}

}  // namespace

int RunVexlor(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace vexlor
