#pragma once
// A Back step of the dialog history requested on another thread than the interface thread
// (the hardware back key): the history takes no lock, so the request waits in the command
// queue and the step runs on the interface thread.
#include "extcomp/gui/core/gui_command.h"

class CDialogHistoryBackCmd : public CGUICommand {
public:
    CDialogHistoryBackCmd() : CGUICommand(0) {}
    // Runs once: the history's Back, then the command leaves the handler.
    void Do() override;

    // Any thread: posts a new Back command; false when there is no command handler.
    static bool Post();
};
