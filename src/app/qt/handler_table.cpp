/*
 * Maps each HandlerId to a captureless function that runs on the window's parts and is given the
 * fired command. The kHandlers list is turned at compile time into an array indexed by
 * HandlerIndex. Listing an id twice makes that constant evaluation fail. FindHandlerFunction is a
 * bounds-checked lookup: an id with no entry, or one out of range, gives null.
 */
#include "app/qt/handler_table.h"

#include <array>
#include <initializer_list>

#include "app/qt/app_parts.h"
#include "app/qt/event_loop.h"
#include "app/qt/window_parts.h"
#include "view/qt/image_view.h"

namespace vexlor {

namespace {

// One handler together with the function that carries it out.
struct HandlerEntry {
  HandlerId id;
  // Some entries read the command because one handler serves several commands, such as Delete and
  // Delete (Permanent), or the Open With actions.
  HandlerFunction run;
};

// Each handler the program carries out, with what it does: the topic that owns the behaviour.
constexpr HandlerEntry kHandlers[] = {
    {HandlerId::OpenCB, [](WindowParts& parts, CommandId) { parts.open.Run(); }},
    {HandlerId::SaveCB, [](WindowParts& parts, CommandId) { parts.saving.Save(); }},
    {HandlerId::SaveAsCB, [](WindowParts& parts, CommandId) { parts.saving.SaveAs(); }},
    {HandlerId::CopyImg, [](WindowParts& parts, CommandId) { parts.clipboard.CopyImg(); }},
    {HandlerId::CopyPath, [](WindowParts& parts, CommandId) { parts.clipboard.CopyPath(); }},
    {HandlerId::CopyDataURI, [](WindowParts& parts, CommandId) { parts.clipboard.CopyDataURI(); }},
    {HandlerId::PasteCB, [](WindowParts& parts, CommandId) { parts.clipboard.PasteCB(); }},
    {HandlerId::RenameCB, [](WindowParts& parts, CommandId) { parts.renaming.RenameCB(); }},
    {HandlerId::DeleteCB,
     [](WindowParts& parts, CommandId command) { parts.deleting.DeleteCB(command); }},
    {HandlerId::ReloadCB, [](WindowParts& parts, CommandId) { parts.reload.ReloadCB(); }},
    {HandlerId::ExplorerCB, [](WindowParts& parts, CommandId) { parts.fileManager.ExplorerCB(); }},
    {HandlerId::PropertiesCB,
     [](WindowParts& parts, CommandId) { parts.fileManager.PropertiesCB(); }},
    {HandlerId::BuildActionMenu,
     [](WindowParts& parts, CommandId) { parts.openWith.BuildActionMenu(); }},
    {HandlerId::ActionCB,
     [](WindowParts& parts, CommandId command) { parts.openWith.ActionCB(command); }},
    {HandlerId::OpenWithBrowseCB,
     [](WindowParts& parts, CommandId) { parts.openWith.OpenWithBrowseCB(); }},
    {HandlerId::RotCW, [](WindowParts& parts, CommandId) { parts.rotation.TurnBy(+1); }},
    {HandlerId::RotCCW, [](WindowParts& parts, CommandId) { parts.rotation.TurnBy(-1); }},
    {HandlerId::PrevCB, [](WindowParts& parts, CommandId) { parts.navigation.Previous(); }},
    {HandlerId::NextCB, [](WindowParts& parts, CommandId) { parts.navigation.Next(); }},
    {HandlerId::BackCB, [](WindowParts& parts, CommandId) { parts.navigation.Back(); }},
    {HandlerId::ForwardCB, [](WindowParts& parts, CommandId) { parts.navigation.Forward(); }},
    {HandlerId::ZoomInCB,
     [](WindowParts& parts, CommandId) { parts.views.CurrentView().ZoomBy(+1, false); }},
    {HandlerId::ZoomOutCB,
     [](WindowParts& parts, CommandId) { parts.views.CurrentView().ZoomBy(-1, false); }},
    {HandlerId::Zoom100CB,
     [](WindowParts& parts, CommandId) { parts.views.CurrentView().SetZoomPercent(100.0); }},
    {HandlerId::ZoomFitCB,
     [](WindowParts& parts, CommandId) { parts.views.CurrentView().ZoomToFit(); }},
    {HandlerId::StartStopCB,
     [](WindowParts& parts, CommandId) {
       // In fullscreen the slideshow is started or stopped; otherwise the animation is.
       if (parts.fullscreen.Active()) {
         parts.slides.Toggle(true);
       } else {
         parts.animation.StartStop();
       }
     }},
    {HandlerId::CustomBackgroundCB,
     [](WindowParts& parts, CommandId) { parts.colours.ChooseBackground(); }},
    {HandlerId::CustomFullscreenCB,
     [](WindowParts& parts, CommandId) { parts.colours.ChooseFullscreen(); }},
    {HandlerId::SpeedUpCB,
     [](WindowParts& parts, CommandId) {
       // ChangeSpeed is given whether fullscreen is active and the slideshow, together with the
       // step of +1.
       parts.animation.ChangeSpeed(+1, parts.fullscreen.Active(), parts.slides.Show());
     }},
    {HandlerId::SlowDownCB,
     [](WindowParts& parts, CommandId) {
       parts.animation.ChangeSpeed(-1, parts.fullscreen.Active(), parts.slides.Show());
     }},
    {HandlerId::ToggleStatusbarCB,
     [](WindowParts& parts, CommandId) { parts.views.ToggleStatusbar(); }},
    {HandlerId::EditPrefsCB,
     [](WindowParts& parts, CommandId) { QuitAndEditSettings(parts.state); }},
    {HandlerId::FullscreenCB, [](WindowParts& parts, CommandId) { parts.fullscreen.Toggle(); }},
    {HandlerId::Close,
     [](WindowParts& parts, CommandId) {
       // Toggle returns at once without an image, so Close leaves fullscreen only when there is an
       // image and quits otherwise. This keeps Close from doing nothing in fullscreen.
       if (parts.state.shown.Current().HasImage() && parts.fullscreen.Active()) {
         parts.fullscreen.Toggle();
       } else {
         // Close quits whenever it is not leaving fullscreen with an image, whether or not the
         // window is in fullscreen.
         RequestQuit(parts.state);
       }
     }},
    {HandlerId::CloseWinCB, [](WindowParts& parts, CommandId) { RequestQuit(parts.state); }},
    {HandlerId::AboutCB,
     [](WindowParts& parts, CommandId) { parts.app.about->AboutCB(&parts.window); }},
    {HandlerId::ToggleSingleInstanceHotkeyCB,
     [](WindowParts& parts, CommandId) { parts.instances.ToggleSingleInstanceHotkeyCB(); }},
    {HandlerId::NewCB, [](WindowParts& parts, CommandId) { parts.instances.NewCB(); }},
};

// Indexed by HandlerIndex; each handler appears at most once in kHandlers.
constexpr std::array<HandlerFunction, kHandlerCount> MakeTable() {
  // Value-initialized: every slot starts null, so a handler missing from kHandlers stays null.
  std::array<HandlerFunction, kHandlerCount> table{};
  for (const HandlerEntry& entry : kHandlers) {
    // A throw reached during constant evaluation makes kHandlerTable ill-formed, so a duplicate
    // fails the build rather than the run.
    if (table[HandlerIndex(entry.id)] != nullptr) throw "a handler is listed twice";
    table[HandlerIndex(entry.id)] = entry.run;
  }
  return table;
}

// Being constexpr forces MakeTable, and with it the duplicate check, to run at compile time.
constexpr std::array<HandlerFunction, kHandlerCount> kHandlerTable = MakeTable();

}  // namespace

HandlerFunction FindHandlerFunction(HandlerId id) {
  const std::size_t index = HandlerIndex(id);
  // An index at or past kHandlerCount gives null instead of reading outside the array.
  return index < kHandlerTable.size() ? kHandlerTable[index] : nullptr;
}

}  // namespace vexlor
