#pragma once
// The viewer application: makes the parts of the program (app_parts.h, window_parts.h) and
// runs the handlers of fired commands on them. Each topic (opening files, navigation, clicks in
// the windows, rotation, Open, Save, the clipboard, reload, rename, delete, the file manager,
// Open With, animation, fullscreen, colours, the slideshow, the About box, single instance and
// new windows) is a part of its own, with the handlers it owns listed in handler_table.cpp;
// start-up and exit are in start_and_exit.h.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/qt/app_parts.h"
#include "app/qt/app_state.h"
#include "commands/command_ids.h"
#include "settings/settings_writer.h"
#include "windows/qt/main_window.h"

namespace vexlor {

class StartFilePrefetch;
class BuiltInMenuLoading;

// The steps of start-up and exit that other parts of the program fill in.
struct ApplicationHooks {
  // Where the settings live, and reading them into state.settings.
  std::function<void(AppState&)> loadSettings;
  // Writing the settings at exit, with the lines of the "Shortcuts" group.
  std::function<void(AppState&, std::span<const SettingLine> shortcuts)> saveSettings;
  // Opening the settings file in its editor after the exit (only when asked for).
  std::function<void(AppState&)> editSettingsFile;
};

class Application final : public MainWindowHost {
 public:
  Application(AppState& state, ApplicationHooks hooks);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start file may already be decoding; its result is used when it is still valid.
  void UsePrefetch(StartFilePrefetch* prefetch) { prefetch_ = prefetch; }
  // The built-in menu definition may already be parsing; it is taken when the window is made.
  void UseMenuLoading(BuiltInMenuLoading* loading) { menuLoading_ = loading; }
  // Where the single-instance hand-off file lives (the private temporary folder by default).
  void UseInstanceFolder(std::string folder) { instanceFolder_ = std::move(folder); }

  // The menu definition with the user's shortcuts, the window, its menu and the popups. False
  // when the menu definition cannot be loaded (start-up then ends at once).
  bool CreateMainWindow();
  // The window goes, with every part that works on it.
  void DestroyMainWindow();
  // Runs when the event queue has run empty.
  void IdleStep();

  AppState& State() { return state_; }
  const ApplicationHooks& Hooks() const { return hooks_; }
  // Every part, the window's among them while the main window exists.
  AppParts& Parts() { return parts_; }
  // Writes the settings file now, with the shortcuts.
  void SaveSettings();

  // MainWindowHost
  void OnCloseRequested() override;
  void OnFilesDropped(const std::vector<std::string>& paths) override;
  void OnTitleMessageEnded() override;

 private:
  void RunHandler(HandlerId handler, CommandId command);
  // The event loop's handling of a fired command, after its bound handlers have run.
  void OnCommandFired(QWidget* window, CommandId command);

  AppState& state_;
  ApplicationHooks hooks_;
  StartFilePrefetch* prefetch_ = nullptr;
  BuiltInMenuLoading* menuLoading_ = nullptr;
  std::optional<std::string> instanceFolder_;
  AppParts parts_;
};

}  // namespace vexlor
