/*
 * Brings a Back request into the command queue: Post queues a fresh command, whose Do steps the
 * history back and then takes itself out of the handler.
 */
#include "appcore/dialog_history_back_cmd.h"

#include "appcore/dialog_history.h"
#include "extcomp/gui/core/gui_command_handler.h"

void CDialogHistoryBackCmd::Do()
{
    CDialogHistory::Instance()->Back();
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

bool CDialogHistoryBackCmd::Post()
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // The command would throw without a handler, and nobody would run it.
    if (!handler)
        return false;
    auto* command = new CDialogHistoryBackCmd();
    if (handler->AddCommand(command))
        return true;
    // Do will not hand this one back, so it happens here.
    handler->RemoveCommand(command);
    return false;
}
