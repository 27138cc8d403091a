#include "app/qt/application.h"

#include "app/qt/about_box.h"
#include "app/qt/animation_playback.h"
#include "app/qt/clipboard_commands.h"
#include "app/qt/colours.h"
#include "app/qt/command_host.h"
#include "app/qt/deleting.h"
#include "app/qt/event_loop.h"
#include "app/qt/file_manager_commands.h"
#include "app/qt/fullscreen.h"
#include "app/qt/handler_table.h"
#include "app/qt/image_opening.h"
#include "app/qt/instances.h"
#include "app/qt/loader_environment.h"
#include "app/qt/navigation.h"
#include "app/qt/neighbour_prefetching.h"
#include "app/qt/open_command.h"
#include "app/qt/open_with.h"
#include "app/qt/reload.h"
#include "app/qt/renaming.h"
#include "app/qt/rotation.h"
#include "app/qt/saving.h"
#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"
#include "app/qt/window_clicks.h"
#include "platform/private_temp_folder.h"
#include "platform/start_trace.h"
#include "windows/placement.h"
#include "windows/qt/display_rects.h"
#include "windows/qt/file_dialog.h"
#include "windows/qt/message_box.h"

namespace vexlor {

namespace {

MainWindowOptions WindowOptions(const AppSettings& settings) {
  MainWindowOptions options;
  options.limitToWindowSize = settings.limit_to_window_size != 0;
  options.invertWheelScroll = settings.invert_wheel_scroll != 0;
  options.invertWheelZoom = settings.invert_wheel_zoom != 0;
  options.showStatusbar = settings.show_statusbar != 0;
  options.watchFileChanges = settings.enable_modified_check != 0;
  options.placement = RestoreWindowPlacement(settings, DisplayRects());
  return options;
}

}  // namespace

Application::Application(AppState& state, ApplicationHooks hooks)
    : state_(state),
      hooks_(std::move(hooks)),
      loader_(LoaderEnvironmentFor(state.settings), state.tempFiles),
      neighbours_(std::make_unique<NeighbourPrefetching>(state, loader_)),
      commands_(std::make_unique<CommandHost>(
          [this](HandlerId handler, CommandId command) { RunHandler(handler, command); },
          [this](QWidget* window, CommandId command) { OnCommandFired(window, command); })),
      about_(std::make_unique<AboutBox>(state)),
      dialogs_(std::make_unique<FileDialogs>()) {}

Application::~Application() {
  neighbours_->Stop();
  DestroyMainWindow();
  commands_.reset();
}

bool Application::CreateMainWindow() {
  TraceStartPoint("main window begins");
  if (!commands_->LoadDefinition(state_.registry, state_.settingsLocation)) {
    ShowMessage(MessageKind::Error, "Vexlor - Error", "Could not load MenuManager!");
    return false;
  }
  TraceStartPoint("menu definition loaded");
  window_ = std::make_unique<MainWindow>(*this, WindowOptions(state_.settings));
  TraceStartPoint("main window made");
  animation_ = std::make_unique<AnimationPlayback>(state_, *window_);
  views_ = std::make_unique<ViewRefresh>(state_, *window_, *animation_);
  opening_ = std::make_unique<ImageOpening>(state_, *window_, *views_, loader_, prefetch_,
                                            neighbours_.get());
  slides_ = std::make_unique<SlideshowPlayback>(
      state_, [this] { navigation_->SlideshowStep(); }, [this] { IdleStep(); });
  navigation_ = std::make_unique<Navigation>(state_, *opening_, *slides_, *neighbours_);
  fullscreen_ = std::make_unique<Fullscreen>(state_, *window_, *views_, *commands_);
  colours_ = std::make_unique<Colours>(state_, *window_, *fullscreen_);
  colours_->Apply();
  clicks_ = std::make_unique<WindowClicks>(state_, *window_, *commands_, *fullscreen_);
  open_ = std::make_unique<OpenCommand>(state_, *window_, *opening_, *dialogs_);
  rotation_ = std::make_unique<Rotation>(state_, *views_, *slides_);
  saving_ = std::make_unique<Saving>(state_, *window_, *views_, *dialogs_);
  clipboard_ = std::make_unique<ClipboardCommands>(state_, *window_, *views_, *opening_, loader_);
  reload_ = std::make_unique<Reload>(state_, *window_, *views_, *opening_, *clipboard_);
  renaming_ = std::make_unique<Renaming>(state_, *window_, *views_, *dialogs_, *saving_);
  deleting_ = std::make_unique<Deleting>(state_, *window_, *views_, *opening_);
  fileManager_ = std::make_unique<FileManagerCommands>(state_, *window_);
  openWith_ = std::make_unique<OpenWith>(state_, *window_, *commands_, *dialogs_);
  InstanceFolder folder = [this] {
    return instanceFolder_ ? instanceFolder_ : PrivateTempFolder();
  };
  instances_ = std::make_unique<Instances>(state_, *window_, *opening_, std::move(folder),
                                           [this] { SaveSettings(); });
  if (!commands_->BuildMenus(*window_)) {
    ShowMessage(MessageKind::Warning, "Vexlor", "Could not build Main Menu!");
  }
  TraceStartPoint("menus built");
  return true;
}

void Application::DestroyMainWindow() {
  openWith_.reset();
  fileManager_.reset();
  instances_.reset();
  deleting_.reset();
  renaming_.reset();
  reload_.reset();
  clipboard_.reset();
  saving_.reset();
  rotation_.reset();
  open_.reset();
  clicks_.reset();
  colours_.reset();
  fullscreen_.reset();
  commands_->DestroyMenus();
  navigation_.reset();
  slides_.reset();
  opening_.reset();
  views_.reset();
  animation_.reset();
  window_.reset();
}

void Application::IdleStep() {
  const std::string shownBefore = state_.shown.Current().Path;
  if (state_.navigation.pending != NavigationKind::None) {
    if (navigation_) navigation_->OnIdle();
  } else if (slides_) {
    slides_->IdleCheck();
  }
  // The queue ran empty, so the image shown has been painted; one the slideshow has just
  // opened is painted first, and its neighbours asked for at the next idle pass.
  if (window_ && state_.shown.Current().Path == shownBefore) neighbours_->OnIdle();
}

void Application::SaveSettings() {
  if (hooks_.saveSettings) hooks_.saveSettings(state_, commands_->ShortcutLines());
}

void Application::RunHandler(HandlerId handler, CommandId command) {
  if (const HandlerFunction run = FindHandlerFunction(handler)) run(*this, command);
}

void Application::OnCommandFired(QWidget*, CommandId command) {
  // The About item has no bound handler: this is its only path.
  if (command == CMD_About) RunHandler(HandlerId::AboutCB, command);
}

void Application::SetAboutBox(std::unique_ptr<AboutBox> box) { about_ = std::move(box); }

void Application::OnAnimationTick() { animation_->Tick(); }

void Application::OnCloseRequested() { RunHandler(HandlerId::CloseWinCB, CMD_NoOp); }

void Application::OnFilesDropped(const std::vector<std::string>& paths) {
  opening_->OpenDropped(paths, [this] { commands_->Run(HandlerId::OpenCB); });
}

void Application::OnTitleMessageEnded() { views_->UpdateTitle(); }

void Application::OnWatchTick() {
  if (reload_) reload_->WatchTick();
}

}  // namespace vexlor
