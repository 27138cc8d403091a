#pragma once
// The one list of commands and handlers. Everything else about them (the command constants,
// the handler enum, the names the registry knows, the handler table of the shell) is made from
// these two lists, so a command or a handler is declared here and nowhere else.

// Every command: X(name, number). The registry knows each as "#CMD_" + name, in this order.
#define VEXLOR_COMMANDS(X)          \
  X(NoOp, 0)                        \
  X(Prev, 1)                        \
  X(Next, 2)                        \
  X(Open, 3)                        \
  X(Save, 4)                        \
  X(SaveAs, 5)                      \
  X(Rename, 6)                      \
  X(Delete, 7)                      \
  X(Explorer, 8)                    \
  X(Properties, 9)                  \
  X(CopyImage, 10)                  \
  X(PasteImage, 11)                 \
  X(CopyPath, 12)                   \
  X(Close, 13)                      \
  X(About, 14)                      \
  X(RotLeft, 15)                    \
  X(RotRight, 16)                   \
  X(Fullscreen, 17)                 \
  X(ToggleStatus, 18)               \
  X(ToggleSlideshow, 19)            \
  X(Reload, 20)                     \
  X(Pause, 21)                      \
  X(EditPrefs, 22)                  \
  X(OpenWithBrowse, 23)             \
  X(CustomBackground, 24)           \
  X(CustomFullscreen, 25)           \
  X(New, 26)                        \
  X(ToggleSingleInstance, 27)       \
  X(ToggleSingleInstanceHotkey, 28) \
  X(Back, 29)                       \
  X(Forward, 30)                    \
  X(SpeedUp, 31)                    \
  X(SlowDown, 32)                   \
  X(ClearDebugger, 33)              \
  X(FirstOpenWith, 1000)            \
  X(OpenWith1, 1000)                \
  X(OpenWith2, 1001)                \
  X(OpenWith3, 1002)                \
  X(OpenWith4, 1003)                \
  X(OpenWith5, 1004)                \
  X(OpenWith6, 1005)                \
  X(OpenWith7, 1006)                \
  X(OpenWith8, 1007)                \
  X(OpenWith9, 1008)                \
  X(DeletePermanent, 1009)          \
  X(ZoomIn, 1010)                   \
  X(ZoomOut, 1011)                  \
  X(ZoomFit, 1012)                  \
  X(Zoom100, 1013)                  \
  X(CopyDataURI, 1014)

// Every handler the menu definition can name: X(name). The registry knows each as name + "()",
// in this order, before the commands.
#define VEXLOR_HANDLERS(X)        \
  X(OpenCB)                       \
  X(SaveCB)                       \
  X(SaveAsCB)                     \
  X(RenameCB)                     \
  X(DeleteCB)                     \
  X(ExplorerCB)                   \
  X(PropertiesCB)                 \
  X(PrevCB)                       \
  X(NextCB)                       \
  X(BackCB)                       \
  X(ForwardCB)                    \
  X(ReloadCB)                     \
  X(CopyImg)                      \
  X(CopyPath)                     \
  X(CopyDataURI)                  \
  X(PasteCB)                      \
  X(RotCW)                        \
  X(RotCCW)                       \
  X(ZoomInCB)                     \
  X(ZoomOutCB)                    \
  X(Zoom100CB)                    \
  X(ZoomFitCB)                    \
  X(FullscreenCB)                 \
  X(StartStopCB)                  \
  X(SpeedUpCB)                    \
  X(SlowDownCB)                   \
  X(ToggleStatusbarCB)            \
  X(CustomBackgroundCB)           \
  X(CustomFullscreenCB)           \
  X(OpenWithBrowseCB)             \
  X(ActionCB)                     \
  X(BuildActionMenu)              \
  X(ToggleSingleInstanceHotkeyCB) \
  X(NewCB)                        \
  X(EditPrefsCB)                  \
  X(Close)                        \
  X(CloseWinCB)                   \
  X(AboutCB)
