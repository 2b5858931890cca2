#include "appcore/nav_unblock_input_cmd.h"

#include "extcomp/gui/core/gui_event_handler.h"

void CNavUnblockInputCmd::Do()
{
    // No event handler: nothing is blocked. Neither setter throws.
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    if (!handler) return;
    // A press from before the block ends with it; its release was dropped. Without a block the
    // press is the user's, under way: fillers that run on every position event post this
    // command too, and clearing it then would lose the click whose release comes next.
    if (handler->IsInputLocked()) handler->SetPressedObject(nullptr);
    handler->SetInputLock(false);
}
