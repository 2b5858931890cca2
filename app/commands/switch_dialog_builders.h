#pragma once
// How the layers below build CNavSwitchDialogCommand: the dialog streams' command id 6 (the
// builder table of app/builders.h), navigation management's command factory
// (CNavCommandFactory::CreateSwitchDialogCommand, which the hardware keys and the frame's
// switch reach too) and the dialog history (its command factory's switch). The program calls
// InstallSwitchDialogBuilders at start; UninstallSwitchDialogBuilders takes them back.
#include <cstdint>

#include "appcore/history_services.h"

// The dialog history's commands. The switch, the requesters, the choice of the target and
// navigation management's stop and add-to-route commands are made here; the others are none
// until made (the history skips a missing command).
class CHistorySwitchCommands : public IHistoryCommandFactory {
public:
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                         bool check) override;
    // A destination input left with a result: the selected result becomes the target.
    CGUICommand* MakeSetSelectedResultAsTargetCommand() override;
    CGUICommand* MakeSelectStoredTargetCommand() override;
    // Leaving the route planning with a plan: the plan cleared (mode 0 asks first), then the
    // follow-up; without it the back step would end nowhere, input blocked.
    CGUICommand* MakeDeleteRouteCommand(int32_t mode, CGUICommand* followUp) override;
    // Guidance stopped, simulation kept, the plan's routes forgotten; then the follow-up.
    CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) override;
    // The current target into the route plan at the position.
    CGUICommand* MakeAddTargetToRouteCommand(int32_t position) override;
    CGUICommand* MakeSetHomeTargetCommand() override { return nullptr; }
    CGUICommand* MakeSetMapViewModeCommand(int32_t, CGUICommand*) override { return nullptr; }
    CGUICommand* MakeStartTmcRecalculationCommand() override { return nullptr; }
    // A one-shot two-button message box over the faded dialog.
    void PostMessageBox(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel, CGUICommand* leftCommand,
                        int32_t rightLabel, CGUICommand* rightCommand) override;
    // The setting box: choice texts are the setting's label, then its two choices; the
    // right button's command learns the current choice.
    void PostSettingRequester(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel,
                              CGUICommand* leftCommand, int32_t rightLabel, CGUICommand* choiceCommand,
                              const std::vector<int32_t>& choiceTexts) override;
};

void InstallSwitchDialogBuilders();
void UninstallSwitchDialogBuilders();
