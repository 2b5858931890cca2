#include "extcomp/gui/core/gui_command.h"

#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"

CGUICommand::CGUICommand(uint32_t priority) : m_priority(priority)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // Without a handler nobody would ever delete the command.
    if (!handler)
        throw CGUITrace::ReportError("ERROR: ", "CGUICommand::CGUICommand: There is no command handler.\n");
    handler->RegisterCommand(this);
}
