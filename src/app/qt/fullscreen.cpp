/*
 * Enter saves the main window's geometry and state and covers the displays with FullscreenWindow
 * instances. Only the current display gets an ImageView, which is registered with ViewRefresh.
 * Leave unregisters the view, removes the windows and puts the saved geometry and state back. The
 * destructor leaves when active, so no covering window or registered view outlives this object.
 */
#include "app/qt/fullscreen.h"

#include "app/qt/command_host.h"
#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"
#include "app/settings_options.h"
#include "menu/qt/command_dispatch.h"
#include "menu/qt/menu_manager.h"
#include "view/qt/image_view.h"
#include "view/view_model.h"
#include "windows/placement.h"
#include "windows/qt/display_rects.h"
#include "windows/qt/fullscreen_window.h"
#include "windows/qt/main_window.h"

namespace vexlor {

namespace {

// The fullscreen windows' menus: display i uses number kFirstMenuNumber + i, clear of the
// main menu (5) and the popups (0 to 3).
constexpr int kFirstMenuNumber = 100;
// Escape and Enter close fullscreen, but only when no menu item already owns the key.
constexpr Shortcut kEscape = 0x1B;
constexpr Shortcut kEnter = 0x0D;

// The frame includes the window decoration and is used to pick the display the window is on.
ScreenRect FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

}  // namespace

Fullscreen::Fullscreen(const AppSettings& settings, const ShownImage& shown, MainWindow& window,
                       ViewRefresh& views, CommandHost& commands, SlideshowPlayback& slides)
    : settings_(settings),
      shown_(shown),
      window_(window),
      views_(views),
      commands_(commands),
      slides_(slides) {}

Fullscreen::~Fullscreen() {
  if (active_) Leave();
}

void Fullscreen::Enter() {
  const std::vector<ScreenRect> displays = DisplayRects();
  // With no displays nothing changes, and active_ stays false.
  if (displays.empty()) return;
  currentDisplay_ = WindowDisplay(displays, FrameOf(window_));
  savedGeometry_ = window_.geometry();
  savedState_ = window_.windowState();
  const std::uint32_t colour = FullscreenColourOf(settings_);
  MenuManager& menus = commands_.Menus();
  // One slot per display, left null for each display that is skipped.
  windows_.assign(displays.size(), nullptr);
  for (std::size_t i = 0; i < displays.size(); ++i) {
    const bool current = int(i) == currentDisplay_;
    // Without "FillAllDisplays" only the current display is covered.
    if (!current && settings_.fill_all_displays == 0) continue;
    auto* covering = new FullscreenWindow(&window_, displays[i], colour,
                                          [this] { commands_.Run(HandlerId::CloseWinCB); });
    windows_[i] = covering;
    // Each covering window gets its own menu number, for example display 2 uses 102.
    menus.BuildMenu(kFirstMenuNumber + int(i), covering, kFullscreenMenuId);
    if (const MenuDefinition* definition = menus.Definition()) {
      for (const Shortcut key : {kEscape, kEnter}) {
        // A user shortcut on Escape or Enter keeps its own command, because the close binding is
        // added only for a free key.
        if (definition->ShortcutOwner(key, "") == nullptr) {
          commands_.Dispatch().AddShortcut(covering, key, CMD_Close);
        }
      }
    }
    if (current) {
      view_ = new ImageView(covering, ViewOptionsOf(settings_),
                            ImageViewModel::NoHorizontalBar | ImageViewModel::NoVerticalBar);
      view_->setGeometry(0, 0, displays[i].width, displays[i].height);
      // The view fills the covering window, and its container size is synced after the geometry is
      // set.
      view_->SyncContainerSize();
      view_->SetBackgroundColour(colour);
      view_->SetClickHandler([this](ViewClick click) {
        // Only a left double click is handled here; it leaves fullscreen.
        if (click == ViewClick::LeftDoubleClick) ToggleByDoubleClick(false);
      });
      views_.SetFullscreenView(view_);
    }
    covering->show();
  }
  // The current display is never skipped in the loop, so its slot is set. Raising it, activating
  // it and focusing the canvas send keys to the view.
  if (FullscreenWindow* current = windows_[std::size_t(currentDisplay_)]) {
    current->raise();
    current->activateWindow();
    view_->FocusCanvas();
  }
  slides_.Stop();
  // Set last: an early return above leaves fullscreen inactive.
  active_ = true;
}

void Fullscreen::Leave() {
  slides_.Stop();
  views_.SetFullscreenView(nullptr);
  if (view_ != nullptr) {
    // The handler is cleared so that a later click cannot call back into this object.
    view_->SetClickHandler({});
    view_->Reset();
    view_ = nullptr;
  }
  // A key of a fullscreen window may be what leaves: the windows go once that event is done.
  for (QPointer<FullscreenWindow>& covering : windows_) {
    // QPointer is null for a window that was already destroyed.
    if (covering) {
      covering->hide();
      covering->deleteLater();
    }
    covering = nullptr;
  }
  if (window_.windowState() != savedState_) window_.setWindowState(savedState_);
  // Geometry is put back only for a normal window; a maximized or other state is restored by the
  // state alone.
  if (savedState_ == Qt::WindowNoState && window_.geometry() != savedGeometry_) {
    window_.setGeometry(savedGeometry_);
  }
  if (window_.isVisible()) window_.activateWindow();
  active_ = false;
}

void Fullscreen::Toggle() {
  // Without an image this does nothing, even while active.
  if (!shown_.Current().HasImage()) return;
  if (active_) {
    Leave();
  } else {
    Enter();
  }
}

void Fullscreen::ToggleByDoubleClick(bool fromMainWindow) {
  if (active_) {
    Leave();
  } else if (fromMainWindow) {
    if (shown_.Current().HasImage()) {
      Enter();
    } else {
      commands_.Run(HandlerId::OpenCB);
    }
  }
}

void Fullscreen::SetColour(std::uint32_t colour) {
  // The other displays keep their colour until fullscreen is entered again.
  if (std::size_t(currentDisplay_) < windows_.size()) {
    if (FullscreenWindow* current = windows_[std::size_t(currentDisplay_)]) {
      current->SetBackgroundColour(colour);
    }
  }
  if (view_ != nullptr) view_->SetBackgroundColour(colour);
}

}  // namespace vexlor
