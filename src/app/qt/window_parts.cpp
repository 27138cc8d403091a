/*
 * Builds every part of the main window in member order, each given references to parts constructed
 * before it, then applies the colour settings once all of them exist. The window's starting
 * options come from the settings, with the saved placement restored against the current display
 * rectangles.
 */
#include "app/qt/window_parts.h"

#include "app/qt/app_parts.h"
#include "app/settings_options.h"
#include "windows/placement.h"
#include "windows/qt/display_rects.h"

namespace vexlor {

namespace {

MainWindowOptions WindowOptions(const AppSettings& settings) {
  MainWindowOptions options;
  options.view = ViewOptionsOf(settings);
  options.showStatusbar = settings.show_statusbar != 0;
  options.placement = RestoreWindowPlacement(settings, DisplayRects());
  return options;
}

}  // namespace

WindowParts::WindowParts(AppState& state, AppParts& app, MainWindowHost& host, WindowWiring wiring)
    : state(state),
      app(app),
      window(host, WindowOptions(state.settings)),
      animation(state.shown),
      views(state, window, animation),
      slides(
          state.settings, [this] { navigation.SlideshowStep(); }, std::move(wiring.idleStep)),
      menus(app.commands),
      fullscreen(state.settings, state.shown, window, views, app.commands, slides),
      opening(state, window, views, app.loader, wiring.prefetch, &app.neighbours, fullscreen),
      navigation(state, opening, slides, app.neighbours),
      colours(state.settings, window, fullscreen),
      clicks(state.settings, state.shown, window, app.commands, fullscreen),
      open(state, window, opening, app.dialogs),
      rotation(state.shown, views, slides),
      saving(state, window, views, app.dialogs),
      clipboard(state, window, views, opening, app.loader),
      reload(state.shown, state.settings.enable_modified_check != 0, window, views, opening,
             clipboard),
      renaming(state, window, views, app.dialogs, saving),
      deleting(state, window, views, opening),
      fileManager(state.shown, window),
      openWith(state, window, app.commands, app.dialogs),
      instances(state, window, opening, std::move(wiring.instanceFolder),
                std::move(wiring.saveSettings)) {
  // This runs only once every part exists.
  colours.Apply();
}

}  // namespace vexlor
