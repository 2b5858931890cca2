/*
 * Turns an exception in a popup button's handler into a report and a posted close of that popup,
 * and keeps a failed post from escaping into the caller's catch block.
 */
#include "app/commands/popup_handler_catch.h"

#include "app/commands/destroy_popup_cmd.h"
#include "app/general_helper.h"
#include "extcomp/gui/core/gui_trace.h"

void HandlePopupHandlerFailure(CGUICommand& handler, const char* text, int32_t buttonValue, const char* closingText,
                               ui::DialogId popupDialog, ui::ObjectId fadeRectangleId)
{
    // Done first, so the handler counts as finished even if reporting or posting throws.
    handler.SetFinished(true);
    CGUITrace::ReportError("ERROR: ", CTextString(text) + CTextString(buttonValue) + closingText);
    try {
        const bool destroyKeyboard = false;
        GetGeneralHelper().ExecuteCommand(
            new CNavDestroyPopupCmd(popupDialog, fadeRectangleId, destroyKeyboard, nullptr));
    } catch (...) {
        // Without a command handler nothing can be posted; the report above stands.
    }
}
