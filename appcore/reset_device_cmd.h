#pragma once
// The command the settings store posts after restoring the default settings: the device
// starts again with them.
#include "extcomp/gui/core/gui_command.h"

class CResetDeviceCmd : public CGUICommand {
public:
    // Registers with the command handler, which must exist.
    CResetDeviceCmd() : CGUICommand(0) {}
    // Ends the program with the restart status; never returns.
    void Do() override;
};
