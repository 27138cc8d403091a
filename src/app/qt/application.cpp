#include "app/qt/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/command_line.h"
#include "app/qt/handler_table.h"
#include "app/qt/window_mouse_events.h"
#include "app/start_file_prefetch.h"
#include "files/paths.h"
#include "menu/context_menu.h"
#include "menu/qt/command_dispatch.h"
#include "menu/qt/menu_manager.h"
#include "menu/shortcut_overrides.h"
#include "platform/file_io.h"
#include "platform/private_temp_folder.h"
#include "platform/start_trace.h"
#include "view/qt/canvas_input.h"
#include "view/qt/image_view.h"
#include "windows/placement.h"
#include "windows/qt/display_rects.h"
#include "windows/qt/window_raise.h"

namespace vexlor {

namespace {

MainWindowOptions WindowOptions(const AppSettings& settings) {
  MainWindowOptions options;
  options.limitToWindowSize = settings.limit_to_window_size != 0;
  options.invertWheelScroll = settings.invert_wheel_scroll != 0;
  options.invertWheelZoom = settings.invert_wheel_zoom != 0;
  options.showStatusbar = settings.show_statusbar != 0;
  options.placement = RestoreWindowPlacement(settings, DisplayRects());
  return options;
}

}  // namespace

LoaderEnvironment LoaderEnvironmentFor(const AppSettings& settings) {
  LoaderEnvironment environment;
  environment.settings.LoadWEBPViaDWEBP = settings.load_webp_via_dwebp != 0;
  environment.settings.DisableSmartShrink = settings.disable_smart_shrink != 0;
  environment.displays = DisplaySizes;
  environment.tempFolder = PrivateTempFolder().value_or(std::string());
  return environment;
}

std::vector<DisplaySize> DisplaySizes() {
  std::vector<DisplaySize> sizes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const qreal ratio = screen->devicePixelRatio();
    sizes.push_back(DisplaySize{int(std::lround(screen->size().width() * ratio)),
                                int(std::lround(screen->size().height() * ratio))});
  }
  return sizes;
}

namespace {

void ShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                 QWidget* parent = nullptr) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

Application::Application(AppState& state, ApplicationHooks hooks)
    : state_(state),
      hooks_(std::move(hooks)),
      loader_(LoaderEnvironmentFor(state.settings), state.tempFiles),
      dispatch_(std::make_unique<CommandDispatch>(
          [this](HandlerId handler, CommandId command) { RunBoundHandler(handler, command); },
          [this](QWidget* window, CommandId command) { AfterCommand(window, command); })),
      menus_(std::make_unique<MenuManager>(*dispatch_, [this](HandlerId handler) {
        RunBoundHandler(handler, currentCommand_);
      })),
      mouseEvents_(std::make_unique<WindowMouseEvents>(
          [this](QWidget* window) {
            if (window_ && window == window_.get() && QApplication::activeWindow() == window) {
              ShowContextMenu();
            }
          },
          [this](QWidget* window) {
            // Outside the views, a double click counts when no image is shown (or while
            // fullscreen is active).
            if (!state_.currentImage.HasImage() || state_.fullscreenActive) {
              ToggleFullscreenByDoubleClick(window);
            }
          })) {}

Application::~Application() {
  if (idleConnection_) QObject::disconnect(idleConnection_);
  mouseEvents_.reset();
  menus_.reset();
  window_.reset();
  dispatch_.reset();
}

bool Application::CreateMainWindow() {
  if (!menus_->LoadBuiltIn(state_.registry)) {
    ShowMessage(QMessageBox::Critical, QStringLiteral("Vexlor - Error"),
                QStringLiteral("Could not load MenuManager!"));
    return false;
  }
  ApplyShortcutOverrides(*menus_->Definition(),
                         SettingsFilePath(state_.settingsLocation, false), "Shortcuts");
  TraceStartPoint("menu definition loaded");
  window_ = std::make_unique<MainWindow>(*this, WindowOptions(state_.settings));
  TraceStartPoint("main window made");
  window_->View().SetClickHandler([this](ViewClick click) {
    if (click == ViewClick::LeftDoubleClick) ToggleFullscreenByDoubleClick(window_.get());
  });
  BuildMainWindowMenus();
  TraceStartPoint("menus built");
  return true;
}

