#pragma once
// The start flow's commands (IStartFlowCommands of navigation management): the PIN popup at
// start, the PIN request on resume and the general helper's posting. The end of the start,
// quitting and the battery warning popup come through builders that their commands' files
// install; while one is missing its Make answers null and the start flow goes on without it.
// Interface thread only.
#include <cstdint>

#include "app/builders.h"

class CGUICommand;

struct CStartFlowCommandBuilders {
    // Records the start as done, then posts the follow-up once: (follow-up taken over).
    CBuilder<CGUICommand*(CGUICommand*)> startUpDone{"CNavStartupDoneCmd"};
    CBuilder<CGUICommand*()> quitProgram{"CNavQuitProgramCommand"};
    // The battery warning popup of the warn state: (warn state).
    CBuilder<CGUICommand*(int32_t)> powerWarningPopup{"CNavHandlePowerWarningPopupCmd"};
};
CStartFlowCommandBuilders& GetStartFlowCommandBuilders();

// Serves the start flow's commands; the program installs it at start.
void InstallStartFlowCommands();
void UninstallStartFlowCommands();
