/*
 * Fills slots of the application's builder table with lambdas that create the destination-input
 * commands, and empties them again. Code that knows only the table can thus build these commands
 * without including their classes. The slots under streamed take no arguments and use the default
 * constructor, while the others pass the caller's values on. Both functions go through the same
 * slots and finish with the switch-to commands, so a slot added to one belongs in the other too.
 */
#include "app/commands/destination_command_builders.h"

#include "app/builders.h"
#include "app/commands/destination_switch_commands.h"
#include "app/commands/fast_access_popup.h"
#include "app/commands/list_dialog_commands.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/search_triggers.h"
#include "app/commands/store_route_popups.h"

void InstallDestinationCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.navNavigateToResultCmd.Install(
        [](int32_t resultHandle) -> CGUICommand* { return new CNavNavigateToResultCmd(resultHandle); });
    builders.streamed.navSearchDialogBackButtonCmd.Install([] { return new CNavSearchDialogBackButtonCmd(); });
    builders.streamed.navValidateIntermediateSearchResultStreamableCmd.Install(
        [] { return new CNavValidateIntermediateSearchResultStreamableCmd(); });
    builders.streamed.navExecSearchDiaFillerCmd.Install([] { return new CNavExecSearchDiaFillerCmd(); });
    // Same class as in the streamed slot above, but the dialog and the skip flag come from the
    // caller at construction.
    builders.navExecSearchDiaFillerCmd.Install(
        [](int32_t dialogId, bool skip) -> CGUICommand* { return new CNavExecSearchDiaFillerCmd(dialogId, skip); });
    builders.streamed.navDeleteDestinationCmd.Install([] { return new CNavDeleteDestinationCmd(); });
    builders.streamed.navDeleteRouteCmd.Install([] { return new CNavDeleteRouteCmd(); });
    builders.streamed.navAddressBookOptionsCmd.Install([] { return new CNavAddressBookOptionsCmd(); });
    builders.streamed.navHandleStoreRoutePopupCmd.Install([] { return new CNavHandleStoreRoutePopupCmd(); });
    builders.streamed.navHandleWaitForSearchPopupCmd.Install([] { return new CNavHandleWaitForSearchPopupCmd(); });
    builders.navHandleStoreRoutePopupCmd.Install(
        [](int32_t button, int32_t mode, ui::ObjectId fadeRectangle, bool destroyKeyboard) -> CGUICommand* {
            return new CNavHandleStoreRoutePopupCmd(button, mode, fadeRectangle, destroyKeyboard);
        });
    builders.streamed.navHandleFastAccessPopupCmd.Install([] { return new CNavHandleFastAccessPopupCmd(); });
    builders.navHandleFastAccessPopupCmd.Install(
        [](int32_t button, int32_t value, ui::ObjectId fadeRectangle) -> CGUICommand* {
            return new CNavHandleFastAccessPopupCmd(button, value, fadeRectangle);
        });
    // The switch-to classes and the two dialog fillers have tables of their own outside
    // CAppBuilders, so they are installed separately.
    InstallDestinationSwitchCommands();
}

void UninstallDestinationCommandBuilders()
{
    // Installing an empty builder clears a slot, so no lambda from here stays reachable through
    // the table. Commands already built are not touched.
    CAppBuilders& builders = GetAppBuilders();
    builders.navNavigateToResultCmd.Install({});
    builders.streamed.navSearchDialogBackButtonCmd.Install({});
    builders.streamed.navValidateIntermediateSearchResultStreamableCmd.Install({});
    builders.streamed.navExecSearchDiaFillerCmd.Install({});
    builders.navExecSearchDiaFillerCmd.Install({});
    builders.streamed.navDeleteDestinationCmd.Install({});
    builders.streamed.navDeleteRouteCmd.Install({});
    builders.streamed.navAddressBookOptionsCmd.Install({});
    builders.streamed.navHandleStoreRoutePopupCmd.Install({});
    builders.streamed.navHandleWaitForSearchPopupCmd.Install({});
    builders.navHandleStoreRoutePopupCmd.Install({});
    builders.streamed.navHandleFastAccessPopupCmd.Install({});
    builders.navHandleFastAccessPopupCmd.Install({});
    UninstallDestinationSwitchCommands();
}
