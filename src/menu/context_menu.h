#pragma once
// The right-click menu of the main window: which popup shows, and which of its entries are
// enabled and checked.

#include <array>
#include <string_view>
#include <vector>

#include "commands/command_ids.h"

namespace vexlor {

// The platform menu numbers: the four popups and the main window's own menu.
inline constexpr int kPopupFull = 0;
inline constexpr int kPopupNoPath = 1;
inline constexpr int kPopupNoImage = 2;
inline constexpr int kPopupOpenWith = 3;
inline constexpr int kMainMenuNumber = 5;

// The definition's menus behind the popups, by popup number; built in this order.
inline constexpr std::array<std::string_view, 4> kPopupMenuIds = {"popupFull", "popupNoPath",
                                                                  "popupNoImage", "popupOpenWith"};
inline constexpr std::string_view kMainMenuId = "mainMenu";
inline constexpr std::string_view kFullscreenMenuId = "fullscreen";

// What the context menu depends on, read when the right button is released.
struct ContextMenuState {
  bool has_image = false;
  bool has_path = false;  // false for a pasted image
  bool animated = false;
  bool single_instance = false;
  bool shift_held = false;
};

// One change to an entry of a popup; a popup without the entry ignores it.
struct PopupEntryState {
  enum class Change { kEnable, kDisable, kCheck, kUncheck };
  int popup;
  CommandId command;
  Change change;

  bool operator==(const PopupEntryState&) const = default;
};

// The changes to make before showing, in order.
std::vector<PopupEntryState> ContextMenuEntryStates(const ContextMenuState& state);

// The popup to show: no image, then Shift held, then no path, else the full one.
int ChooseContextPopup(const ContextMenuState& state);

}  // namespace vexlor
