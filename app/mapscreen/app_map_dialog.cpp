#include "app/mapscreen/app_map_dialog.h"

#include <memory>

#include "app/mapscreen/lib_map_interface.h"
#include "base/service_slot.h"

void CAppMapDialog::PostMapModeSwitch(int32_t /*mode*/) {}

void CAppMapDialog::SetPendingMapCommand(CGUICommand* command)
{
    GetNavLibMapInterface().SetPendingCommand(command);
}

void CAppMapDialog::ShowWaitForGps(const CTextString& /*message*/, const CTextString& /*button*/,
                                   CGUICommand* /*switchCommand*/, const CTextString& /*secondButton*/,
                                   CGUICommand* /*secondCommand*/)
{
}

void InstallMapDialog()
{
    ServiceSlot<INavMapDialog>::InstallObject(std::make_shared<CAppMapDialog>());
}
