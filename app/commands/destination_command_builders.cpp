#include "app/commands/destination_command_builders.h"

#include "app/builders.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/search_triggers.h"

void InstallDestinationCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.navNavigateToResultCmd.Install(
        [](int32_t resultHandle) -> CGUICommand* { return new CNavNavigateToResultCmd(resultHandle); });
    builders.streamed.navSearchDialogBackButtonCmd.Install([] { return new CNavSearchDialogBackButtonCmd(); });
    builders.streamed.navValidateIntermediateSearchResultStreamableCmd.Install(
        [] { return new CNavValidateIntermediateSearchResultStreamableCmd(); });
}

void UninstallDestinationCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.navNavigateToResultCmd.Install({});
    builders.streamed.navSearchDialogBackButtonCmd.Install({});
    builders.streamed.navValidateIntermediateSearchResultStreamableCmd.Install({});
}
