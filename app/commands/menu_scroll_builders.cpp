/*
 * Fills and empties the slots of the application's builder table that create roll menu, enlarge
 * menu, country list and scroll commands. The slots under streamed take no arguments and give a
 * command in its default state, while the two directly in the table receive their values from the
 * calling code. Install and uninstall cover the same ten slots, so a slot added to one belongs in
 * the other too.
 */
#include "app/commands/menu_scroll_builders.h"

#include "app/builders.h"
#include "app/commands/country_list_commands.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/scroll_commands.h"

void InstallMenuScrollCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navOpenRollMenuCommand.Install([] { return new CNavOpenRollMenuCommand(); });
    streamed.navCloseRollMenuCommand.Install([] { return new CNavCloseRollMenuCommand(); });
    streamed.navCloseOpenRollMenuCommand.Install([] { return new CNavCloseOpenRollMenuCommand(); });
    streamed.navOpenEnlargeMenuCommand.Install([] { return new CNavOpenEnlargeMenuCommand(); });
    streamed.navCloseEnlargeMenuCommand.Install([] { return new CNavCloseEnlargeMenuCommand(); });
    streamed.navOpenCloseCountryListCommand.Install([] { return new CNavOpenCloseCountryListCommand(); });
    streamed.navScrollCmd.Install([] { return new CNavScrollCmd(); });
    streamed.navScrollPageViewCmd.Install([] { return new CNavScrollPageViewCmd(); });
    // Builds the same class as the streamed slot of this name, but with the four ids and the flag
    // passed in, so no stream is needed.
    builders.navCloseOpenRollMenuCommand.Install([](ui::ObjectId hidden, ui::ObjectId closing, ui::ObjectId newButton,
                                                    ui::ObjectId opening, bool parentDisable) {
        return new CNavCloseOpenRollMenuCommand(hidden, closing, newButton, opening, parentDisable);
    });
    builders.navOpenCloseCountryListCommand.Install(
        [](ui::ObjectId listId, int32_t mode) { return new CNavOpenCloseCountryListCommand(listId, mode); });
}

// Replaces each builder with an empty one. Commands built earlier are separate objects and are not
// touched.
void UninstallMenuScrollCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navOpenRollMenuCommand.Install({});
    streamed.navCloseRollMenuCommand.Install({});
    streamed.navCloseOpenRollMenuCommand.Install({});
    streamed.navOpenEnlargeMenuCommand.Install({});
    streamed.navCloseEnlargeMenuCommand.Install({});
    streamed.navOpenCloseCountryListCommand.Install({});
    streamed.navScrollCmd.Install({});
    streamed.navScrollPageViewCmd.Install({});
    builders.navCloseOpenRollMenuCommand.Install({});
    builders.navOpenCloseCountryListCommand.Install({});
}
