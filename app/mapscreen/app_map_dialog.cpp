#include "app/mapscreen/app_map_dialog.h"

#include <memory>

#include "app/builders.h"
#include "app/mapscreen/lib_map_interface.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"

void CAppMapDialog::PostMapModeSwitch(int32_t mode)
{
    // The map dialog's entry asks for its mode on every showing; without the GUI commands
    // nothing can operate the toolbox, so nothing is posted.
    CBuilder<CGUICommand*(int32_t)>& build = GetAppBuilders().navMapModeSwitchFromDiaCmd;
    if (!build.IsInstalled())
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        if (CGUICommand* command = build(mode))
            handler->AddCommand(command);
}

void CAppMapDialog::SetPendingMapCommand(CGUICommand* command)
{
    GetNavLibMapInterface().SetPendingCommand(command);
}

void CAppMapDialog::ShowWaitForGps(const CTextString& /*message*/, const CTextString& /*button*/,
                                   CGUICommand* switchCommand, const CTextString& secondButton,
                                   CGUICommand* secondCommand)
{
    // The box has its own message and button texts. Until the GUI commands install the box the
    // commands stay the handler's, as before.
    CBuilder<CGUICommand*(CGUICommand*, const CTextString&, CGUICommand*)>& build =
        GetAppBuilders().waitForGPSRequester;
    if (!build.IsInstalled())
        return;
    CGUICommand* box = build(switchCommand, secondButton, secondCommand);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && box)
        handler->AddCommand(box);
}

void InstallMapDialog()
{
    ServiceSlot<INavMapDialog>::InstallObject(std::make_shared<CAppMapDialog>());
}
