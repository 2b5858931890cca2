#include "app/commands/start_flow_commands.h"

#include <memory>

#include "app/check_pin_protection_cmd.h"
#include "app/commands/destination_switch_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/pin_popup_command.h"
#include "app/commands/program_commands.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/start/start_services.h"

namespace {

constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;

template <class Builder, class... Args> CGUICommand* IfInstalled(const Builder& builder, Args... args)
{
    return builder.IsInstalled() ? builder(args...) : nullptr;
}

class CStartFlowCommands : public IStartFlowCommands {
public:
    void ExecuteCommand(CGUICommand* command) override { GetGeneralHelper().ExecuteCommand(command); }

    CGUICommand* MakeQuitProgram() override { return new CNavQuitProgramCommand(); }

    CGUICommand* MakeStartUpDone(CGUICommand* followUp) override { return new CNavStartupDoneCmd(followUp); }

    CGUICommand* MakePinPopup(ui::ObjectId parentObjectId, CGUICommand* followUp) override
    {
        // The unlock hands the follow-up on to the check on OK: the chain goes on only after
        // the right PIN.
        auto* handler = new CNavHandlePinProtectionPopupCmd(CNavHandlePinProtectionPopupCmd::kEntryPopup,
                                                            CNavHandlePinProtectionPopupCmd::kUnlock, followUp);
        auto* load =
            new CNavLoadPopupCmd(CNavHandlePinProtectionPopupCmd::kEntryPopup, parentObjectId, kFadeRectangle, handler,
                                 {.loadKeyboard = true, .stopWaitCursor = true, .popUpDiaIsParent = true});
        load->SetModalDialog(true);
        return load;
    }

    CGUICommand* MakePinCheckOnResume() override { return new CNavCheckPinProtectionCmd(); }

    CGUICommand* MakeEnterDestinationButtonFiller() override
    {
        if (!FindRootObject(CNavSwitchToTargetSelectionDialogCommand::kEnterDestinationButtonId) ||
            !GetAppBuilders().enterDestinationButtonFillerCmd.IsInstalled())
            return nullptr;
        return ::MakeEnterDestinationButtonFiller();
    }

    CGUICommand* MakePowerWarningPopup(int32_t warnState) override
    {
        return IfInstalled(GetStartFlowCommandBuilders().powerWarningPopup, warnState);
    }
};

} // namespace

CStartFlowCommandBuilders& GetStartFlowCommandBuilders()
{
    static CStartFlowCommandBuilders builders;
    return builders;
}

void InstallStartFlowCommands()
{
    ServiceSlot<IStartFlowCommands>::InstallObject(std::make_shared<CStartFlowCommands>());
}

void UninstallStartFlowCommands()
{
    ServiceSlot<IStartFlowCommands>::Clear();
}
