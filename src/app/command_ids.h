/*
 * Defines the numeric command ids, the name-to-id table that a registry reads, and the handler
 * enumeration with its name table and a reverse lookup. Command ids 0 to 33 are contiguous, the
 * Open With block fills 1000 to 1008, and later commands continue from 1009. Both tables are
 * constexpr std::arrays with declared sizes: adding an entry needs the size raised, since surplus
 * initializers do not compile, while a size left too large pads the table with empty-named entries
 * of value 0.
 */
#pragma once
// The command numbers of every user action, and the names under which the menu definition
// refers to them and to their handlers.

#include <array>
#include <cstdint>
#include <string_view>

namespace vexlor {

// A command number: the number of a menu item and the event number its shortcut fires.
using CommandId = std::int32_t;

// 0 is the lowest command number; the named commands from here to CMD_ClearDebugger are numbered 0
// to 33 with no gaps.
inline constexpr CommandId CMD_NoOp = 0;
inline constexpr CommandId CMD_Prev = 1;
inline constexpr CommandId CMD_Next = 2;
inline constexpr CommandId CMD_Open = 3;
inline constexpr CommandId CMD_Save = 4;
inline constexpr CommandId CMD_SaveAs = 5;
inline constexpr CommandId CMD_Rename = 6;
inline constexpr CommandId CMD_Delete = 7;
inline constexpr CommandId CMD_Explorer = 8;
inline constexpr CommandId CMD_Properties = 9;
inline constexpr CommandId CMD_CopyImage = 10;
inline constexpr CommandId CMD_PasteImage = 11;
inline constexpr CommandId CMD_CopyPath = 12;
inline constexpr CommandId CMD_Close = 13;
inline constexpr CommandId CMD_About = 14;
inline constexpr CommandId CMD_RotLeft = 15;
inline constexpr CommandId CMD_RotRight = 16;
inline constexpr CommandId CMD_Fullscreen = 17;
inline constexpr CommandId CMD_ToggleStatus = 18;
inline constexpr CommandId CMD_ToggleSlideshow = 19;
inline constexpr CommandId CMD_Reload = 20;
inline constexpr CommandId CMD_Pause = 21;
inline constexpr CommandId CMD_EditPrefs = 22;
inline constexpr CommandId CMD_OpenWithBrowse = 23;
inline constexpr CommandId CMD_CustomBackground = 24;
inline constexpr CommandId CMD_CustomFullscreen = 25;
inline constexpr CommandId CMD_New = 26;
inline constexpr CommandId CMD_ToggleSingleInstance = 27;
inline constexpr CommandId CMD_ToggleSingleInstanceHotkey = 28;
inline constexpr CommandId CMD_Back = 29;
inline constexpr CommandId CMD_Forward = 30;
inline constexpr CommandId CMD_SpeedUp = 31;
inline constexpr CommandId CMD_SlowDown = 32;
inline constexpr CommandId CMD_ClearDebugger = 33;
// The Open With commands: CMD_OpenWith1 + i - 1 runs program i (1 to 9).
inline constexpr CommandId CMD_FirstOpenWith = 1000;
inline constexpr CommandId CMD_OpenWith1 = 1000;
// Equals CMD_OpenWith1 + kOpenWithCommandCount - 1, that is 1000 + 9 - 1 = 1008; a different count
// would need this and every later id moved.
inline constexpr CommandId CMD_OpenWith9 = 1008;
inline constexpr int kOpenWithCommandCount = 9;
// Starts right after the Open With block, so growing that block means renumbering the ids from
// here to CMD_CopyDataURI.
inline constexpr CommandId CMD_DeletePermanent = 1009;
inline constexpr CommandId CMD_ZoomIn = 1010;
inline constexpr CommandId CMD_ZoomOut = 1011;
inline constexpr CommandId CMD_ZoomFit = 1012;
inline constexpr CommandId CMD_Zoom100 = 1013;
inline constexpr CommandId CMD_CopyDataURI = 1014;

// Pairs a registry name, written with a leading "#", with its command number.
struct NamedCommand {
  std::string_view name;
  CommandId id;
};

// Every command name the registry knows, in registration order.
inline constexpr std::array<NamedCommand, 50> kCommandNames = {{
    {"#CMD_NoOp", CMD_NoOp},
    {"#CMD_Prev", CMD_Prev},
    {"#CMD_Next", CMD_Next},
    {"#CMD_Open", CMD_Open},
    {"#CMD_Save", CMD_Save},
    {"#CMD_SaveAs", CMD_SaveAs},
    {"#CMD_Rename", CMD_Rename},
    {"#CMD_Delete", CMD_Delete},
    {"#CMD_Explorer", CMD_Explorer},
    {"#CMD_Properties", CMD_Properties},
    {"#CMD_CopyImage", CMD_CopyImage},
    {"#CMD_PasteImage", CMD_PasteImage},
    {"#CMD_CopyPath", CMD_CopyPath},
    {"#CMD_Close", CMD_Close},
    {"#CMD_About", CMD_About},
    {"#CMD_RotLeft", CMD_RotLeft},
    {"#CMD_RotRight", CMD_RotRight},
    {"#CMD_Fullscreen", CMD_Fullscreen},
    {"#CMD_ToggleStatus", CMD_ToggleStatus},
    {"#CMD_ToggleSlideshow", CMD_ToggleSlideshow},
    {"#CMD_Reload", CMD_Reload},
    {"#CMD_Pause", CMD_Pause},
    {"#CMD_EditPrefs", CMD_EditPrefs},
    {"#CMD_OpenWithBrowse", CMD_OpenWithBrowse},
    {"#CMD_CustomBackground", CMD_CustomBackground},
    {"#CMD_CustomFullscreen", CMD_CustomFullscreen},
    {"#CMD_New", CMD_New},
    {"#CMD_ToggleSingleInstance", CMD_ToggleSingleInstance},
    {"#CMD_ToggleSingleInstanceHotkey", CMD_ToggleSingleInstanceHotkey},
    {"#CMD_Back", CMD_Back},
    {"#CMD_Forward", CMD_Forward},
    {"#CMD_SpeedUp", CMD_SpeedUp},
    {"#CMD_SlowDown", CMD_SlowDown},
    {"#CMD_ClearDebugger", CMD_ClearDebugger},
    {"#CMD_FirstOpenWith", CMD_FirstOpenWith},
    {"#CMD_OpenWith1", 1000},
    {"#CMD_OpenWith2", 1001},
    {"#CMD_OpenWith3", 1002},
    {"#CMD_OpenWith4", 1003},
    {"#CMD_OpenWith5", 1004},
    {"#CMD_OpenWith6", 1005},
    {"#CMD_OpenWith7", 1006},
    {"#CMD_OpenWith8", 1007},
    {"#CMD_OpenWith9", 1008},
    {"#CMD_DeletePermanent", CMD_DeletePermanent},
    {"#CMD_ZoomIn", CMD_ZoomIn},
    {"#CMD_ZoomOut", CMD_ZoomOut},
    {"#CMD_ZoomFit", CMD_ZoomFit},
    {"#CMD_Zoom100", CMD_Zoom100},
    {"#CMD_CopyDataURI", CMD_CopyDataURI},
}};

// The handlers the menu definition can name. The values are what the registry stores for
// each handler name; the Qt shell binds one function to each in its own table.
enum class HandlerId : std::int32_t {
  // Numbering starts at 1, so 0 is never a handler and HandlerName returns empty for it; the rest
  // follow in declaration order, making AboutCB 38.
  OpenCB = 1,
  SaveCB,
  SaveAsCB,
  RenameCB,
  DeleteCB,
  ExplorerCB,
  PropertiesCB,
  PrevCB,
  NextCB,
  BackCB,
  ForwardCB,
  ReloadCB,
  CopyImg,
  CopyPath,
  CopyDataURI,
  PasteCB,
  RotCW,
  RotCCW,
  ZoomInCB,
  ZoomOutCB,
  Zoom100CB,
  ZoomFitCB,
  FullscreenCB,
  StartStopCB,
  SpeedUpCB,
  SlowDownCB,
  ToggleStatusbarCB,
  CustomBackgroundCB,
  CustomFullscreenCB,
  OpenWithBrowseCB,
  ActionCB,
  BuildActionMenu,
  ToggleSingleInstanceHotkeyCB,
  NewCB,
  EditPrefsCB,
  Close,
  CloseWinCB,
  AboutCB,
};

// Pairs a handler's written name, including its "()", with its enum value.
struct NamedHandler {
  std::string_view name;
  HandlerId id;
};

// Every handler name, as the menu definition writes it once "()" is appended.
inline constexpr std::array<NamedHandler, 38> kHandlerNames = {{
    {"OpenCB()", HandlerId::OpenCB},
    {"SaveCB()", HandlerId::SaveCB},
    {"SaveAsCB()", HandlerId::SaveAsCB},
    {"RenameCB()", HandlerId::RenameCB},
    {"DeleteCB()", HandlerId::DeleteCB},
    {"ExplorerCB()", HandlerId::ExplorerCB},
    {"PropertiesCB()", HandlerId::PropertiesCB},
    {"PrevCB()", HandlerId::PrevCB},
    {"NextCB()", HandlerId::NextCB},
    {"BackCB()", HandlerId::BackCB},
    {"ForwardCB()", HandlerId::ForwardCB},
    {"ReloadCB()", HandlerId::ReloadCB},
    {"CopyImg()", HandlerId::CopyImg},
    {"CopyPath()", HandlerId::CopyPath},
    {"CopyDataURI()", HandlerId::CopyDataURI},
    {"PasteCB()", HandlerId::PasteCB},
    {"RotCW()", HandlerId::RotCW},
    {"RotCCW()", HandlerId::RotCCW},
    {"ZoomInCB()", HandlerId::ZoomInCB},
    {"ZoomOutCB()", HandlerId::ZoomOutCB},
    {"Zoom100CB()", HandlerId::Zoom100CB},
    {"ZoomFitCB()", HandlerId::ZoomFitCB},
    {"FullscreenCB()", HandlerId::FullscreenCB},
    {"StartStopCB()", HandlerId::StartStopCB},
    {"SpeedUpCB()", HandlerId::SpeedUpCB},
    {"SlowDownCB()", HandlerId::SlowDownCB},
    {"ToggleStatusbarCB()", HandlerId::ToggleStatusbarCB},
    {"CustomBackgroundCB()", HandlerId::CustomBackgroundCB},
    {"CustomFullscreenCB()", HandlerId::CustomFullscreenCB},
    {"OpenWithBrowseCB()", HandlerId::OpenWithBrowseCB},
    {"ActionCB()", HandlerId::ActionCB},
    {"BuildActionMenu()", HandlerId::BuildActionMenu},
    {"ToggleSingleInstanceHotkeyCB()", HandlerId::ToggleSingleInstanceHotkeyCB},
    {"NewCB()", HandlerId::NewCB},
    {"EditPrefsCB()", HandlerId::EditPrefsCB},
    {"Close()", HandlerId::Close},
    {"CloseWinCB()", HandlerId::CloseWinCB},
    {"AboutCB()", HandlerId::AboutCB},
}};

// The registered name of a handler ("OpenCB()"); empty for a value that names none.
constexpr std::string_view HandlerName(HandlerId id) {
  // A linear search over the 38 entries that can run at compile time, since both the function and
  // the table are constexpr; no two entries share a value, so at most one can match.
  for (const NamedHandler& handler : kHandlerNames) {
    if (handler.id == id) return handler.name;
  }
  // Reached for any value outside 1 to 38, such as one cast from an unknown integer.
  return {};
}

}  // namespace vexlor
