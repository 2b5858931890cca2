#include "appcore/nav_unblock_input_cmd.h"

#include "extcomp/gui/core/gui_event_handler.h"

void CNavUnblockInputCmd::Do()
{
    // No event handler: nothing is blocked. Neither setter throws.
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // Persistent fillers post this on every run, blocked or not: a press made while nothing was
    // blocked is the user's own, and dropping it between its down and its up loses the click.
    if (!handler || !handler->IsInputLocked())
        return;
    // A press from before the block would click on its release, which the block swallowed.
    handler->SetPressedObject(nullptr);
    handler->SetInputLock(false);
}
