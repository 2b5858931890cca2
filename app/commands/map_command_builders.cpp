#include "app/commands/map_command_builders.h"

#include "app/builders.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/navigation_view_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/switch_to_map_dialog_command.h"

void InstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install([] { return new CNavOpenMapPopupAdditionalCommand(); });
    streamed.navClickedMapCtrlCommand.Install([] { return new CNavClickedMapCtrlCommand(); });
    streamed.naviControllerKeyCommand.Install([] { return new CNaviControllerKeyCommand(); });
    GetAppBuilders().navMapModeSwitchFromDiaCmd.Install(
        [](int32_t mode) -> CGUICommand* { return new CNavMapModeSwitchFromDiaCmd(mode); });
    RegisterSwitchToClass("CNavSwitchToMapDialogCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToMapDialogCommand(source, parent, trigger);
                          });
}

void UninstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install({});
    streamed.navClickedMapCtrlCommand.Install({});
    streamed.naviControllerKeyCommand.Install({});
    GetAppBuilders().navMapModeSwitchFromDiaCmd.Install({});
    RegisterSwitchToClass("CNavSwitchToMapDialogCommand", {});
}
