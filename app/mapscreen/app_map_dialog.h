#pragma once
// What navigation management calls in the map dialog: the pending map command goes to the
// map control bridge. The map-mode switch and the waiting popup are GUI commands built above
// this library through their builders; until those are installed the two calls do nothing, as
// they do with no map dialog installed, and the commands handed over stay the handler's.
#include <cstdint>

#include "navmgmt/frame/interface_services.h"

class CAppMapDialog : public INavMapDialog {
public:
    void PostMapModeSwitch(int32_t mode) override;
    // Replaces the bridge's pending command.
    void SetPendingMapCommand(CGUICommand* command) override;
    void ShowWaitForGps(const CTextString& message, const CTextString& button, CGUICommand* switchCommand,
                        const CTextString& secondButton, CGUICommand* secondCommand) override;
};

// Installs the map dialog for navigation management (part of InstallInterfaceFrame).
void InstallMapDialog();
