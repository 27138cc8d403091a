#include "app/qt/process_entry.h"

#include <QApplication>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/qt/after_first_paint.h"
#include "app/qt/application.h"
#include "app/qt/event_loop.h"
#include "app/qt/first_paint_warm_up.h"
#include "app/qt/instances.h"
#include "app/qt/loader_environment.h"
#include "app/qt/quit_signals.h"
#include "app/qt/settings_hooks.h"
#include "app/qt/start_and_exit.h"
#include "app/qt/window_parts.h"
#include "app/start_file_prefetch.h"
#include "external/instance_role.h"
#include "files/paths.h"
#include "menu/builtin_menu_loading.h"
#include "platform/display_session.h"
#include "platform/font_config_loading.h"
#include "platform/large_blocks.h"
#include "platform/private_temp_folder.h"
#include "platform/qt/font_database_loading.h"
#include "platform/start_trace.h"
#include "text/version.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"
#include "windows/qt/program_icon.h"

namespace vexlor {

namespace {

// Whether this start will likely hand its command line to a running primary.
bool LikelyHandsOver(const AppState& state, const CommandLine& line) {
  if (line.childInstance || state.settings.single_instance == 0) return false;
  const std::optional<std::string> folder = PrivateTempFolder();
  return folder && PrimaryLooksAlive(InstancePathsFor(*folder, kInstanceName));
}

// The start file is decoded while the toolkit starts, unless a running primary is likely to show
// it instead. A start that hands its command line over after all drops the result (after
// waiting for the worker at exit).
void StartPrefetch(StartFilePrefetch& prefetch, const AppState& state,
                   const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  if (line.startFile.empty() || LikelyHandsOver(state, line)) return;
  // The prefetch replaces the displays with those the toolkit publishes once it has started.
  prefetch.Start(NormalizePath(MakeAbsolutePath(line.startFile, "")),
                 LoaderEnvironmentFor(state.settings));
}

// The help or the version when the command line asks for one of them (the help wins).
std::optional<std::string> PrintOnlyText(const CommandLine& line) {
  if (line.help) return CommandLineHelp();
  if (line.version) return std::string(kNameAndVersion) + "\n";
  return std::nullopt;
}

int Run(int argc, char** argv) {
  MapLargeBlocksApart();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Printing the help or the version needs no display, no settings and no window.
  if (const std::optional<std::string> text = PrintOnlyText(ParseCommandLine(args))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  // The fonts' configuration loads beside the settings, the start file's decode and the toolkit.
  FontConfigLoading fonts;
  AppState state;
  RegisterBuiltInNames(state.registry);

  ApplicationHooks hooks = MakeSettingsHooks(ReadSettingsEnvironment());
  hooks.loadSettings(state);
  // The menu definition is parsed beside the toolkit's start-up.
  BuiltInMenuLoading menus(state.registry);

  StartFilePrefetch prefetch;
  StartPrefetch(prefetch, state, args);

  // The toolkit sees only the program name and the platform we choose: every argument is ours,
  // even one that looks like a toolkit option.
  std::string platformSwitch = "-platform";
  std::string platform = ChooseToolkitPlatform(ReadDisplaySession());
  std::vector<char*> toolkitArgs{argv[0]};
  if (!platform.empty()) {
    toolkitArgs.push_back(platformSwitch.data());
    toolkitArgs.push_back(platform.data());
  }
  toolkitArgs.push_back(nullptr);
  int toolkitArgc = int(toolkitArgs.size()) - 1;
  TraceStartPoint("toolkit begins");
  QApplication toolkit(toolkitArgc, toolkitArgs.data());
  TraceStartPoint("toolkit made");
  fonts.Wait();
  const FontDatabaseLoading fontList;
  StartAccessibility();
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  QApplication::setQuitOnLastWindowClosed(false);
  prefetch.PublishDisplays(DisplaySizes(), OutputColourProfile(), FirstViewArea(state.settings));

  Application application(state, std::move(hooks));
  application.UsePrefetch(&prefetch);
  application.UseMenuLoading(&menus);
  if (!application.CreateMainWindow()) return 0;
  MainWindow& window = application.Parts().window->window;
  // Decoding the icon's six sizes takes a few milliseconds that the first picture need not wait
  // for; the window takes the icon up when it comes.
  RunAfterFirstPaint(window, [] { QApplication::setWindowIcon(ProgramIcon()); });
  // Whichever is ready first overlaps the other: a start file still decoding overlaps the
  // window's warm-up; one already decoded is opened first and its first frame resampled while
  // the window warms up, so that the first paint only draws it.
  const bool decoded = prefetch.Finished();
  if (prefetch.Started() && !decoded) WarmUpFirstPaint(window);
  const auto warmUpBesideFirstFrame = [&window, decoded] {
    if (!decoded) return;
    ImageCanvas& canvas = *window.View().Canvas();
    canvas.RenderAhead();
    WarmUpFirstPaint(window);
    canvas.SettleRendering();
    TraceStartPoint("first frame made");
  };
  // A session that ends (or a plain `kill`) runs the exit sequence like any other quit.
  const QuitSignals quitSignals([&state] { RequestQuit(state); });
  if (ContinueStartUp(application, args, warmUpBesideFirstFrame)) RunEventLoop(application);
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
