#pragma once
// A command that its poster may stop while it runs: the on-screen keyboard aborts a layout
// switch still rolling when the next switch comes. The command classes live above this
// library and derive this one; the keyboard reaches them only through it.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

class CNavCancellableCommand : public CGUICommand {
public:
    explicit CNavCancellableCommand(uint32_t priority) : CGUICommand(priority) {}
    // Only while running (finished flag clear): the command is finished at once and its next
    // Do does nothing.
    virtual void Cancel() = 0;
};
