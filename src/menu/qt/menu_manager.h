#pragma once
// The menu manager: builds the windows' keyboard shortcuts and handler bindings and the popup
// menus from the menu definition, shows the right-click menu, and releases it all at exit.
// Window menus hold hidden entries only, so no window shows a menu bar; everything visible is
// in the popups, whose entries carry the command numbers of the window menu's items.

#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_ids.h"
#include "commands/runtime_registry.h"
#include "menu/context_menu.h"
#include "menu/menu_definition.h"
#include "menu/menu_failure.h"
#include "menu/menu_layout.h"
#include "menu/menu_parser.h"
#include "menu/qt/command_dispatch.h"

class QAction;
class QMenu;
class QWidget;

namespace vexlor {

class MenuManager {
 public:
  // Runs the handler of a call entry while a menu is built; it may add entries with
  // AddDefinedItem.
  using CallRunner = std::function<void(HandlerId handler)>;
  // Runs the definition's translate hook on an entry's name and mmid; the text it gives
  // replaces the name, "" keeps it.
  using TranslateRunner =
      std::function<std::string(HandlerId hook, std::string_view name, std::string_view mmid)>;

  MenuManager(CommandDispatch& dispatch, CallRunner runCall, TranslateRunner runTranslate = {});
  ~MenuManager();
  MenuManager(const MenuManager&) = delete;
  MenuManager& operator=(const MenuManager&) = delete;

  // Releases any current definition, then loads `text`. False, with the failure, when it does
  // not load; the manager then has no definition and builds nothing.
  bool Load(std::string_view text, const RuntimeRegistry& registry);
  bool LoadBuiltIn(const RuntimeRegistry& registry);
  // As Load, with a definition loaded elsewhere.
  bool Adopt(MenuLoadResult loaded);
  bool Loaded() const { return definition_ != nullptr; }
  MenuDefinition* Definition() const { return definition_.get(); }
  const MenuFailure& LastFailure() const { return failure_; }

  // Builds the menu `mmid` for `window` under `number`: its shortcuts and bindings replace
  // those that earlier builds added to that window.
  bool BuildMenu(int number, QWidget* window, std::string_view mmid);
  bool BuildPopupMenu(int number, std::string_view mmid);
  // The four popups, from "popupFull", "popupNoPath", "popupNoImage" and "popupOpenWith".
  void BuildPopupMenus();
  // For call handlers: appends an entry to the menu being built, taking what is missing from
  // the item with key `mmid` (kUseItemNumber takes its number too).
  bool AddDefinedItem(std::string_view mmid, CommandId number, std::string_view text,
                      const MenuImage& image, bool raw);
  // For call handlers: appends a separator to the menu being built.
  void AddSeparator();

  // The menu built under `number`; null when there is none.
  QMenu* Menu(int number) const;
  // The entry of popup `popup` with that command number (the first one); null when it has none.
  QAction* Entry(int popup, CommandId command) const;
  // Enables, disables, checks and unchecks entries; a popup without the entry ignores it.
  void ApplyEntryStates(std::span<const PopupEntryState> states);
  // Sets the entries' states for `state` and tells which popup to show.
  int PrepareContextMenu(const ContextMenuState& state);
  // Shows the popup at `position` (global); a chosen entry fires its command for `window`.
  void ShowPopup(int popup, QPoint position, QWidget* window);

  // Unbinds everything menu building bound, empties the menus and drops the definition. The
  // keyboard shortcuts stay with their windows.
  void Release();

 private:
  struct AddedShortcut {
    QWidget* window;
    Shortcut shortcut;
  };
  struct AddedBinding {
    QWidget* window;
    CommandId command;
    BoundTarget target;
  };

  void ForgetWindow(QWidget* window);
  // The entries' texts through the definition's translate hook; none without a hook.
  MenuTranslator Translator() const;
  // Unbinds the recorded handler and close bindings of `window` (null: of every window) and
  // drops their records.
  void UnbindRecorded(const QWidget* window);
  QMenu& NewMenu(int number);
  void Render(const std::vector<MenuLine>& lines, QMenu& menu);
  void AddLine(const MenuLine& line);

  CommandDispatch& dispatch_;
  CallRunner runCall_;
  TranslateRunner runTranslate_;
  std::unique_ptr<MenuDefinition> definition_;
  MenuFailure failure_;
  bool popupMode_ = false;
  std::map<int, std::unique_ptr<QMenu>> menus_;
  // The menu and open submenus entries are added to while a menu is built.
  std::vector<QMenu*> building_;
  std::vector<AddedShortcut> addedShortcuts_;
  std::vector<AddedBinding> addedBindings_;
  std::vector<AddedBinding> closeBindings_;
};

}  // namespace vexlor
