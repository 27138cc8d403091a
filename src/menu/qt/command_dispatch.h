#pragma once
// How a command reaches its handlers. Each window has its own table of keyboard shortcuts and
// its own bindings of (command number) to handlers. A key filter turns every key press into a
// shortcut — the Windows virtual-key code of the key with Shift, Control and Alt — and fires
// the command the window's table gives it; the key is then consumed. A fired command runs each
// distinct handler bound to it once, then tells the event loop.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "commands/command_ids.h"
#include "menu/shortcut_text.h"

class QKeyEvent;
class QWidget;

namespace vexlor {

// What a binding runs: a handler, or the posting of a close event to the window (for items
// that close their window after their handler has run).
struct BoundTarget {
  enum class Kind { kHandler, kCloseWindow };
  Kind kind = Kind::kHandler;
  HandlerId handler = HandlerId{};

  static BoundTarget Handler(HandlerId id) { return {Kind::kHandler, id}; }
  static BoundTarget CloseWindow() { return {Kind::kCloseWindow, HandlerId{}}; }
  bool operator==(const BoundTarget&) const = default;
};

// The shortcut of a key event: 0 for a key without a virtual-key code (a modifier alone).
Shortcut ShortcutOfKeyEvent(const QKeyEvent& event);

class CommandDispatch : public QObject {
  Q_OBJECT

 public:
  // Runs one handler for a command; the command is what the handler reads as the current one.
  using HandlerRunner = std::function<void(HandlerId handler, CommandId command)>;
  // Runs after the handlers of every fired command (the event loop's own handling).
  using CommandObserver = std::function<void(QWidget* window, CommandId command)>;

  // Installs the key filter on the application.
  CommandDispatch(HandlerRunner runHandler, CommandObserver afterHandlers);
  ~CommandDispatch() override;

  // Adding a shortcut the window already has replaces the command it fires.
  void AddShortcut(QWidget* window, Shortcut shortcut, CommandId command);
  void RemoveShortcut(QWidget* window, Shortcut shortcut);
  std::optional<CommandId> ShortcutCommand(QWidget* window, Shortcut shortcut) const;
  // The window's shortcuts with their commands, in shortcut order.
  std::vector<std::pair<Shortcut, CommandId>> Shortcuts(QWidget* window) const;

  // Binding the same target to the same command of a window twice keeps one binding.
  void Bind(QWidget* window, CommandId command, BoundTarget target);
  void Unbind(QWidget* window, CommandId command, BoundTarget target);
  void UnbindAll(QWidget* window, CommandId command);
  std::vector<BoundTarget> Targets(QWidget* window, CommandId command) const;

  // Runs what is bound to the command on the window, then the observer.
  void Fire(QWidget* window, CommandId command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct WindowTables {
    QPointer<QWidget> window;
    std::map<Shortcut, CommandId> shortcuts;
    std::multimap<CommandId, BoundTarget> bindings;
  };
  WindowTables& Tables(QWidget* window);
  const WindowTables* FindTables(const QWidget* window) const;
  void Forget(QObject* window);

  HandlerRunner runHandler_;
  CommandObserver afterHandlers_;
  std::map<const QObject*, WindowTables> windows_;
};

}  // namespace vexlor
