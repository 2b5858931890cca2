#pragma once
// The start flow's commands (IStartFlowCommands of navigation management): the PIN popup at
// start, the PIN request on resume, the end of the start, quitting, the general helper's
// posting and the destination selection's Address button filler for a map opened late. The
// battery warning popup comes through a builder; while it is missing that Make answers null
// and the start flow goes on without the warning. Interface thread only.
#include <cstdint>

#include "app/builders.h"

class CGUICommand;

struct CStartFlowCommandBuilders {
    // The battery warning popup of the warn state: (warn state).
    CBuilder<CGUICommand*(int32_t)> powerWarningPopup{"CNavHandlePowerWarningPopupCmd"};
};
CStartFlowCommandBuilders& GetStartFlowCommandBuilders();

// Serves the start flow's commands; the program installs it at start.
void InstallStartFlowCommands();
void UninstallStartFlowCommands();
