#pragma once
// The main window's commands: the menu definition with the user's shortcuts, the window's
// keyboard shortcuts and bindings built from it, and the running of bound handlers. Each
// distinct handler bound to a fired number runs once and is given that number.

#include <functional>
#include <memory>
#include <vector>

#include "commands/command_ids.h"
#include "commands/runtime_registry.h"
#include "menu/menu_parser.h"
#include "settings/settings_location.h"
#include "settings/settings_writer.h"

class QWidget;

namespace vexlor {

class CommandDispatch;
class MenuManager;

class CommandHost {
 public:
  // Runs a handler's function for the command it runs for (CMD_NoOp outside a fired command).
  using HandlerRunner = std::function<void(HandlerId handler, CommandId command)>;
  // Runs after the handlers of every fired command, with the window it was fired on: the
  // event loop's own handling of menu events.
  using CommandObserver = std::function<void(QWidget* window, CommandId command)>;

  explicit CommandHost(HandlerRunner runHandler, CommandObserver afterHandlers = {});
  ~CommandHost();
  CommandHost(const CommandHost&) = delete;
  CommandHost& operator=(const CommandHost&) = delete;

  // The built-in menu definition (as loaded) with the shortcuts of the settings file's
  // "Shortcuts" group. False when the definition did not load.
  bool LoadDefinition(MenuLoadResult builtIn, const SettingsLocation& location);
  // The window's menu (hidden: its items give the shortcuts and bindings) and the popups;
  // the window is the one Bind, Unbind and Fire act on. False when the window menu failed.
  bool BuildMenus(QWidget& window);
  // The lines of the "Shortcuts" group to write at exit; none without a definition.
  std::vector<SettingLine> ShortcutLines() const;
  // Unbinds what the menus bound and drops the definition (exit).
  void ReleaseMenus();
  // Destroys the menus; before the window they were built for goes.
  void DestroyMenus();

  void Bind(CommandId command, HandlerId handler);
  void Unbind(CommandId command);
  void Fire(CommandId command);
  // Runs one handler outside a fired command.
  void Run(HandlerId handler);

  CommandDispatch& Dispatch() { return *dispatch_; }
  MenuManager& Menus() { return *menus_; }

 private:
  HandlerRunner runHandler_;
  std::unique_ptr<CommandDispatch> dispatch_;
  std::unique_ptr<MenuManager> menus_;
  QWidget* window_ = nullptr;
};

}  // namespace vexlor
