/*
 * Answers navigation management's calls on the frame from the application's builders, the dialog
 * table and the command factory, and keeps no state of its own. A refill is posted here at once,
 * while a switch command is only built and returned, so posting it is left to the caller.
 */
#include "app/interface_frame.h"

#include <memory>

#include "app/builders.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/mapscreen/app_map_dialog.h"
#include "app/mapscreen/history_map_views.h"
#include "appcore/nav_command_factory.h"
#include "base/service_slot.h"

void CAppInterfaceFrame::RefillSearchDialog(int32_t dialogObjectHandle, int32_t value)
{
    // The value is the refill command's skip flag. Without the commands' builder (a frame
    // without the GUI commands) nothing is refilled, as with no frame at all.
    CBuilder<CGUICommand*(int32_t, bool)>& refill = GetAppBuilders().navExecSearchDiaFillerCmd;
    // Any value other than 0 becomes true, so 2 sets the skip flag just as 1 does.
    if (refill.IsInstalled())
        GetGeneralHelper().ExecuteCommand(refill(dialogObjectHandle, value != 0));
}

int32_t CAppInterfaceFrame::GetTargetID(CGUICommand* /*filler*/)
{
    return 0;
}

int32_t CAppInterfaceFrame::GetDialogObjectHandle(int32_t dialog)
{
    const DialogInfo* entry = GetDialogTable().Find(dialog);
    return entry ? entry->objectId : 0;
}

void CAppInterfaceFrame::StartWaitAnimation(bool /*restart*/) {}

void CAppInterfaceFrame::StopWaitAnimation() {}

CGUICommand* CAppInterfaceFrame::MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                                         bool check)
{
    const std::shared_ptr<CNavCommandFactory> factory = CNavCommandFactory::Instance();
    // Without a factory the answer is null and the follow-up is not touched, so callers must check
    // the result before they post it.
    return factory ? factory->CreateSwitchDialogCommand(from, to, focus, followUp, check) : nullptr;
}

void InstallInterfaceFrame()
{
    ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<CAppInterfaceFrame>());
    InstallMapDialog();
    InstallHistoryMapViews();
}
