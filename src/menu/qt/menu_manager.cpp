/*
 * Owns the loaded menu definition and turns it into Qt menus and into shortcut and handler
 * registrations on a CommandDispatch. A build lays out the definition into lines, registers and
 * records the layout's shortcuts, handler bindings and close bindings for the window, then renders
 * the lines into a fresh QMenu stored under the caller's number. While rendering, call lines run a
 * handler that may append entries through AddDefinedItem or AddSeparator. The records let a
 * rebuild remove this manager's earlier registrations for a window and let Release unbind its
 * bindings.
 */
#include "menu/qt/menu_manager.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <algorithm>

#include "menu/builtin_menu_loading.h"
#include "menu/menu_parser.h"

namespace vexlor {

namespace {

QIcon IconOf(const MenuImage& image) {
  if (!image.loaded || image.loaded->Pixels() == nullptr) return {};
  const Image& pixels = *image.loaded;
  // The view wraps the image's pixels without copying, with a row stride of width times
  // sizeof(Pixel); a depth of 32 keeps alpha, and any other depth is read as opaque RGB32.
  const QImage view(reinterpret_cast<const uchar*>(pixels.Pixels()), pixels.Width(),
                    pixels.Height(), int(pixels.Width() * sizeof(Pixel)),
                    pixels.Depth() == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // copy() gives the icon its own pixels, independent of the Image's buffer.
  return QIcon(QPixmap::fromImage(view.copy()));
}

}  // namespace

MenuManager::MenuManager(CommandDispatch& dispatch, CallRunner runCall,
                         TranslateRunner runTranslate)
    : dispatch_(dispatch), runCall_(std::move(runCall)), runTranslate_(std::move(runTranslate)) {}

MenuManager::~MenuManager() { Release(); }

bool MenuManager::Load(std::string_view text, const RuntimeRegistry& registry) {
  // The size is passed along, so the text needs no terminator; an empty text has size 0 and fails
  // as "no data".
  return Adopt(LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry));
}

bool MenuManager::LoadBuiltIn(const RuntimeRegistry& registry) {
  return Adopt(LoadBuiltInMenuDefinition(registry));
}

bool MenuManager::Adopt(MenuLoadResult loaded) {
  // Releasing first means a failed load leaves no definition; the failure is replaced on every
  // load, success included.
  Release();
  failure_ = loaded.failure;
  definition_ = std::move(loaded.definition);
  return definition_ != nullptr;
}

void MenuManager::ForgetWindow(QWidget* window) {
  for (const AddedShortcut& added : addedShortcuts_) {
    // Only the shortcuts this manager recorded for the window are removed; others added to it
    // stay.
    if (added.window == window) dispatch_.RemoveShortcut(window, added.shortcut);
  }
  std::erase_if(addedShortcuts_, [window](const AddedShortcut& a) { return a.window == window; });
  UnbindRecorded(window);
}

void MenuManager::UnbindRecorded(const QWidget* window) {
  const auto matches = [window](const AddedBinding& a) {
    return window == nullptr || a.window == window;
  };
  for (std::vector<AddedBinding>* list : {&addedBindings_, &closeBindings_}) {
    for (const AddedBinding& added : *list) {
      if (matches(added)) dispatch_.Unbind(added.window, added.command, added.target);
    }
    std::erase_if(*list, matches);
  }
}

QMenu& MenuManager::NewMenu(int number) {
  // Assigning destroys any menu already under this number, together with its actions.
  std::unique_ptr<QMenu>& slot = menus_[number];
  slot = std::make_unique<QMenu>();
  return *slot;
}

bool MenuManager::BuildMenu(int number, QWidget* window, std::string_view mmid) {
  if (!definition_) return false;
  // Clears this window's earlier records before the layout, so after a failed layout the window is
  // left without them.
  ForgetWindow(window);
  // Read by AddDefinedItem for the entries that call handlers append during this build.
  popupMode_ = false;
  std::optional<WindowMenuLayout> layout =
      LayoutWindowMenu(*definition_, mmid, failure_, Translator());
  if (!layout) return false;

  for (const ShortcutBinding& binding : layout->shortcuts) {
    dispatch_.AddShortcut(window, binding.shortcut, binding.number);
    addedShortcuts_.push_back({window, binding.shortcut});
  }
  for (const HandlerBinding& binding : layout->handlers) {
    const BoundTarget target = BoundTarget::Handler(binding.handler);
    dispatch_.Bind(window, binding.number, target);
    addedBindings_.push_back({window, binding.number, target});
  }
  for (CommandId command : layout->close_numbers) {
    dispatch_.Bind(window, command, BoundTarget::CloseWindow());
    closeBindings_.push_back({window, command, BoundTarget::CloseWindow()});
  }
  // A window menu without visible entries shows no menu bar: its entries are kept in a menu
  // of their own, attached to nothing.
  Render(layout->lines, NewMenu(number));
  return true;
}

bool MenuManager::BuildPopupMenu(int number, std::string_view mmid) {
  popupMode_ = true;
  if (!definition_) return false;
  std::optional<std::vector<MenuLine>> lines =
      LayoutPopupMenu(*definition_, mmid, failure_, Translator());
  if (!lines) return false;
  Render(*lines, NewMenu(number));
  return true;
}

void MenuManager::BuildPopupMenus() {
  // Popup i is built under number i; a popup that fails to lay out is skipped silently.
  for (std::size_t popup = 0; popup < kPopupMenuIds.size(); ++popup) {
    BuildPopupMenu(int(popup), kPopupMenuIds[popup]);
  }
}

void MenuManager::Render(const std::vector<MenuLine>& lines, QMenu& menu) {
  building_.assign(1, &menu);
  for (const MenuLine& line : lines) {
    if (line.kind == MenuLine::Kind::kCall) {
      // Handlers run while building_ is in place, so the entries they add land in the innermost
      // open submenu.
      if (runCall_ && line.call) runCall_(*line.call);
    } else {
      AddLine(line);
    }
  }
  // Once cleared, AddLine drops every line, so additions outside a build change no menu.
  building_.clear();
}

void MenuManager::AddLine(const MenuLine& line) {
  if (building_.empty()) return;
  QMenu& menu = *building_.back();
  switch (line.kind) {
    case MenuLine::Kind::kItem: {
      QAction* action = menu.addAction(IconOf(line.image), QString::fromStdString(line.text));
      // The command number is kept in the action's data; FindEntry and ShowPopup read it back with
      // toInt.
      action->setData(line.number);
      break;
    }
    case MenuLine::Kind::kSeparator: menu.addSeparator(); break;
    case MenuLine::Kind::kSubmenuBegin:
      building_.push_back(menu.addMenu(QString::fromStdString(line.text)));
      break;
    case MenuLine::Kind::kTitle:
      // A title opens a menu of the bar, beside the previous title's, never inside it.
      building_.resize(1);
      building_.push_back(building_.front()->addMenu(QString::fromStdString(line.text)));
      break;
    case MenuLine::Kind::kSubmenuEnd:
      // The root is never popped, so an unmatched end is ignored.
      if (building_.size() > 1) building_.pop_back();
      break;
    case MenuLine::Kind::kCall: break;
  }
}

bool MenuManager::AddDefinedItem(std::string_view mmid, CommandId number, std::string_view text,
                                 const MenuImage& image, bool raw) {
  if (!definition_) return false;
  std::optional<MenuLine> line =
      DefinedItemLine(*definition_, mmid, number, text, image, raw, popupMode_, Translator());
  if (!line) return false;
  AddLine(*line);
  return true;
}

void MenuManager::AddSeparator() {
  MenuLine line;
  line.kind = MenuLine::Kind::kSeparator;
  AddLine(line);
}

MenuTranslator MenuManager::Translator() const {
  if (!definition_ || !definition_->translate_hook || !runTranslate_) return {};
  // Captures this, so the translator must not be used after the manager is gone; the hook is
  // copied.
  return [this, hook = *definition_->translate_hook](std::string_view name, std::string_view mmid) {
    return runTranslate_(hook, name, mmid);
  };
}

QMenu* MenuManager::Menu(int number) const {
  const auto it = menus_.find(number);
  return it == menus_.end() ? nullptr : it->second.get();
}

namespace {

QAction* FindEntry(const QMenu& menu, CommandId command) {
  // Depth first: a submenu is searched when it is reached, before later entries, and the first
  // match wins; separators are skipped.
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu()) {
      if (QAction* found = FindEntry(*submenu, command)) return found;
    } else if (!action->isSeparator() && action->data().toInt() == command) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

QAction* MenuManager::Entry(int popup, CommandId command) const {
  const QMenu* menu = Menu(popup);
  return menu == nullptr ? nullptr : FindEntry(*menu, command);
}

void MenuManager::ApplyEntryStates(std::span<const PopupEntryState> states) {
  for (const PopupEntryState& state : states) {
    QAction* entry = Entry(state.popup, state.command);
    if (entry == nullptr) continue;
    switch (state.change) {
      case PopupEntryState::Change::kEnable: entry->setEnabled(true); break;
      case PopupEntryState::Change::kDisable: entry->setEnabled(false); break;
      case PopupEntryState::Change::kCheck:
        entry->setCheckable(true);
        entry->setChecked(true);
        break;
      case PopupEntryState::Change::kUncheck: entry->setChecked(false); break;
    }
  }
}

int MenuManager::PrepareContextMenu(const ContextMenuState& state) {
  ApplyEntryStates(ContextMenuEntryStates(state));
  return ChooseContextPopup(state);
}

void MenuManager::ShowPopup(int popup, QPoint position, QWidget* window) {
  QMenu* menu = Menu(popup);
  if (menu == nullptr) return;
  // exec runs its own event loop until an entry is chosen or the menu is dismissed, which gives
  // null.
  QAction* chosen = menu->exec(position);
  // Firing through the dispatcher runs the same bindings as the command's shortcut for that
  // window.
  if (chosen != nullptr && !chosen->menu()) dispatch_.Fire(window, chosen->data().toInt());
}

void MenuManager::Release() {
  UnbindRecorded(nullptr);
  // The records go, but the shortcuts stay registered with the dispatcher.
  addedShortcuts_.clear();
  building_.clear();
  // Destroys the menus and their actions, so pointers from Menu and Entry become invalid.
  menus_.clear();
  definition_.reset();
}

}  // namespace vexlor
