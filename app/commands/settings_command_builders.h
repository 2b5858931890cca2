#pragma once
// The fillers that the settings, TMC and start switches and the settings commands build but
// that live with the settings, TMC list and start state fillers. Each is reached through a
// builder the program installs; while a builder is not installed its step is skipped, so the
// dialog still comes up without that filler. The builders hand the filler back unposted and
// make its formatter themselves. Interface thread only.
#include <cstdint>

#include "app/builders.h"

class CGUICommand;
class COemImageIdFormatter;

struct CSettingsFillerBuilders {
    // The start state filler (CStartIntroStateFillerCmd over a CGPSIndicatorFormatter):
    // (target object id).
    CBuilder<CGUICommand*(ui::ObjectId)> startIntroStateFillerCmd{"CStartIntroStateFillerCmd"};
    // The TMC dialog's filler (CTMCDialogFillerCmd over a CTMCMessageFormatter): (target id).
    CBuilder<CGUICommand*(ui::ObjectId)> tmcDialogFillerCmd{"CTMCDialogFillerCmd"};
    // The settings list filler (CSettingsDialogFillerCmd over a CSettingsDlgFormatter):
    // (target object id, settings category).
    CBuilder<CGUICommand*(ui::ObjectId, int32_t)> settingsDialogFillerCmd{"CSettingsDialogFillerCmd"};
    // The PIN popup filler (CPopUpPinFillerCmd over a CPinFormatter): (target id, mode, object
    // id); its further values are 0.
    CBuilder<CGUICommand*(ui::ObjectId, int32_t, int32_t)> popUpPinFillerCmd{"CPopUpPinFillerCmd"};
    // The maker's picture filler (CNavSetAnimatedPopupImageIdCmd) over the formatter given,
    // which it takes over whenever it returns: (target id, formatter).
    CBuilder<CGUICommand*(ui::ObjectId, COemImageIdFormatter*)> setAnimatedPopupImageIdCmd{
        "CNavSetAnimatedPopupImageIdCmd"};
};

// The process's settings filler builders, empty until the program installs them.
CSettingsFillerBuilders& GetSettingsFillerBuilders();

// The switch-to classes of dialogs 12, 13 and 18 (registered with the switch table) and the
// streamed settings commands (ids 23, 28, 29, 57, 74) of the builder table.
void InstallSettingsCommandBuilders();
void UninstallSettingsCommandBuilders();
