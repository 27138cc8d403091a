#pragma once
// The viewer application: start-up after the toolkit exists, the event loop with its idle
// step, the exit sequence, and the one routine that opens a file into the viewer.

#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/qt/app_state.h"
#include "imaging/loading.h"
#include "settings/settings_writer.h"
#include "windows/qt/main_window.h"

namespace vexlor {

class CommandDispatch;
class ImageView;
class MenuManager;
class StartFilePrefetch;
class WindowMouseEvents;

// The steps of start-up and exit that other parts of the program fill in.
struct ApplicationHooks {
  // Start-up steps 1 and 2: where the settings live, and reading them into state.settings.
  std::function<void(AppState&)> loadSettings;
  // Exit step 7: writing the settings, with the lines of the "Shortcuts" group.
  std::function<void(AppState&, std::span<const SettingLine> shortcuts)> saveSettings;
  // Exit step 9: open the settings file in its editor (only when asked for).
  std::function<void(AppState&)> editSettingsFile;
};

// The display sizes in device pixels, in the toolkit's order.
std::vector<DisplaySize> DisplaySizes();

// What the loader takes from the settings, with the displays of DisplaySizes and the private
// temporary folder.
LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings);

class Application final : public MainWindowHost {
 public:
  Application(AppState& state, ApplicationHooks hooks);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start file may already be decoding; its result is used when it is still valid.
  void UsePrefetch(StartFilePrefetch* prefetch) { prefetch_ = prefetch; }

  // Start-up step 3: the menu definition with the user's shortcuts, the window, its menu and
  // the popups. False when the menu definition cannot be loaded (start-up then ends at once).
  bool CreateMainWindow();
  // Start-up steps 4 to 8: the command line, the start file, showing the window.
  void ContinueStartUp(const std::vector<std::string>& args);
  // Runs the event loop until RequestQuit.
  void RunEventLoop();
  void ExitSequence();

  void RequestQuit();
  // Handlers of Part "quit": the window-close event, #CMD_Close and Edit Settings File.
  void CloseWinCB();
  void Close();
  void EditPrefs();
  // Runs when the event queue has run empty.
  void IdleStep();

  // The single way to show a file; shows no message itself.
  bool OpenImageFile(const std::string& path);
  // Makes the last loaded image the current image.
  void MakeImageCurrent();
  void ShowOpenError(const std::string& path);

  void RefreshWindowView();
  // Shows the current image in the fullscreen view (while fullscreen is active): a new image
  // at 100 % for drawings and icons, fitted to the display for everything else; a new
  // rotation of the same image keeps the zoom.
  void RefreshFullscreenView(ImageView& fullscreenView);
  // Entering fullscreen: the fullscreen view has shown nothing yet.
  void ForgetFullscreenView() { fullscreenViewForgotten_ = true; }
  void SuspendWindowRedraw(bool on);
  void UpdateTitle();
  void UpdateStatusBar();
  void ShowTitleMessage(const std::string& text);
  void ToggleStatusbar();
  // The fullscreen view while fullscreen is active, else the window view.
  ImageView& CurrentView();

  // Commands of the main window: each distinct handler bound to the number runs once;
  // handlers read the number through CurrentCommand().
  void BindCommand(CommandId command, HandlerId handler);
  void UnbindCommand(CommandId command);
  void FireCommand(CommandId command);
  CommandId CurrentCommand() const { return currentCommand_; }

  // The right-click menu: sets its entries' states and tells which popup fits the moment.
  int PrepareContextMenu();
  void ShowContextMenu();
  // Previous and Next through the folder, Back and Forward through the history: one per idle
  // pass of the event loop.
  void NavigateFolder(NavigationKind kind, int direction);
  void NavigateHistory(NavigationKind kind, int direction);
  // A left double click in a window, or on the container of an image view.
  void ToggleFullscreenByDoubleClick(QWidget* window);
  CommandDispatch& Dispatch() { return *dispatch_; }
  MenuManager& Menus() { return *menus_; }

  AppState& State() { return state_; }
  MainWindow* Window() const { return window_.get(); }
  ImageLoader& Loader() { return loader_; }

  // MainWindowHost
  void OnCloseRequested() override;
  void OnFilesDropped(const std::vector<std::string>& paths) override;
  void OnAnimationTick() override;
  void OnTitleMessageEnded() override;

 private:
  Image* LoadImageFile(const std::string& path);
  void BuildMainWindowMenus();
  void RunBoundHandler(HandlerId handler, CommandId command);
  void AfterCommand(QWidget* window, CommandId command);

  AppState& state_;
  ApplicationHooks hooks_;
  ImageLoader loader_;
  StartFilePrefetch* prefetch_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  // Which image the window view shows: the image (counted per MakeImageCurrent, since a new
  // image may reuse an old one's address) and the rotated variant.
  std::uint64_t imageGeneration_ = 0;
  std::uint64_t windowViewGeneration_ = 0;
  const Image* windowViewVariant_ = nullptr;
  std::uint64_t fullscreenViewGeneration_ = 0;
  const Image* fullscreenViewVariant_ = nullptr;
  bool fullscreenViewForgotten_ = true;
  std::unique_ptr<CommandDispatch> dispatch_;
  std::unique_ptr<MenuManager> menus_;
  std::unique_ptr<WindowMouseEvents> mouseEvents_;
  CommandId currentCommand_ = CMD_NoOp;
  QMetaObject::Connection idleConnection_;
};

}  // namespace vexlor
