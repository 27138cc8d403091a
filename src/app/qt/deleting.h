#pragma once
// Delete: the shown file goes to the trash, or is removed for good after a question, and the
// next file of its folder is shown; an empty window when none is left.

#include <functional>
#include <string>

#include "app/qt/app_state.h"
#include "commands/command_ids.h"

namespace vexlor {

class ImageOpening;
class MainWindow;
class ViewRefresh;

class Deleting {
 public:
  // Asks whether the file is to be removed for good; true for Yes.
  using Confirm = std::function<bool(const std::string& path)>;
  // Whether the Shift key is held down now.
  using ShiftHeld = std::function<bool()>;

  Deleting(AppState& state, MainWindow& window, ViewRefresh& views, ImageOpening& opening);

  // DeleteCB, for Delete and Delete (Permanent).
  void DeleteCB(CommandId fired) { DeleteCurrentFile(fired == CMD_DeletePermanent); }
  void DeleteCurrentFile(bool permanent);

  void SetConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  void SetShiftHeld(ShiftHeld shiftHeld) { shiftHeld_ = std::move(shiftHeld); }

 private:
  void ShowNothing();

  AppState& state_;
  MainWindow& window_;
  ViewRefresh& views_;
  ImageOpening& opening_;
  Confirm confirm_;
  ShiftHeld shiftHeld_;
};

}  // namespace vexlor
