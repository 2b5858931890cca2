#include "app/commands/map_command_builders.h"

#include "app/builders.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/navigation_view_commands.h"

void InstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install([] { return new CNavOpenMapPopupAdditionalCommand(); });
    streamed.navClickedMapCtrlCommand.Install([] { return new CNavClickedMapCtrlCommand(); });
    streamed.naviControllerKeyCommand.Install([] { return new CNaviControllerKeyCommand(); });
}

void UninstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install({});
    streamed.navClickedMapCtrlCommand.Install({});
    streamed.naviControllerKeyCommand.Install({});
}
