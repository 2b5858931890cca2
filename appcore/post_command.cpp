/*
 * Fetches the handler anew on each call and passes the command to its queue.
 */
#include "appcore/post_command.h"

#include "extcomp/gui/core/gui_command_handler.h"

namespace appcore {

void Post(CGUICommand* command)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && command)
        handler->AddCommand(command);
}

} // namespace appcore
