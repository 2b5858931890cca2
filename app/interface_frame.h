#pragma once
// What navigation management calls in the frame, over the process's dialog table. The
// refill of search dialogs runs the GUI commands' refill once (through the application's
// builders); the wait animation belongs to the controls and until it is built here those
// calls do nothing, as they do with no frame installed. The
// filler targets are answered by the fillers' frame (CFillerInterfaceFrame, app/fillers),
// which derives this one; here they are 0.
#include <cstdint>

#include "navmgmt/frame/interface_services.h"

class CAppInterfaceFrame : public INavInterfaceFrame {
public:
    // Runs CNavExecSearchDiaFillerCmd (dialog object, skip flag = value != 0) once.
    void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value) override;
    int32_t GetTargetID(CGUICommand* filler) override;
    // The table's object id of the dialog; 0, nothing reported, for a number it does not hold.
    int32_t GetDialogObjectHandle(int32_t dialog) override;
    void StartWaitAnimation(bool restart) override;
    void StopWaitAnimation() override;
    // Through the process-wide maker of the switch command (appcore's command factory).
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                         bool check) override;
};

// Installs the frame for navigation management (at start, once the table is read), with the
// map dialog's side (app/mapscreen/app_map_dialog.h) and the history's map views
// (app/mapscreen/history_map_views.h).
void InstallInterfaceFrame();
