/*
 * Connects mouse input to the viewer's commands. A WindowMouseEvents filter reports right-button
 * releases, and double clicks outside image views. The window's image view reports its own double
 * clicks through a click handler. Both lead to the context menu or a fullscreen toggle, and the
 * menu is prepared from the shown image, the settings and the Shift key at the moment it opens.
 */
#include "app/qt/window_clicks.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "app/qt/command_host.h"
#include "app/qt/fullscreen.h"
#include "app/qt/window_mouse_events.h"
#include "menu/context_menu.h"
#include "menu/qt/menu_manager.h"
#include "view/qt/image_view.h"
#include "windows/qt/main_window.h"

namespace vexlor {

WindowClicks::WindowClicks(const AppSettings& settings, const ShownImage& shown, MainWindow& window,
                           CommandHost& commands, Fullscreen& fullscreen)
    : settings_(settings),
      shown_(shown),
      window_(window),
      commands_(commands),
      fullscreen_(fullscreen) {
  mouseEvents_ = std::make_unique<WindowMouseEvents>(
      [this](QWidget* clicked) {
        // The menu opens only for a release in the main window while it is the active window;
        // releases reported for other windows are ignored here.
        if (clicked == &window_ && QApplication::activeWindow() == clicked) ShowContextMenu();
      },
      [this](QWidget* clicked) {
        // Outside the views, a double click counts when no image is shown (or while
        // fullscreen is active).
        if (!shown_.Current().HasImage() || fullscreen_.Active()) DoubleClick(clicked);
      });
  window_.View().SetClickHandler([this](ViewClick click) {
    if (click == ViewClick::LeftDoubleClick) DoubleClick(&window_);
  });
}

// Clears the handler so the view no longer calls into this object once it is destroyed.
WindowClicks::~WindowClicks() { window_.View().SetClickHandler({}); }

int WindowClicks::PrepareContextMenu() {
  const CurrentImageRecord& current = shown_.Current();
  ContextMenuState context;
  context.has_image = current.HasImage();
  context.has_path = !current.Path.empty();
  context.animated = current.Animated;
  context.single_instance = settings_.single_instance != 0;
  context.shift_held = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  return commands_.Menus().PrepareContextMenu(context);
}

void WindowClicks::ShowContextMenu() {
  const int popup = PrepareContextMenu();
  commands_.Menus().ShowPopup(popup, QCursor::pos(), &window_);
}

void WindowClicks::DoubleClick(QWidget* window) {
  fullscreen_.ToggleByDoubleClick(window == &window_);
}

}  // namespace vexlor
