#pragma once
// The switch-to commands of the settings dialog (12), the TMC traffic message dialog (13) and
// the dialog after the start animation (18). Built by the switch table (their class names are
// registered by InstallSettingsCommandBuilders) and posted once. Interface thread only.
#include <cstdint>

#include "app/commands/base_switch_dialog_command.h"

class CNavSwitchToSettingsDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr int32_t kContainerId = 485;
    static constexpr int32_t kStartStateId = 623;
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    // The dialog, dialog 66 under 485, the status set, the start state filler; then input is
    // released at once, as the settings dialog has no filler that would do it.
    void Do() override;
};

class CNavSwitchToTMCDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr int32_t kContainerId = 452;
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    void Do() override;
};

class CNavSwitchToStartDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr int32_t kFirstAnimatorId = 378;
    static constexpr int32_t kSecondAnimatorId = 380;
    static constexpr int32_t kDemoParentId = 621;
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    // Ends the start animation (no busy animation), hangs dialog 74 under the root, switches
    // and prepares the hidden demo player. A failed switch posts the input unblock.
    void Do() override;
};
