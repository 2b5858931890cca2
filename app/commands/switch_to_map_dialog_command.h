#pragma once
// The switch to the map dialog (dialog 3): the dialog switch, then the shared sub-dialog 66,
// the map control's fillers, the view sizes for navigation management, the entry origin, the
// route-entry request and button 219 by trigger, and the add-on buttons' fillers. A failure
// reports the source and trigger, deletes the map dialog and switches back. Registered for
// target 3 by InstallMapCommandBuilders. Interface thread only.
#include <cstdint>

#include "app/commands/base_switch_dialog_command.h"
#include "appcore/ui_names.h"

class CNavSwitchToMapDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::DialogId kMapDialog = ui::DLG_MAP;

    CNavSwitchToMapDialogCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
    void Do() override;
    int32_t GetTrigger() const { return m_trigger; }

private:
    void SetUpMapDialog();
    ui::ObjectId m_trigger;
};
