#pragma once
// The main window and every part that works on it, each built from the parts listed before
// it. Destroying the struct destroys them in reverse, the window last.

#include <functional>

#include "app/qt/animation_playback.h"
#include "app/qt/app_state.h"
#include "app/qt/clipboard_commands.h"
#include "app/qt/colours.h"
#include "app/qt/command_host.h"
#include "app/qt/deleting.h"
#include "app/qt/file_manager_commands.h"
#include "app/qt/fullscreen.h"
#include "app/qt/image_opening.h"
#include "app/qt/instances.h"
#include "app/qt/navigation.h"
#include "app/qt/open_command.h"
#include "app/qt/open_with.h"
#include "app/qt/reload.h"
#include "app/qt/renaming.h"
#include "app/qt/rotation.h"
#include "app/qt/saving.h"
#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"
#include "app/qt/window_clicks.h"
#include "windows/qt/main_window.h"

namespace vexlor {

struct AppParts;
class StartFilePrefetch;

// What the window's parts take from the application that makes them.
struct WindowWiring {
  // The start file may already be decoding; null when it is not.
  StartFilePrefetch* prefetch = nullptr;
  // Where the single-instance hand-off file lives.
  InstanceFolder instanceFolder;
  // The event loop's idle step, which the slideshow's timer runs.
  std::function<void()> idleStep;
  // Writes the settings file now, with the shortcuts.
  std::function<void()> saveSettings;
};

// The menus built for the window are destroyed before it, once fullscreen (whose windows carry
// menus of their own) has ended.
class WindowMenus {
 public:
  explicit WindowMenus(CommandHost& commands) : commands_(commands) {}
  ~WindowMenus() { commands_.DestroyMenus(); }
  WindowMenus(const WindowMenus&) = delete;
  WindowMenus& operator=(const WindowMenus&) = delete;

 private:
  CommandHost& commands_;
};

struct WindowParts {
  WindowParts(AppState& state, AppParts& app, MainWindowHost& host, WindowWiring wiring);
  WindowParts(const WindowParts&) = delete;
  WindowParts& operator=(const WindowParts&) = delete;

  AppState& state;
  AppParts& app;
  MainWindow window;
  AnimationPlayback animation;
  ViewRefresh views;
  SlideshowPlayback slides;
  WindowMenus menus;
  Fullscreen fullscreen;
  ImageOpening opening;
  Navigation navigation;
  Colours colours;
  WindowClicks clicks;
  OpenCommand open;
  Rotation rotation;
  Saving saving;
  ClipboardCommands clipboard;
  Reload reload;
  Renaming renaming;
  Deleting deleting;
  FileManagerCommands fileManager;
  OpenWith openWith;
  Instances instances;
};

}  // namespace vexlor
