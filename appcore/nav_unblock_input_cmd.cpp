#include "appcore/nav_unblock_input_cmd.h"

#include "extcomp/gui/core/gui_event_handler.h"

void CNavUnblockInputCmd::Do()
{
    // No event handler: nothing is blocked. Neither setter throws.
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance()) {
        handler->SetPressedObject(nullptr);
        handler->SetInputLock(false);
    }
}