void Application::BuildMainWindowMenus() {
  if (!menus_->BuildMenu(kMainMenuNumber, window_.get(), kMainMenuId)) {
    ShowMessage(QMessageBox::Warning, QStringLiteral("Vexlor"),
                QStringLiteral("Could not build Main Menu!"));
  }
  // With Shift, an Open With key runs the program without leaving the viewer open.
  for (int i = 1; i <= kOpenWithCommandCount; ++i) {
    const MenuItemDef* item = menus_->Definition()->FindItem("openwith" + std::to_string(i));
    if (item != nullptr && item->shortcut != 0) {
      dispatch_->AddShortcut(window_.get(), item->shortcut | kShortcutShift,
                             CMD_FirstOpenWith + i - 1);
    }
  }
  menus_->BuildPopupMenus();
}

void Application::ContinueStartUp(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  state_.childInstance = line.childInstance;
  state_.pasteAtStart = line.pasteAtStart;
  state_.startFile = line.startFile;

  // The single-instance hand-off joins here.

  if (!state_.startFile.empty()) {
    const std::string path = NormalizePath(MakeAbsolutePath(state_.startFile, ""));
    if (!OpenImageFile(path)) {
      ShowOpenError(path);
      RequestQuit();
    }
  }
  // Only the start file can use the early decode.
  prefetch_ = nullptr;
  // Pasting at start joins here (when no image is shown).

  if (!state_.quitRequested) {
    window_->KeepOnScreen();
    window_->show();
    window_->activateWindow();
    state_.mainWindowShown = true;
  }
}

void Application::RunEventLoop() {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    idleConnection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                       [this] { IdleStep(); });
  }
  const QMetaObject::Connection sessionEnd = QObject::connect(
      qApp, &QGuiApplication::commitDataRequest, qApp, [this] { RequestQuit(); });
  if (state_.quitRequested) {
    // The loop's body runs once even when the quit came during start-up.
    QCoreApplication::processEvents();
  }
  while (!state_.quitRequested) QApplication::exec();
  QObject::disconnect(idleConnection_);
  QObject::disconnect(sessionEnd);
}

void Application::ExitSequence() {
  if (window_) window_->hide();
  // Leaving fullscreen joins here.
  if (window_) {
    window_->View().Reset();
    window_->Bar().Destroy();
  }
  windowViewVariant_ = nullptr;
  ReleaseCurrentImage(state_.currentImage);
  state_.tempFiles.DeleteAll();
  state_.tempFiles = TempFileSet();
  if (window_) window_->StorePlacement(state_.settings);
  if (hooks_.saveSettings) {
    std::vector<SettingLine> shortcuts;
    if (menus_->Loaded()) shortcuts = WriteShortcutOverrides(*menus_->Definition());
    hooks_.saveSettings(state_, shortcuts);
  }
  // Releasing the single-instance role joins here.
  if (state_.editSettingsOnExit && hooks_.editSettingsFile) hooks_.editSettingsFile(state_);
  menus_->Release();
  window_.reset();
}

void Application::RequestQuit() {
  state_.quitRequested = true;
  // Every running event loop ends once the current event has been handled.
  QCoreApplication::exit(0);
}

void Application::CloseWinCB() { RequestQuit(); }

void Application::Close() {
  // With an image in fullscreen this leaves fullscreen, once fullscreen exists.
  RequestQuit();
}

void Application::EditPrefs() {
  state_.editSettingsOnExit = true;
  RequestQuit();
}

void Application::IdleStep() {
  if (state_.navigation.pending != NavigationKind::None) {
    OnNavigationIdle(state_.navigation);
    return;
  }
  // The slideshow clock is checked here once the slideshow exists.
}

