#pragma once
// Ends the input block of a dialog switch, a roll menu or a popup animation: whoever finishes
// the change posts it once (AddCommand, then RemoveCommand at once), so the handler deletes it
// after its single run. Built in code only, never streamed.
#include "extcomp/gui/core/gui_command.h"

class CNavUnblockInputCmd : public CGUICommand {
public:
    // Registers with the command handler, which must exist.
    CNavUnblockInputCmd() : CGUICommand(0) {}
    // Clears the event handler's input-blocked flag and, when input was blocked, its pressed
    // object. Does not remove itself.
    void Do() override;
};
