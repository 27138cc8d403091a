#include "app/qt/handler_table.h"

#include <array>
#include <initializer_list>

#include "app/qt/about_box.h"
#include "app/qt/animation_playback.h"
#include "app/qt/application.h"
#include "app/qt/clipboard_commands.h"
#include "app/qt/colours.h"
#include "app/qt/command_host.h"
#include "app/qt/deleting.h"
#include "app/qt/event_loop.h"
#include "app/qt/file_manager_commands.h"
#include "app/qt/fullscreen.h"
#include "app/qt/instances.h"
#include "app/qt/navigation.h"
#include "app/qt/open_command.h"
#include "app/qt/open_with.h"
#include "app/qt/reload.h"
#include "app/qt/renaming.h"
#include "app/qt/rotation.h"
#include "app/qt/saving.h"
#include "app/qt/slideshow_playback.h"
#include "app/qt/view_refresh.h"
#include "view/qt/image_view.h"

namespace vexlor {

namespace {

struct HandlerEntry {
  HandlerId id;
  HandlerFunction run;
};

// Each handler the program carries out, with what it does: the topic that owns the behaviour.
constexpr HandlerEntry kHandlers[] = {
    {HandlerId::OpenCB, [](Application& app, CommandId) { app.Open().Run(); }},
    {HandlerId::SaveCB, [](Application& app, CommandId) { app.Saver().Save(); }},
    {HandlerId::SaveAsCB, [](Application& app, CommandId) { app.Saver().SaveAs(); }},
    {HandlerId::CopyImg, [](Application& app, CommandId) { app.Clipboard().CopyImg(); }},
    {HandlerId::CopyPath, [](Application& app, CommandId) { app.Clipboard().CopyPath(); }},
    {HandlerId::CopyDataURI, [](Application& app, CommandId) { app.Clipboard().CopyDataURI(); }},
    {HandlerId::PasteCB, [](Application& app, CommandId) { app.Clipboard().PasteCB(); }},
    {HandlerId::RenameCB, [](Application& app, CommandId) { app.Renamer().RenameCB(); }},
    {HandlerId::DeleteCB,
     [](Application& app, CommandId command) { app.Deleter().DeleteCB(command); }},
    {HandlerId::ReloadCB, [](Application& app, CommandId) { app.Reloader().ReloadCB(); }},
    {HandlerId::ExplorerCB, [](Application& app, CommandId) { app.FileManager().ExplorerCB(); }},
    {HandlerId::PropertiesCB,
     [](Application& app, CommandId) { app.FileManager().PropertiesCB(); }},
    {HandlerId::BuildActionMenu,
     [](Application& app, CommandId) { app.OpenWithPrograms().BuildActionMenu(); }},
    {HandlerId::ActionCB,
     [](Application& app, CommandId command) { app.OpenWithPrograms().ActionCB(command); }},
    {HandlerId::OpenWithBrowseCB,
     [](Application& app, CommandId) { app.OpenWithPrograms().OpenWithBrowseCB(); }},
    {HandlerId::RotCW, [](Application& app, CommandId) { app.Rotator().TurnBy(+1); }},
    {HandlerId::RotCCW, [](Application& app, CommandId) { app.Rotator().TurnBy(-1); }},
    {HandlerId::PrevCB, [](Application& app, CommandId) { app.Navigator().Previous(); }},
    {HandlerId::NextCB, [](Application& app, CommandId) { app.Navigator().Next(); }},
    {HandlerId::BackCB, [](Application& app, CommandId) { app.Navigator().Back(); }},
    {HandlerId::ForwardCB, [](Application& app, CommandId) { app.Navigator().Forward(); }},
    {HandlerId::ZoomInCB,
     [](Application& app, CommandId) { app.Views().CurrentView().ZoomBy(+1, false); }},
    {HandlerId::ZoomOutCB,
     [](Application& app, CommandId) { app.Views().CurrentView().ZoomBy(-1, false); }},
    {HandlerId::Zoom100CB,
     [](Application& app, CommandId) { app.Views().CurrentView().SetZoomPercent(100.0); }},
    {HandlerId::ZoomFitCB,
     [](Application& app, CommandId) { app.Views().CurrentView().ZoomToFit(); }},
    {HandlerId::StartStopCB,
     [](Application& app, CommandId) {
       if (app.State().fullscreenActive) {
         app.Slides().Toggle();
       } else {
         app.Animation().StartStop();
       }
     }},
    {HandlerId::CustomBackgroundCB,
     [](Application& app, CommandId) { app.BackgroundColours().ChooseBackground(); }},
    {HandlerId::CustomFullscreenCB,
     [](Application& app, CommandId) { app.BackgroundColours().ChooseFullscreen(); }},
    {HandlerId::SpeedUpCB, [](Application& app, CommandId) { app.Animation().ChangeSpeed(+1); }},
    {HandlerId::SlowDownCB, [](Application& app, CommandId) { app.Animation().ChangeSpeed(-1); }},
    {HandlerId::ToggleStatusbarCB,
     [](Application& app, CommandId) { app.Views().ToggleStatusbar(); }},
    {HandlerId::EditPrefsCB, [](Application& app, CommandId) { QuitAndEditSettings(app.State()); }},
    {HandlerId::FullscreenCB, [](Application& app, CommandId) { app.FullscreenMode().Toggle(); }},
    {HandlerId::Close,
     [](Application& app, CommandId) {
       if (app.State().shown.Current().HasImage() && app.State().fullscreenActive) {
         app.FullscreenMode().Toggle();
       } else {
         RequestQuit(app.State());
       }
     }},
    {HandlerId::CloseWinCB, [](Application& app, CommandId) { RequestQuit(app.State()); }},
    {HandlerId::AboutCB, [](Application& app, CommandId) { app.About().AboutCB(app.Window()); }},
    {HandlerId::ToggleSingleInstanceHotkeyCB,
     [](Application& app, CommandId) { app.Instance().ToggleSingleInstanceHotkeyCB(); }},
    {HandlerId::NewCB, [](Application& app, CommandId) { app.Instance().NewCB(); }},
};

// Indexed by HandlerIndex; each handler appears at most once in kHandlers.
constexpr std::array<HandlerFunction, kHandlerCount> MakeTable() {
  std::array<HandlerFunction, kHandlerCount> table{};
  for (const HandlerEntry& entry : kHandlers) {
    if (table[HandlerIndex(entry.id)] != nullptr) throw "a handler is listed twice";
    table[HandlerIndex(entry.id)] = entry.run;
  }
  return table;
}

constexpr std::array<HandlerFunction, kHandlerCount> kHandlerTable = MakeTable();

}  // namespace

HandlerFunction FindHandlerFunction(HandlerId id) {
  const std::size_t index = HandlerIndex(id);
  return index < kHandlerTable.size() ? kHandlerTable[index] : nullptr;
}

}  // namespace vexlor
