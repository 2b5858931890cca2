/*
 * Fills three builder slots with functions that create the enlarge menu commands from live
 * objects, and empties the same slots on uninstall. Callers pass the menu as a plain object; each
 * function narrows it to the enlarge menu class before it constructs the command.
 */
#include "app/commands/route_list_command_builders.h"

#include "app/builders.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/route_planning_entry_commands.h"
#include "app/controls/enlarge_menu.h"

void InstallRouteListCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // A menu of another class arrives as none, which the command reports when it runs.
    builders.navOpenEnlargeMenuCommand.Install(
        [](CGUIObject* oldButton, CGUIObject* newButton, CGUIObject* menu, ui::ObjectId fade) {
            return new CNavOpenEnlargeMenuCommand(oldButton, newButton, dynamic_cast<CNavEnlargeMenu*>(menu), fade);
        });
    builders.navCloseEnlargeMenuCommand.Install(
        [](CGUIObject* oldButton, CGUIObject* newButton, CGUIObject* menu, ui::ObjectId fade) {
            return new CNavCloseEnlargeMenuCommand(oldButton, newButton, dynamic_cast<CNavEnlargeMenu*>(menu), fade);
        });
    // A yOffset of 0 leaves the label where it is. yDelta counts only when align is true.
    builders.navOpenRoutePlanningEntryMenuCommand.Install([](CGUIObject* point, CGUIObject* label, CGUIObject* menu,
                                                             ui::ObjectId fade, int32_t yOffset, bool align,
                                                             int32_t yDelta) {
        return new CNavOpenRoutePlanningEntryMenuCommand(point, label, dynamic_cast<CNavEnlargeMenu*>(menu), fade,
                                                         yOffset, align, yDelta);
    });
}

void UninstallRouteListCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // An empty function takes the place of the builder. A slot added to the install function needs
    // its line here too.
    builders.navOpenEnlargeMenuCommand.Install({});
    builders.navCloseEnlargeMenuCommand.Install({});
    builders.navOpenRoutePlanningEntryMenuCommand.Install({});
}
