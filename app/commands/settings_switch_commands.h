#pragma once
// The switch-to commands of the settings dialog (12), the TMC traffic message dialog (13) and
// the dialog after the start animation (18). Built by the switch table (their class names are
// registered by InstallSettingsCommandBuilders) and posted once. Interface thread only.
#include <cstdint>

#include "app/commands/base_switch_dialog_command.h"
#include "appcore/ui_names.h"

class CNavSwitchToSettingsDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_SETTINGS_ROOT;
    static constexpr auto kStartStateId = ui::ObjectId(623);
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    // The dialog, dialog 66 under 485, the status set, the start state filler; then input is
    // released at once, as the settings dialog has no filler that would do it.
    void Do() override;
};

class CNavSwitchToTMCDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_TMC_ROOT;
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    void Do() override;
};

class CNavSwitchToStartDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kFirstAnimatorId = ui::OBJ_START_ANIMATION_ROOT;
    static constexpr ui::ObjectId kSecondAnimatorId = ui::OBJ_START_ANIMATION_END_ROOT;
    static constexpr ui::ObjectId kDemoParentId = ui::OBJ_START_ROOT;
    using CNavBaseSwitchDialogCommand::CNavBaseSwitchDialogCommand;
    // Ends the start animation (no busy animation), hangs dialog 74 under the root, switches
    // and prepares the hidden demo player. A failed switch posts the input unblock.
    void Do() override;
};
