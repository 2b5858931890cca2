#pragma once
// The catch every popup button handler shares: the handler's text (which ends in "with given
// ID ") with the button value and its closing text is reported, the handler is finished, and
// its popup is closed by one CNavDestroyPopupCmd (keyboard kept, no follow-up), so a failed
// button never leaves the popup on screen. Called from inside a catch block of a Do.
#include <cstdint>

#include "appcore/ui_ids.h"

class CGUICommand;

void HandlePopupHandlerFailure(CGUICommand& handler, const char* text, int32_t buttonValue, const char* closingText,
                               ui::DialogId popupDialog, ui::ObjectId fadeRectangleId);
