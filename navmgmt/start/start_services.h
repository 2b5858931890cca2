#pragma once
// What the start flow calls in the GUI commands and the application frame above navigation
// management, installed by them (ServiceSlot). Each Make answers a new command registered with
// the command handler and not yet posted; null when it cannot be made. Interface thread only.
#include <cstdint>

#include "appcore/ui_ids.h"

class CGUICommand;

class IStartFlowCommands {
public:
    virtual ~IStartFlowCommands() = default;
    // The general helper's one-shot posting.
    virtual void ExecuteCommand(CGUICommand* command) = 0;
    // Ends the program.
    virtual CGUICommand* MakeQuitProgram() = 0;
    // Records the start as done, then runs the follow-up once.
    virtual CGUICommand* MakeStartUpDone(CGUICommand* followUp) = 0;
    // The PIN popup (dialog 78) over the object in display mode 2; its handler posts the
    // follow-up after a correct PIN.
    virtual CGUICommand* MakePinPopup(ui::ObjectId parentObjectId, CGUICommand* followUp) = 0;
    // Shows the PIN popup again after the device resumed, when a PIN is set.
    virtual CGUICommand* MakePinCheckOnResume() = 0;
    // Opens the battery warning popup of the warn state (display mode 2) unless it is shown.
    virtual CGUICommand* MakePowerWarningPopup(int32_t warnState) = 0;
    // The destination selection's Address button filler, for a map opened after the selection
    // was built (the button's choice of input is made once); null when the selection is not
    // on screen.
    virtual CGUICommand* MakeEnterDestinationButtonFiller() = 0;
};

namespace navmgmt {

// Through the service; without it the command is posted and handed back to the handler, as
// the helper does.
void ExecuteCommand(CGUICommand* command);
// Null without the service.
CGUICommand* MakeQuitProgram();

} // namespace navmgmt
