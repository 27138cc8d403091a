/*
 * Hands the shown image to another program: either a configured action picked by its command
 * number, or a program chosen in the Open dialog. Both paths go through FileForHandOff, which
 * gives the shown file's own path or writes a pasted image to a temporary PNG. They then go
 * through Start, which runs the program with that path as its only argument. Starting programs,
 * reading Shift, pausing and asking for a name are held as replaceable functions with Qt defaults
 * set here. Their setters can swap them before any callback runs.
 */
#include "app/qt/open_with.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include "app/qt/command_host.h"
#include "app/qt/event_loop.h"
#include "external/open_with_list.h"
#include "files/paths.h"
#include "imaging/encoders/encoders.h"
#include "menu/qt/menu_manager.h"
#include "platform/private_temp_folder.h"
#include "platform/qt/program_start.h"
#include "windows/qt/file_dialog.h"
#include "windows/qt/input_box.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"

namespace vexlor {

// Each hook gets its platform default here. askName_ captures this, so it reaches window_ only
// when it is called, not while members are still being initialised.
OpenWith::OpenWith(AppState& state, MainWindow& window, CommandHost& commands, FileDialogs& dialogs)
    : state_(state),
      window_(window),
      commands_(commands),
      dialogs_(dialogs),
      start_(StartDetachedProgram),
      shiftHeld_(
          [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; }),
      pause_([](std::chrono::milliseconds time) { QThread::msleep(std::uint64_t(time.count())); }),
      askName_([this](const std::string& proposal) {
        return AskText("Name", "Name for this action:", proposal, &window_);
      }) {}

void OpenWith::BuildActionMenu() {
  const std::vector<ActionMenuEntry> entries = ActionMenuEntries(state_.settings.programs);
  // No actions means no entries and no separator either, so the menu gains nothing.
  if (entries.empty()) return;
  MenuManager& menus = commands_.Menus();
  for (const ActionMenuEntry& entry : entries) {
    menus.AddDefinedItem(entry.mmid, entry.number, entry.text, MenuImage{}, false);
  }
  menus.AddSeparator();
}

std::string OpenWith::FileForHandOff() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) return {};
  // A file on disk is handed over as it is; only an image without a path is encoded.
  if (!current.Path.empty()) return current.Path;
  const std::optional<std::string> folder = PrivateTempFolder();
  if (!folder) return {};
  const std::string path = UniqueFileName(*folder, "temp", "png");
  // A failed encode yields "", which both callbacks take as nothing to hand over and stop.
  return EncodeImageByExtension(*current.ShownImage(), path) ? path : std::string();
}

void OpenWith::ActionCB(CommandId fired) {
  if (!state_.shown.Current().HasImage()) return;
  // A fired id that gives no index among the configured programs does nothing.
  const std::optional<std::size_t> index = ActionIndexFor(fired, state_.settings.programs.size());
  if (!index) return;
  const std::string program = state_.settings.programs[*index].command;
  const std::string file = FileForHandOff();
  if (file.empty()) return;
  // Shift is read once, before hiding, so whether the viewer quits is fixed even though Shift is
  // released before the start.
  const bool leaving = shiftHeld_();
  if (leaving) {
    window_.hide();
    WaitForShiftRelease();
  }
  const bool started = Start(program, file);
  if (leaving) {
    if (started) {
      // The quit is requested only after the program reports a start.
      RequestQuit(state_);
    } else {
      // Nothing was handed over: the viewer stays, and so does its window.
      window_.show();
    }
  }
}

void OpenWith::OpenWithBrowseCB() {
  if (!state_.shown.Current().HasImage()) return;
  // The first browse opens in the viewer's own folder; later ones open in the folder of the last
  // program picked.
  if (lastBrowseFolder_.empty()) {
    lastBrowseFolder_ = FolderWithSeparator(QCoreApplication::applicationDirPath().toStdString());
  }
  const std::string program =
      dialogs_.OpenProgramDialog("Open With", lastBrowseFolder_, &window_).path;
  if (program.empty()) return;
  // The folder is remembered as soon as a program is picked, even if starting it fails below.
  lastBrowseFolder_ = FolderPart(program);
  const std::string file = FileForHandOff();
  if (file.empty()) return;
  if (!Start(program, file)) {
    ShowMessage(MessageKind::Warning, "Vexlor", "Could not run:\n" + program, &window_);
    return;
  }
  // A program already kept as an action is not offered again.
  if (IsKnownProgram(state_.settings.programs, program)) return;
  pause_(kBeforeNameBox);
  const std::string name = askName_(ProposedActionName(program));
  // The popup menus are rebuilt only when an action was added, so the new entry appears in them.
  if (AddOpenWithAction(state_.settings.programs, name, program)) {
    commands_.Menus().BuildPopupMenus();
  }
}

bool OpenWith::Start(const std::string& program, const std::string& file) {
  // The program runs with the file as its only argument and the file's folder as its working
  // folder; for "/pics/a.jpg" the argument vector is {"/pics/a.jpg"}.
  return start_(program, {file}, FolderPart(file));
}

void OpenWith::WaitForShiftRelease() {
  // The window is to be gone at once, not when the loop next runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  while (shiftHeld_()) pause_(kShiftPoll);
}

}  // namespace vexlor
