/*
 * Owns the dispatch and the menu manager, and menu items that name a handler reach it through Run.
 * LoadDefinition adopts the built-in definition and lays the settings file's shortcuts over it.
 * BuildMenus dereferences that definition, so a successful load must come first. BuildMenus also
 * records the window that Bind, Unbind and Fire act on, so those calls belong after it.
 */
#include "app/qt/command_host.h"

#include <string>

#include "menu/qt/command_dispatch.h"
#include "menu/qt/menu_manager.h"
#include "menu/shortcut_overrides.h"

namespace vexlor {

// runHandler_ is declared before dispatch_, so it already holds the moved runner when dispatch_ is
// made from it.
CommandHost::CommandHost(HandlerRunner runHandler, CommandObserver afterHandlers)
    : runHandler_(std::move(runHandler)),
      dispatch_(std::make_unique<CommandDispatch>(runHandler_, std::move(afterHandlers))),
      menus_(
          std::make_unique<MenuManager>(*dispatch_, [this](HandlerId handler) { Run(handler); })) {}

CommandHost::~CommandHost() {
  // The menu manager was built on the dispatch, so it goes first.
  menus_.reset();
  dispatch_.reset();
}

bool CommandHost::LoadDefinition(MenuLoadResult builtIn, const SettingsLocation& location) {
  if (!menus_->Adopt(std::move(builtIn))) return false;
  ApplyShortcutOverrides(*menus_->Definition(), SettingsFilePath(location, false), "Shortcuts");
  return true;
}

bool CommandHost::BuildMenus(QWidget& window) {
  window_ = &window;
  const bool built = menus_->BuildMenu(kMainMenuNumber, window_, kMainMenuId);
  // With Shift, an Open With key runs the program without leaving the viewer open.
  for (int i = 1; i <= kOpenWithCommandCount; ++i) {
    const MenuItemDef* item = menus_->Definition()->FindItem("openwith" + std::to_string(i));
    if (item != nullptr && item->shortcut != 0) {
      dispatch_->AddShortcut(window_, item->shortcut | kShortcutShift, CMD_OpenWith1 + i - 1);
    }
  }
  menus_->BuildPopupMenus();
  // Only the window menu's result is reported; the popups do not affect it.
  return built;
}

std::vector<SettingLine> CommandHost::ShortcutLines() const {
  // Also covers the state after DestroyMenus, when menus_ is null.
  if (!menus_ || !menus_->Loaded()) return {};
  return WriteShortcutOverrides(*menus_->Definition());
}

void CommandHost::ReleaseMenus() {
  if (menus_) menus_->Release();
}

void CommandHost::DestroyMenus() { menus_.reset(); }

void CommandHost::Bind(CommandId command, HandlerId handler) {
  dispatch_->Bind(window_, command, BoundTarget::Handler(handler));
}

void CommandHost::Unbind(CommandId command) { dispatch_->UnbindAll(window_, command); }

void CommandHost::Fire(CommandId command) { dispatch_->Fire(window_, command); }

// No fired command exists here, so the handler is given CMD_NoOp.
void CommandHost::Run(HandlerId handler) { runHandler_(handler, CMD_NoOp); }

}  // namespace vexlor
