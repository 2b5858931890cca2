#include "navmgmt/frame/nav_command.h"

#include "extcomp/gui/core/gui_command_handler.h"

CNavCommand::CNavCommand(CGUICommand* followUp, Owner owner) : CGUICommand(0), m_followUp(followUp), m_owner(owner) {}

void CNavCommand::Do()
{
    // Removal happens on the way out of Do whatever path Execute takes: a forgotten removal
    // on an early return would leave the command in the handler's completed queue for good.
    struct RemoveOnExit {
        CNavCommand* command;
        ~RemoveOnExit()
        {
            if (command->IsButtonOwned())
                return;
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->RemoveCommand(command);
        }
    } remove{this};
    Execute();
    if (m_followUp) {
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(m_followUp);
    }
}
