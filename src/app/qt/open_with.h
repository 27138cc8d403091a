#pragma once
// Open With: the shown image handed to another program, either one of the user's actions
// (Ctrl+1..9 and the "Open With..." menus) or one picked with "Browse...", which may then
// become an action. A pasted image is first written to a PNG file in the private temporary
// folder. Programs get the path as one argument, never through a shell.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/qt/app_state.h"
#include "commands/command_ids.h"

namespace vexlor {

class CommandHost;
class FileDialogs;
class MainWindow;

class OpenWith {
 public:
  // Starts a program with an argument vector in a folder; true when it started.
  using StartProgram = std::function<bool(
      const std::string& program, const std::vector<std::string>& args, const std::string& folder)>;
  // Whether the Shift key is held down now.
  using ShiftHeld = std::function<bool()>;
  // Blocks the user-interface thread for the given time.
  using Pause = std::function<void(std::chrono::milliseconds)>;
  // Asks for the name of a new action, offering `proposal`; "" when cancelled.
  using AskName = std::function<std::string(const std::string& proposal)>;

  static constexpr std::chrono::milliseconds kShiftPoll{10};
  static constexpr std::chrono::milliseconds kBeforeNameBox{500};

  OpenWith(AppState& state, MainWindow& window, CommandHost& commands, FileDialogs& dialogs);

  // Called while a menu is built: an entry for each action, then a separator.
  void BuildActionMenu();
  // The path to give a program: the shown file, or a pasted image written as temp.png
  // (temp-2.png, ...) in the private temporary folder; "" when there is none.
  std::string FileForHandOff();
  // Ctrl+1..9: the action of the fired number. With Shift held the window hides, the program
  // starts once Shift is released, and the viewer quits.
  void ActionCB(CommandId fired);
  // "Browse...": runs a program picked in the Open dialog and offers to keep it as an action.
  void OpenWithBrowseCB();

  void SetStartProgram(StartProgram start) { start_ = std::move(start); }
  void SetShiftHeld(ShiftHeld shiftHeld) { shiftHeld_ = std::move(shiftHeld); }
  void SetPause(Pause pause) { pause_ = std::move(pause); }
  void SetAskName(AskName askName) { askName_ = std::move(askName); }

 private:
  bool Start(const std::string& program, const std::string& file);
  void WaitForShiftRelease();

  AppState& state_;
  MainWindow& window_;
  CommandHost& commands_;
  FileDialogs& dialogs_;
  StartProgram start_;
  ShiftHeld shiftHeld_;
  Pause pause_;
  AskName askName_;
  // Where "Browse..." opens: the viewer's own folder at first, then the last program's.
  std::string lastBrowseFolder_;
};

}  // namespace vexlor
