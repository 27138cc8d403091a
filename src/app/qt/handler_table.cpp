#include "app/qt/handler_table.h"

#include "app/qt/application.h"
#include "view/qt/image_view.h"

namespace vexlor {

namespace {

// Handlers whose behaviour comes with later parts of the program: registered, bound and
// callable, doing nothing yet.
void NotYetAvailable(Application&) {}

void ZoomInCB(Application& app) { app.CurrentView().ZoomBy(+1, false); }
void ZoomOutCB(Application& app) { app.CurrentView().ZoomBy(-1, false); }
void Zoom100CB(Application& app) { app.CurrentView().SetZoomPercent(100.0); }
void ZoomFitCB(Application& app) { app.CurrentView().ZoomToFit(); }
void ToggleStatusbarCB(Application& app) { app.ToggleStatusbar(); }
void PrevCB(Application& app) { app.NavigateFolder(NavigationKind::Previous, -1); }
void NextCB(Application& app) { app.NavigateFolder(NavigationKind::Next, +1); }
void BackCB(Application& app) { app.NavigateHistory(NavigationKind::Back, -1); }
void ForwardCB(Application& app) { app.NavigateHistory(NavigationKind::Forward, +1); }
void CloseCB(Application& app) { app.Close(); }
void CloseWinCB(Application& app) { app.CloseWinCB(); }
void EditPrefsCB(Application& app) { app.EditPrefs(); }

}  // namespace

const std::array<HandlerEntry, kHandlerNames.size()> kHandlerTable = {{
    {HandlerId::OpenCB, NotYetAvailable},
    {HandlerId::SaveCB, NotYetAvailable},
    {HandlerId::SaveAsCB, NotYetAvailable},
    {HandlerId::RenameCB, NotYetAvailable},
    {HandlerId::DeleteCB, NotYetAvailable},
    {HandlerId::ExplorerCB, NotYetAvailable},
    {HandlerId::PropertiesCB, NotYetAvailable},
    {HandlerId::PrevCB, PrevCB},
    {HandlerId::NextCB, NextCB},
    {HandlerId::BackCB, BackCB},
    {HandlerId::ForwardCB, ForwardCB},
    {HandlerId::ReloadCB, NotYetAvailable},
    {HandlerId::CopyImg, NotYetAvailable},
    {HandlerId::CopyPath, NotYetAvailable},
    {HandlerId::CopyDataURI, NotYetAvailable},
    {HandlerId::PasteCB, NotYetAvailable},
    {HandlerId::RotCW, NotYetAvailable},
    {HandlerId::RotCCW, NotYetAvailable},
    {HandlerId::ZoomInCB, ZoomInCB},
    {HandlerId::ZoomOutCB, ZoomOutCB},
    {HandlerId::Zoom100CB, Zoom100CB},
    {HandlerId::ZoomFitCB, ZoomFitCB},
    {HandlerId::FullscreenCB, NotYetAvailable},
    {HandlerId::StartStopCB, NotYetAvailable},
    {HandlerId::SpeedUpCB, NotYetAvailable},
    {HandlerId::SlowDownCB, NotYetAvailable},
    {HandlerId::ToggleStatusbarCB, ToggleStatusbarCB},
    {HandlerId::CustomBackgroundCB, NotYetAvailable},
    {HandlerId::CustomFullscreenCB, NotYetAvailable},
    {HandlerId::OpenWithBrowseCB, NotYetAvailable},
    {HandlerId::ActionCB, NotYetAvailable},
    {HandlerId::BuildActionMenu, NotYetAvailable},
    {HandlerId::ToggleSingleInstanceHotkeyCB, NotYetAvailable},
    {HandlerId::NewCB, NotYetAvailable},
    {HandlerId::EditPrefsCB, EditPrefsCB},
    {HandlerId::Close, CloseCB},
    {HandlerId::CloseWinCB, CloseWinCB},
    {HandlerId::AboutCB, NotYetAvailable},
}};

HandlerFunction FindHandlerFunction(HandlerId id) {
  for (const HandlerEntry& binding : kHandlerTable) {
    if (binding.id == id) return binding.run;
  }
  return nullptr;
}

}  // namespace vexlor
