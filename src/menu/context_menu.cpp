/*
 * Turns the window's state into the popup to show and the list of entry changes to apply before
 * showing it. Both are pure functions of ContextMenuState.
 */
#include "menu/context_menu.h"

namespace vexlor {
namespace {

using Change = PopupEntryState::Change;

void SetEnabled(std::vector<PopupEntryState>& states, int popup,
                std::initializer_list<CommandId> commands, bool enabled) {
  for (CommandId command : commands) {
    states.push_back({popup, command, enabled ? Change::kEnable : Change::kDisable});
  }
}

}  // namespace

std::vector<PopupEntryState> ContextMenuEntryStates(const ContextMenuState& state) {
  std::vector<PopupEntryState> states;
  SetEnabled(states, kPopupFull,
             {CMD_Save, CMD_SaveAs, CMD_Prev, CMD_Next, CMD_Fullscreen, CMD_CopyImage},
             state.has_image);
  SetEnabled(states, kPopupFull,
             {CMD_Rename, CMD_CopyPath, CMD_Properties, CMD_Explorer, CMD_Delete}, state.has_path);
  // Paste stays enabled in the three popups that list it, whether or not there is an image.
  for (int popup : {kPopupFull, kPopupNoPath, kPopupNoImage}) {
    SetEnabled(states, popup, {CMD_PasteImage}, true);
  }
  for (int popup : {kPopupFull, kPopupNoPath}) {
    SetEnabled(states, popup, {CMD_RotLeft, CMD_RotRight}, !state.animated);
  }
  for (int popup : {kPopupFull, kPopupNoPath, kPopupNoImage}) {
    states.push_back({popup, CMD_ToggleSingleInstance,
                      state.single_instance ? Change::kCheck : Change::kUncheck});
  }
  return states;
}

// The order decides overlaps. With no image and Shift held, the no-image popup shows. Shift gives
// the open-with popup even when there is no path.
int ChooseContextPopup(const ContextMenuState& state) {
  if (!state.has_image) return kPopupNoImage;
  if (state.shift_held) return kPopupOpenWith;
  if (!state.has_path) return kPopupNoPath;
  return kPopupFull;
}

}  // namespace vexlor