Image* Application::LoadImageFile(const std::string& path) {
  if (prefetch_ != nullptr) {
    StartFilePrefetch* prefetch = prefetch_;
    prefetch_ = nullptr;
    if (std::optional<LoadedImageRecord> ready = prefetch->Take(path, state_.tempFiles)) {
      loader_.LoadedImage() = std::move(*ready);
      return loader_.LoadedImage().Image.get();
    }
  }
  return loader_.LoadImageFile(path);
}

bool Application::OpenImageFile(const std::string& path) {
  bool result = false;
  if (!path.empty() && IsExistingFile(path)) {
    Image* image = LoadImageFile(path);
    RestoreFromMinimized(*window_, state_.mainWindowShown, window_->Placement().maximized);
    if (image != nullptr) {
      MakeImageCurrent();
      // The file's EXIF orientation is applied here once rotation exists.
      state_.settings.last_path = FolderPart(state_.currentImage.Path);
      if (state_.mainWindowShown) SuspendWindowRedraw(true);
      RefreshWindowView();
      window_->View().SmartFit();
      UpdateStatusBar();
      UpdateTitle();
      if (state_.mainWindowShown) SuspendWindowRedraw(false);
      // The fullscreen view shows the new image here once fullscreen exists.
      RaiseAfterOpen(*window_, state_.mainWindowShown, state_.fullscreenActive);
      result = true;
    }
  }
  state_.navigation.openedByNavigation = false;
  return result;
}

void Application::MakeImageCurrent() {
  CurrentImageRecord& current = state_.currentImage;
  if (current.HasImage()) ReleaseCurrentImage(current);
  LoadedImageRecord& loaded = loader_.LoadedImage();
  current.Path = loaded.Path;
  current.Width = loaded.Width;
  current.Height = loaded.Height;
  current.FullWidth = loaded.FullWidth;
  current.FullHeight = loaded.FullHeight;
  current.Shrunk = loaded.Shrunk;
  current.FullImage = std::move(loaded.FullImage);
  current.FileDate = loaded.FileDate;
  current.RotatedImages[0] = std::move(loaded.Image);
  current.FrameCount = current.HasImage() ? current.Image()->FrameCount() : 0;
  current.Animated = current.FrameCount >= 2;
  // Animation playback starts here once it exists.
  current.Rotation = 0;
  current.SavedRotation = 0;
  ++imageGeneration_;
  NoteShownFile(state_.history, state_.navigation, current.Path);
}

void Application::ShowOpenError(const std::string& path) {
  ShowMessage(QMessageBox::Warning, QStringLiteral("Vexlor"),
              QStringLiteral("Could not load image:\n") + QString::fromStdString(path),
              state_.mainWindowShown ? window_.get() : nullptr);
}

void Application::RefreshWindowView() {
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage()) {
    windowViewGeneration_ = 0;
    windowViewVariant_ = nullptr;
    return;
  }
  const Image* variant = current.ShownImage();
  if (imageGeneration_ != windowViewGeneration_ || variant != windowViewVariant_) {
    const bool sameImage = imageGeneration_ == windowViewGeneration_;
    window_->View().SetViewImage(variant, sameImage);
    windowViewGeneration_ = imageGeneration_;
    windowViewVariant_ = variant;
  }
  window_->View().FocusCanvas();
}

void Application::RefreshFullscreenView(ImageView& fullscreenView) {
  const CurrentImageRecord& current = state_.currentImage;
  if (!current.HasImage()) return;
  if (fullscreenViewForgotten_) {
    fullscreenViewGeneration_ = 0;
    fullscreenViewVariant_ = nullptr;
    fullscreenViewForgotten_ = false;
  }
  const Image* variant = current.ShownImage();
  if (imageGeneration_ == fullscreenViewGeneration_) {
    fullscreenView.SetViewImage(variant, true);
  } else {
    fullscreenView.SetViewImage(variant, false);
    if (ShowsSmartFitInFullscreen(current.Path)) {
      fullscreenView.SmartFit();
    } else {
      fullscreenView.ZoomToFit();
    }
  }
  fullscreenViewGeneration_ = imageGeneration_;
  fullscreenViewVariant_ = variant;
  fullscreenView.FocusCanvas();
}

