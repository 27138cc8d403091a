/*
 * Keeps each window's shortcut and binding tables and routes key presses and explicit fires to the
 * bound handlers. A window's tables are created by its first shortcut or binding and erased when
 * the window is destroyed. An application-wide event filter maps a key press on any widget to its
 * top-level window, turns it into a shortcut, looks up that window's command and fires it. Fire
 * runs a snapshot of the command's targets in bind order, queuing close targets, and then calls
 * the observer.
 */
#include "menu/qt/command_dispatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/qt/virtual_keys.h"

namespace vexlor {

Shortcut ShortcutOfKeyEvent(const QKeyEvent& event) {
  const std::optional<std::int32_t> key = VirtualKeyCode(event);
  // Besides a key without a code, three specific codes also give 0, so those presses are never
  // looked up and pass through the filter.
  if (!key || *key == 0x10 || *key == 0x11 || *key == 0x12) return 0;
  Shortcut shortcut = *key;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers.testFlag(Qt::ShiftModifier)) shortcut |= kShortcutShift;
  if (modifiers.testFlag(Qt::ControlModifier)) shortcut |= kShortcutControl;
  if (modifiers.testFlag(Qt::AltModifier)) shortcut |= kShortcutAlt;
  return shortcut;
}

CommandDispatch::CommandDispatch(HandlerRunner runHandler, CommandObserver afterHandlers)
    : runHandler_(std::move(runHandler)), afterHandlers_(std::move(afterHandlers)) {
  // Needs an existing application object; the filter then sees events sent to every object.
  qApp->installEventFilter(this);
}

CommandDispatch::~CommandDispatch() {
  // The application may already be gone when the dispatcher is destroyed.
  if (qApp) qApp->removeEventFilter(this);
}

CommandDispatch::WindowTables& CommandDispatch::Tables(QWidget* window) {
  // try_emplace adds empty tables only on a window's first use, so the destroyed connection is
  // made once; Forget then erases the entry, so no table outlives its window.
  auto [it, added] = windows_.try_emplace(window);
  if (added) {
    it->second.window = window;
    connect(window, &QObject::destroyed, this, &CommandDispatch::Forget);
  }
  return it->second;
}

const CommandDispatch::WindowTables* CommandDispatch::FindTables(const QWidget* window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

void CommandDispatch::Forget(QObject* window) { windows_.erase(window); }

void CommandDispatch::AddShortcut(QWidget* window, Shortcut shortcut, CommandId command) {
  // An ignored add creates no tables for the window.
  if (window == nullptr || ShortcutKey(shortcut) == 0) return;
  Tables(window).shortcuts[shortcut] = command;
}

void CommandDispatch::RemoveShortcut(QWidget* window, Shortcut shortcut) {
  if (const auto it = windows_.find(window); it != windows_.end()) {
    it->second.shortcuts.erase(shortcut);
  }
}

std::optional<CommandId> CommandDispatch::ShortcutCommand(QWidget* window,
                                                          Shortcut shortcut) const {
  if (const WindowTables* tables = FindTables(window)) {
    if (const auto it = tables->shortcuts.find(shortcut); it != tables->shortcuts.end()) {
      return it->second;
    }
  }
  return std::nullopt;
}

std::vector<std::pair<Shortcut, CommandId>> CommandDispatch::Shortcuts(QWidget* window) const {
  const WindowTables* tables = FindTables(window);
  if (tables == nullptr) return {};
  return {tables->shortcuts.begin(), tables->shortcuts.end()};
}

void CommandDispatch::Bind(QWidget* window, CommandId command, BoundTarget target) {
  if (window == nullptr) return;
  std::multimap<CommandId, BoundTarget>& bindings = Tables(window).bindings;
  // Scans only this command's bindings; a multimap keeps equal keys in insertion order, which is
  // the order Fire runs them in.
  const auto [first, last] = bindings.equal_range(command);
  for (auto it = first; it != last; ++it) {
    if (it->second == target) return;
  }
  bindings.emplace(command, target);
}

void CommandDispatch::Unbind(QWidget* window, CommandId command, BoundTarget target) {
  const auto tables = windows_.find(window);
  if (tables == windows_.end()) return;
  std::multimap<CommandId, BoundTarget>& bindings = tables->second.bindings;
  const auto [first, last] = bindings.equal_range(command);
  for (auto it = first; it != last; ++it) {
    if (it->second == target) {
      // Bind never stores a duplicate, so this removes the only match.
      bindings.erase(it);
      return;
    }
  }
}

void CommandDispatch::UnbindAll(QWidget* window, CommandId command) {
  if (const auto tables = windows_.find(window); tables != windows_.end()) {
    tables->second.bindings.erase(command);
  }
}

std::vector<BoundTarget> CommandDispatch::Targets(QWidget* window, CommandId command) const {
  std::vector<BoundTarget> targets;
  if (const WindowTables* tables = FindTables(window)) {
    const auto [first, last] = tables->bindings.equal_range(command);
    for (auto it = first; it != last; ++it) targets.push_back(it->second);
  }
  return targets;
}

void CommandDispatch::Fire(QWidget* window, CommandId command) {
  // The guard turns null if a handler destroys the window; the queued close then does nothing and
  // the observer receives null.
  const QPointer<QWidget> guard(window);
  // A handler may rebind the command (or close the window): run what was bound when it fired.
  for (const BoundTarget& target : Targets(window, command)) {
    if (target.kind == BoundTarget::Kind::kCloseWindow) {
      // The close arrives as an event of its own, after this command is done.
      QMetaObject::invokeMethod(
          this,
          [guard] {
            if (guard) guard->close();
          },
          Qt::QueuedConnection);
    } else if (runHandler_) {
      runHandler_(target.handler, command);
    }
  }
  if (afterHandlers_) afterHandlers_(guard.data(), command);
}

bool CommandDispatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  // Keys pressed in any child count for its top-level window, whose table alone is consulted.
  QWidget* window = static_cast<QWidget*>(watched)->window();
  if (FindTables(window) == nullptr) return false;
  const Shortcut shortcut = ShortcutOfKeyEvent(*static_cast<QKeyEvent*>(event));
  if (shortcut == 0) return false;
  const std::optional<CommandId> command = ShortcutCommand(window, shortcut);
  if (!command) return false;
  Fire(window, *command);
  // Returning true consumes the key, so the focused widget never receives it; unmatched keys
  // return false and go on as usual.
  return true;
}

}  // namespace vexlor
