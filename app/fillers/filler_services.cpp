/*
 * Connects the interfaces of the lower layers to the fillers. Each class casts the command it is
 * given to the type it needs and ignores, or answers 0 for, anything else; InstallFillerServices
 * puts one shared object of each into its service slot.
 */
#include "app/fillers/filler_services.h"

#include <memory>

#include "app/fillers/filler_cmd.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/interface_services.h"

void CFillerPersistence::SetPersistent(CGUICommand* command, bool persistent)
{
    if (auto* filler = dynamic_cast<CFillerCmd*>(command))
        filler->SetPersistent(persistent);
}

void CFillerCommandQueue::AddCommand(ISearchResultCommand* command)
{
    // The two types are separate bases of a filler, so the cast goes through the object's dynamic
    // type; null gives null.
    auto* guiCommand = dynamic_cast<CGUICommand*>(command);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (guiCommand && handler)
        handler->AddCommand(guiCommand);
}

int32_t CFillerInterfaceFrame::GetTargetID(CGUICommand* filler)
{
    auto* command = dynamic_cast<CFillerCmd*>(filler);
    return command ? command->GetTargetID() : 0;
}

void InstallFillerServices()
{
    ServiceSlot<IFillerPersistence>::InstallObject(std::make_shared<CFillerPersistence>());
    ServiceSlot<ISearchCommandQueue>::InstallObject(std::make_shared<CFillerCommandQueue>());
    ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<CFillerInterfaceFrame>());
}
