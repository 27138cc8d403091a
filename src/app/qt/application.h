#pragma once
// The viewer application: the parts of the program that live for the whole run, wired
// together. Each topic (commands, what the views show, opening files, navigation, clicks in
// the windows, rotation, Open, Save, the clipboard, reload, rename, delete, the file manager,
// Open With, animation, fullscreen, colours, the slideshow, the About box, single instance and
// new windows) is a part of its own, with the handlers it owns listed in handler_table.cpp;
// start-up and exit are in start_and_exit.h.

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "app/qt/app_state.h"
#include "commands/command_ids.h"
#include "imaging/loading.h"
#include "settings/settings_writer.h"
#include "windows/qt/main_window.h"

namespace vexlor {

class AboutBox;
class AnimationPlayback;
class ClipboardCommands;
class Colours;
class SlideshowPlayback;
class CommandHost;
class FileDialogs;
class FileManagerCommands;
class Fullscreen;
class ImageOpening;
class Instances;
class NeighbourPrefetching;
class Navigation;
class OpenCommand;
class OpenWith;
class Rotation;
class Deleting;
class Reload;
class Renaming;
class Saving;
class StartFilePrefetch;
class ViewRefresh;
class WindowClicks;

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
  ImageLoader& Loader() { return loader_; }
  // The neighbours of the shown file, decoded on a worker while the user looks.
  NeighbourPrefetching& Neighbours() { return *neighbours_; }
  CommandHost& Commands() { return *commands_; }
  // The Open and Save dialogs, with their memory for the run.
  FileDialogs& Dialogs() { return *dialogs_; }
  // The parts below exist while the main window does.
  MainWindow* Window() const { return window_.get(); }
  ViewRefresh& Views() { return *views_; }
  ImageOpening& Opening() { return *opening_; }
  Navigation& Navigator() { return *navigation_; }
  WindowClicks& Clicks() { return *clicks_; }
  Fullscreen& FullscreenMode() { return *fullscreen_; }
  Colours& BackgroundColours() { return *colours_; }
  SlideshowPlayback& Slides() { return *slides_; }
  OpenCommand& Open() { return *open_; }
  Rotation& Rotator() { return *rotation_; }
  Saving& Saver() { return *saving_; }
  AnimationPlayback& Animation() { return *animation_; }
  ClipboardCommands& Clipboard() { return *clipboard_; }
  Reload& Reloader() { return *reload_; }
  Renaming& Renamer() { return *renaming_; }
  Deleting& Deleter() { return *deleting_; }
  // Lives for the whole run, with what its update check learnt.
  AboutBox& About() { return *about_; }
  // Tests give a box whose update check asks a local server.
  void SetAboutBox(std::unique_ptr<AboutBox> box);
  FileManagerCommands& FileManager() { return *fileManager_; }
  OpenWith& OpenWithPrograms() { return *openWith_; }
  Instances& Instance() { return *instances_; }
  // Writes the settings file now, with the shortcuts.
  void SaveSettings();

  // MainWindowHost
  void OnCloseRequested() override;
  void OnFilesDropped(const std::vector<std::string>& paths) override;
  void OnAnimationTick() override;
  void OnTitleMessageEnded() override;
  void OnWatchTick() override;

 private:
  void RunHandler(HandlerId handler, CommandId command);
  // The event loop's handling of a fired command, after its bound handlers have run.
  void OnCommandFired(QWidget* window, CommandId command);

  AppState& state_;
  ApplicationHooks hooks_;
  ImageLoader loader_;
  StartFilePrefetch* prefetch_ = nullptr;
  std::optional<std::string> instanceFolder_;
  std::unique_ptr<NeighbourPrefetching> neighbours_;
  std::unique_ptr<CommandHost> commands_;
  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<FileDialogs> dialogs_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<ViewRefresh> views_;
  std::unique_ptr<AnimationPlayback> animation_;
  std::unique_ptr<ImageOpening> opening_;
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<Fullscreen> fullscreen_;
  std::unique_ptr<Colours> colours_;
  std::unique_ptr<SlideshowPlayback> slides_;
  std::unique_ptr<WindowClicks> clicks_;
  std::unique_ptr<OpenCommand> open_;
  std::unique_ptr<Rotation> rotation_;
  std::unique_ptr<Saving> saving_;
  std::unique_ptr<ClipboardCommands> clipboard_;
  std::unique_ptr<Reload> reload_;
  std::unique_ptr<Renaming> renaming_;
  std::unique_ptr<Deleting> deleting_;
  std::unique_ptr<FileManagerCommands> fileManager_;
  std::unique_ptr<OpenWith> openWith_;
  std::unique_ptr<Instances> instances_;
};

}  // namespace vexlor
