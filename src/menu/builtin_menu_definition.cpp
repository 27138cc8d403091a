/*
 * Holds the built-in menu definition as one UTF-8 XML text fixed at compile time and hands it out
 * unparsed. Several items share one number and callback, as the three SaveAs items do, so that one
 * command answers to more than one shortcut. An empty shortcut leaves such an item without one.
 * The menus name items by mmid in lower case, while the items spell them in mixed case. Popups
 * appear here in another order than kPopupMenuIds, which sets their numbers. Shortcut names such
 * as Cmd, Del, PadPlus and ] are rows of the key-name table, and flag words such as locked and
 * noprefs are rows of the flag-word table.
 */
#include "menu/builtin_menu_definition.h"

namespace vexlor {
namespace {

// Every command with its text, number, handler and default shortcut, then the menus: the
// hidden "mainMenu" and "fullscreen" supply keyboard shortcuts, the four popups the visible
// entries. The "win" attributes hold the values meant for a PC keyboard.
constexpr std::string_view kDefinition = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<MenuManager>
  <items>
    <item name="Open Image..." mmid="Open" number="#CMD_Open" callback="OpenCB()" shortcut="Cmd-O"/>
    <item name="Save" mmid="Save" number="#CMD_Save" callback="SaveCB()" shortcut="Cmd-S"/>
    <item name="Save As..." mmid="SaveAs" number="#CMD_SaveAs" callback="SaveAsCB()" shortcut="Cmd-Shift-S"/>
    <item name="Save As... 2" mmid="SaveAs2" number="#CMD_SaveAs" callback="SaveAsCB()" shortcut="Cmd-Alt-S"/>
    <item name="Save As... 3" mmid="SaveAs3" number="#CMD_SaveAs" callback="SaveAsCB()" shortcut="Shift-Alt-S"/>
    <item name="Rename..." mmid="Rename" number="#CMD_Rename" callback="RenameCB()" shortcut="Cmd-R"/>
    <item name="Delete" mmid="Delete" number="#CMD_Delete" callback="DeleteCB()" shortcut="Del"/>
    <item name="Delete (Permanent)" mmid="DeletePermanent" number="#CMD_DeletePermanent" callback="DeleteCB()" shortcut="Shift-Del"/>
    <item name="Previous" mmid="Prev" number="#CMD_Prev" callback="PrevCB()" shortcut="Left"/>
    <item name="Previous2" mmid="Prev2" number="#CMD_Prev" callback="PrevCB()" shortcut="A"/>
    <item name="Previous3" mmid="Prev3" number="#CMD_Prev" callback="PrevCB()" shortcut="PageUp"/>
    <item name="Previous4" mmid="Prev4" number="#CMD_Prev" callback="PrevCB()" shortcut="P"/>
    <item name="Next" mmid="Next" number="#CMD_Next" callback="NextCB()" shortcut="Right"/>
    <item name="Next2" mmid="Next2" number="#CMD_Next" callback="NextCB()" shortcut="D"/>
    <item name="Next3" mmid="Next3" number="#CMD_Next" callback="NextCB()" shortcut="PageDown"/>
    <item name="Next4" mmid="Next4" number="#CMD_Next" callback="NextCB()" shortcut="N"/>
    <item name="Show in Folder" mmid="Explorer" number="#CMD_Explorer" callback="ExplorerCB()" shortcut="Cmd-E"/>
    <item name="File Properties" mmid="Properties" number="#CMD_Properties" callback="PropertiesCB()" shortcut="Cmd-P"/>
    <item name="File Properties 2" mmid="Properties2" number="#CMD_Properties" callback="PropertiesCB()" winshortcut="Alt-Enter" winflags="locked"/>
    <item name="Copy Image" mmid="CopyImage" number="#CMD_CopyImage" callback="CopyImg()" shortcut="Cmd-C" flags="locked"/>
    <item name="Paste Image" mmid="PasteImage" number="#CMD_PasteImage" callback="PasteCB()" shortcut="Cmd-V" flags="locked"/>
    <item name="Copy Path" mmid="CopyPath" number="#CMD_CopyPath" callback="CopyPath()" shortcut="Cmd-X"/>
    <item name="Copy as DataURI" mmid="CopyDataURI" number="#CMD_CopyDataURI" callback="CopyDataURI()" shortcut="Cmd-Shift-C"/>
    <item name="Close" mmid="Close" number="#CMD_Close" callback="Close()" shortcut="Cmd-W"/>
    <item name="Close2" mmid="Close2" number="#CMD_Close" callback="Close()" winshortcut="Cmd-F4"/>
    <item name="About" mmid="About" number="#CMD_About" callback="none" shortcut="F1"/>
    <item name="Rotate Left (CCW)" mmid="RotLeft" number="#CMD_RotLeft" callback="RotCCW()" shortcut="Shift+R"/>
    <item name="Rotate Left (CCW) 2" mmid="RotLeft2" number="#CMD_RotLeft" callback="RotCCW()" shortcut="Cmd-Shift+Minus"/>
    <item name="Rotate Right (CW)" mmid="RotRight" number="#CMD_RotRight" callback="RotCW()" shortcut="R"/>
    <item name="Rotate Right (CW) 2" mmid="RotRight2" number="#CMD_RotRight" callback="RotCW()" shortcut="Cmd-Shift-Plus"/>
    <item name="Fullscreen" mmid="Fullscreen" number="#CMD_Fullscreen" callback="FullscreenCB()" shortcut="F11"/>
    <item name="Fullscreen2" mmid="Fullscreen2" number="#CMD_Fullscreen" callback="FullscreenCB()" shortcut="Cmd-F"/>
    <item name="Toggle Status Bar" mmid="ToggleStatus" number="#CMD_ToggleStatus" callback="ToggleStatusbarCB()" shortcut="Tab"/>
    <item name="Toggle Status Bar 2" mmid="ToggleStatus2" number="#CMD_ToggleStatus" callback="ToggleStatusbarCB()" shortcut="Shift-Tab"/>
    <item name="Reload" mmid="Reload" number="#CMD_Reload" callback="ReloadCB()" shortcut="F5"/>
    <item name="Start/Stop" mmid="StartStop" number="#CMD_Pause" callback="StartStopCB()" shortcut="Space"/>
    <item name="Edit Settings File" mmid="EditPrefs" number="#CMD_EditPrefs" callback="EditPrefsCB()" shortcut="Cmd-,"/>
    <item name="Browse..." mmid="OpenWithBrowse" number="#CMD_OpenWithBrowse" callback="OpenWithBrowseCB()" shortcut="Cmd-Shift-O"/>
    <item name="Set Background Color" mmid="CustomBackground" number="#CMD_CustomBackground" callback="CustomBackgroundCB()" shortcut="Cmd-B"/>
    <item name="Set Fullscreen Color" mmid="CustomFullscreen" number="#CMD_CustomFullscreen" callback="CustomFullscreenCB()" shortcut="Cmd-Shift-B"/>
    <item name="New Window" mmid="New" number="#CMD_New" callback="NewCB()" shortcut="Cmd-N"/>
    <item name="Toggle Single Instance" mmid="ToggleSingleInstance" number="#CMD_ToggleSingleInstance" callback="ToggleSingleInstanceHotkeyCB()" shortcut="Cmd-Shift-M"/>
    <item name="Back" mmid="Back" number="#CMD_Back" callback="BackCB()" shortcut="Alt-Left"/>
    <item name="Back2" mmid="Back2" number="#CMD_Back" callback="BackCB()" shortcut="Backspace"/>
    <item name="Forward" mmid="Forward" number="#CMD_Forward" callback="ForwardCB()" shortcut="Alt-Right"/>
    <item name="Forward2" mmid="Forward2" number="#CMD_Forward" callback="ForwardCB()" shortcut=""/>
    <item name="SpeedUp" mmid="SpeedUp" number="#CMD_SpeedUp" callback="SpeedUpCB()" shortcut="]"/>
    <item name="SlowDown" mmid="SlowDown" number="#CMD_SlowDown" callback="SlowDownCB()" shortcut="["/>
    <item name="Zoom In" mmid="ZoomIn" number="#CMD_ZoomIn" callback="ZoomInCB()" shortcut="Plus"/>
    <item name="Zoom In 2" mmid="ZoomIn2" number="#CMD_ZoomIn" callback="ZoomInCB()" shortcut="Cmd-Plus"/>
    <item name="Zoom In 3" mmid="ZoomIn3" number="#CMD_ZoomIn" callback="ZoomInCB()" shortcut="PadPlus"/>
    <item name="Zoom Out" mmid="ZoomOut" number="#CMD_ZoomOut" callback="ZoomOutCB()" shortcut="Minus"/>
    <item name="Zoom Out 2" mmid="ZoomOut2" number="#CMD_ZoomOut" callback="ZoomOutCB()" shortcut="Cmd-Minus"/>
    <item name="Zoom Out 3" mmid="ZoomOut3" number="#CMD_ZoomOut" callback="ZoomOutCB()" shortcut="PadMinus"/>
    <item name="Zoom 100%" mmid="Zoom100" number="#CMD_Zoom100" callback="Zoom100CB()" shortcut="0"/>
    <item name="Zoom 100% 2" mmid="Zoom100_2" number="#CMD_Zoom100" callback="Zoom100CB()" shortcut="Cmd-0"/>
    <item name="Zoom 100% 3" mmid="Zoom100_3" number="#CMD_Zoom100" callback="Zoom100CB()" shortcut="Pad0"/>
    <item name="Zoom Fit" mmid="ZoomFit" number="#CMD_ZoomFit" callback="ZoomFitCB()" shortcut="F"/>
    <item name="Zoom Fit 2" mmid="ZoomFit2" number="#CMD_ZoomFit" callback="ZoomFitCB()" shortcut=""/>
    <item name="Open With 1" mmid="OpenWith1" number="#CMD_OpenWith1" callback="ActionCB()" shortcut="Cmd-1"/>
    <item name="Open With 2" mmid="OpenWith2" number="#CMD_OpenWith2" callback="ActionCB()" shortcut="Cmd-2"/>
    <item name="Open With 3" mmid="OpenWith3" number="#CMD_OpenWith3" callback="ActionCB()" shortcut="Cmd-3"/>
    <item name="Open With 4" mmid="OpenWith4" number="#CMD_OpenWith4" callback="ActionCB()" shortcut="Cmd-4"/>
    <item name="Open With 5" mmid="OpenWith5" number="#CMD_OpenWith5" callback="ActionCB()" shortcut="Cmd-5"/>
    <item name="Open With 6" mmid="OpenWith6" number="#CMD_OpenWith6" callback="ActionCB()" shortcut="Cmd-6"/>
    <item name="Open With 7" mmid="OpenWith7" number="#CMD_OpenWith7" callback="ActionCB()" shortcut="Cmd-7"/>
    <item name="Open With 8" mmid="OpenWith8" number="#CMD_OpenWith8" callback="ActionCB()" shortcut="Cmd-8"/>
    <item name="Open With 9" mmid="OpenWith9" number="#CMD_OpenWith9" callback="ActionCB()" shortcut="Cmd-9"/>
    <item name="NoOp" mmid="NoOp" number="#CMD_NoOp" flags="noprefs"/>
  </items>
  <menus>
    <menu mmid="mainMenu">
      <hidden>
        <item mmid="prev"/>
        <item mmid="prev2"/>
        <item mmid="prev3"/>
        <item mmid="prev4"/>
        <item mmid="next"/>
        <item mmid="next2"/>
        <item mmid="next3"/>
        <item mmid="next4"/>
        <item mmid="open"/>
        <item mmid="save"/>
        <item mmid="saveas"/>
        <item mmid="saveas2"/>
        <item mmid="saveas3"/>
        <item mmid="rename"/>
        <item mmid="delete"/>
        <item mmid="deletepermanent"/>
        <item mmid="explorer"/>
        <item mmid="properties"/>
        <item mmid="properties2"/>
        <item mmid="copyimage"/>
        <item mmid="pasteimage"/>
        <item mmid="copypath"/>
        <item mmid="copydatauri"/>
        <item mmid="close"/>
        <item mmid="close2"/>
        <item mmid="about"/>
        <item mmid="rotleft"/>
        <item mmid="rotleft2"/>
        <item mmid="rotright"/>
        <item mmid="rotright2"/>
        <item mmid="fullscreen"/>
        <item mmid="fullscreen2"/>
        <item mmid="togglestatus"/>
        <item mmid="togglestatus2"/>
        <item mmid="reload"/>
        <item mmid="startstop"/>
        <item mmid="editprefs"/>
        <item mmid="openwithbrowse"/>
        <item mmid="custombackground"/>
        <item mmid="customfullscreen"/>
        <item mmid="new"/>
        <item mmid="togglesingleinstance"/>
        <item mmid="back"/>
        <item mmid="back2"/>
        <item mmid="forward"/>
        <item mmid="forward2"/>
        <item mmid="speedup"/>
        <item mmid="slowdown"/>
        <item mmid="zoomin"/>
        <item mmid="zoomin2"/>
        <item mmid="zoomin3"/>
        <item mmid="zoomout"/>
        <item mmid="zoomout2"/>
        <item mmid="zoomout3"/>
        <item mmid="zoom100"/>
        <item mmid="zoom100_2"/>
        <item mmid="zoom100_3"/>
        <item mmid="zoomfit"/>
        <item mmid="zoomfit2"/>
        <item mmid="openwith1"/>
        <item mmid="openwith2"/>
        <item mmid="openwith3"/>
        <item mmid="openwith4"/>
        <item mmid="openwith5"/>
        <item mmid="openwith6"/>
        <item mmid="openwith7"/>
        <item mmid="openwith8"/>
        <item mmid="openwith9"/>
      </hidden>
    </menu>
    <menu mmid="fullscreen">
      <hidden>
        <item mmid="fullscreen"/>
        <item mmid="fullscreen2"/>
        <item mmid="close"/>
        <item mmid="close2"/>
        <item mmid="copyimage"/>
        <item mmid="copypath"/>
        <item mmid="copydatauri"/>
        <item mmid="startstop"/>
        <item mmid="rotleft"/>
        <item mmid="rotleft2"/>
        <item mmid="rotright"/>
        <item mmid="rotright2"/>
        <item mmid="prev"/>
        <item mmid="prev2"/>
        <item mmid="prev3"/>
        <item mmid="prev4"/>
        <item mmid="next"/>
        <item mmid="next2"/>
        <item mmid="next3"/>
        <item mmid="next4"/>
        <item mmid="back"/>
        <item mmid="back2"/>
        <item mmid="forward"/>
        <item mmid="forward2"/>
        <item mmid="speedup"/>
        <item mmid="slowdown"/>
        <item mmid="zoomin"/>
        <item mmid="zoomin2"/>
        <item mmid="zoomin3"/>
        <item mmid="zoomout"/>
        <item mmid="zoomout2"/>
        <item mmid="zoomout3"/>
        <item mmid="zoom100"/>
        <item mmid="zoom100_2"/>
        <item mmid="zoom100_3"/>
        <item mmid="zoomfit"/>
        <item mmid="zoomfit2"/>
      </hidden>
    </menu>
    <menu mmid="popupFull">
      <item mmid="open"/>
      <item mmid="save"/>
      <item mmid="saveas"/>
      <item mmid="rename"/>
      <bar/>
      <item mmid="prev"/>
      <item mmid="next"/>
      <bar/>
      <item mmid="rotleft"/>
      <item mmid="rotright"/>
      <item mmid="fullscreen"/>
      <bar/>
      <item mmid="copyimage"/>
      <item mmid="copypath"/>
      <item mmid="copydatauri"/>
      <item mmid="pasteimage"/>
      <bar/>
      <item mmid="explorer"/>
      <item mmid="properties"/>
      <item mmid="delete"/>
      <bar/>
      <sub name="Open With...">
        <call callback="BuildActionMenu()"/>
        <item mmid="openwithbrowse"/>
      </sub>
      <sub name="Settings...">
        <item mmid="custombackground"/>
        <item mmid="customfullscreen"/>
        <bar/>
        <item mmid="togglesingleinstance"/>
        <bar/>
        <item mmid="editprefs"/>
      </sub>
      <bar/>
      <item mmid="close"/>
    </menu>
    <menu mmid="popupNoPath">
      <item mmid="open"/>
      <item mmid="saveas"/>
      <bar/>
      <item mmid="rotleft"/>
      <item mmid="rotright"/>
      <item mmid="fullscreen"/>
      <bar/>
      <item mmid="copyimage"/>
      <item mmid="pasteimage"/>
      <bar/>
      <sub name="Open With...">
        <call callback="BuildActionMenu()"/>
        <item mmid="openwithbrowse"/>
      </sub>
      <sub name="Settings...">
        <item mmid="custombackground"/>
        <item mmid="customfullscreen"/>
        <bar/>
        <item mmid="togglesingleinstance"/>
        <bar/>
        <item mmid="editprefs"/>
      </sub>
      <bar/>
      <item mmid="close"/>
    </menu>
    <menu mmid="popupOpenWith">
      <call callback="BuildActionMenu()"/>
      <item mmid="openwithbrowse"/>
    </menu>
    <menu mmid="popupNoImage">
      <item mmid="open"/>
      <bar/>
      <item mmid="pasteimage"/>
      <bar/>
      <sub name="Settings...">
        <item mmid="custombackground"/>
        <item mmid="customfullscreen"/>
        <bar/>
        <item mmid="togglesingleinstance"/>
        <bar/>
        <item mmid="editprefs"/>
      </sub>
      <bar/>
      <item mmid="close"/>
    </menu>
  </menus>
</MenuManager>
)xml";

}  // namespace

// The view points into a constant of static storage duration. It therefore stays valid for the
// whole run and can be read from the loader thread with no copy or lock. Its size covers the whole
// text, including the newline after the closing tag, and LoadBuiltInMenuDefinition passes that
// size on with data().
std::string_view BuiltInMenuDefinition() { return kDefinition; }

}  // namespace vexlor