void Application::SuspendWindowRedraw(bool on) {
  // Turning updates back on repaints the window and all its children once.
  window_->setUpdatesEnabled(!on);
}

void Application::UpdateTitle() {
  if (window_) window_->UpdateTitle(state_.currentImage);
}

void Application::UpdateStatusBar() {
  if (window_) window_->UpdateStatusBar(state_.currentImage);
}

void Application::ShowTitleMessage(const std::string& text) {
  if (window_) window_->ShowTitleMessage(text);
}

void Application::ToggleStatusbar() {
  state_.settings.show_statusbar = state_.settings.show_statusbar != 0 ? 0 : 1;
  window_->SetStatusBarShown(state_.settings.show_statusbar != 0);
  if (state_.currentImage.HasImage()) window_->View().FocusCanvas();
}

ImageView& Application::CurrentView() { return window_->View(); }

void Application::BindCommand(CommandId command, HandlerId handler) {
  dispatch_->Bind(window_.get(), command, BoundTarget::Handler(handler));
}

void Application::UnbindCommand(CommandId command) {
  dispatch_->UnbindAll(window_.get(), command);
}

void Application::FireCommand(CommandId command) { dispatch_->Fire(window_.get(), command); }

void Application::RunBoundHandler(HandlerId handler, CommandId command) {
  const HandlerFunction run = FindHandlerFunction(handler);
  if (run == nullptr) return;
  const CommandId previous = currentCommand_;
  currentCommand_ = command;
  run(*this);
  currentCommand_ = previous;
}

void Application::AfterCommand(QWidget* /*window*/, CommandId command) {
  if (command == CMD_About) {
    // The About box opens here once it exists: the About item has no handler of its own.
  }
}

int Application::PrepareContextMenu() {
  const CurrentImageRecord& current = state_.currentImage;
  ContextMenuState context;
  context.has_image = current.HasImage();
  context.has_path = !current.Path.empty();
  context.animated = current.Animated;
  context.single_instance = state_.settings.single_instance != 0;
  context.shift_held = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  return menus_->PrepareContextMenu(context);
}

void Application::NavigateFolder(NavigationKind kind, int direction) {
  if (!BeginNavigation(state_.navigation, kind)) return;
  // A running slideshow stops here once it exists.
  FolderScanOptions options;
  options.loadWebpViaDwebp = state_.settings.load_webp_via_dwebp != 0;
  const CurrentImageRecord& current = state_.currentImage;
  StepFolder(state_.folderFiles, state_.navigation, current.HasImage(), current.Path, direction,
             options, [this](std::string path) { return OpenImageFile(path); });
}

void Application::NavigateHistory(NavigationKind kind, int direction) {
  if (!BeginNavigation(state_.navigation, kind)) return;
  // A running slideshow stops here once it exists.
  GoHistory(state_.history, state_.navigation, state_.currentImage.Path, direction,
            [this](std::string path) { return OpenImageFile(path); });
}

void Application::ToggleFullscreenByDoubleClick(QWidget* window) {
  // Leaving and entering fullscreen join here once fullscreen exists.
  if (state_.fullscreenActive || window != window_.get()) return;
  if (!state_.currentImage.HasImage()) {
    if (HandlerFunction open = FindHandlerFunction(HandlerId::OpenCB)) open(*this);
  }
}

void Application::ShowContextMenu() {
  const int popup = PrepareContextMenu();
  menus_->ShowPopup(popup, QCursor::pos(), window_.get());
}

void Application::OnCloseRequested() { CloseWinCB(); }

void Application::OnFilesDropped(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string path = MakeAbsolutePath(paths.front(), "");
  if (IsExistingFolder(path)) {
    state_.settings.last_path = FolderWithSeparator(path);
    if (HandlerFunction open = FindHandlerFunction(HandlerId::OpenCB)) open(*this);
    return;
  }
  if (!OpenImageFile(path)) ShowOpenError(path);
}

void Application::OnAnimationTick() {
  // Animation playback advances frames here once it exists.
}

void Application::OnTitleMessageEnded() { UpdateTitle(); }

}  // namespace vexlor
