#pragma once
// The switch-to commands of the dialogs that show a planned route: the route planning dialog
// (target 6), the abstract route (10) and the route list (19). Built by the switch dialog
// command through the names InstallRouteSwitchCommands registers. The dialogs' fillers are
// reached through GetRouteSwitchBuilders, which the program installs with the fillers (tests
// install recording fakes); each hands back a new, unposted filler. Interface thread only.
#include <cstdint>

#include "app/builders.h"
#include "app/commands/base_switch_dialog_command.h"
#include "appcore/ui_names.h"

struct CRouteSwitchBuilders {
    // (button id, its roll menu command, its switch command; both the filler's): the
    // enter-destination button filler with a target selection formatter.
    CBuilder<CGUICommand*(ui::ObjectId, CGUICommand*, CGUICommand*)> enterDestinationButtonFiller{
        "CEnterDestinationButtonFillerCmd"};
    // (object id) with a route planning dialog formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> routePlanningDialogFiller{"CRoutePlanningDialogFillerCmd"};
    // (object id, not entered from the stored routes) with a route planning list formatter.
    CBuilder<CGUICommand*(ui::ObjectId, bool)> routePlanningListFiller{"CRoutePlanningListFillerCmd"};
    // (object id) one-shot, with an abstract route formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> abstractRouteFiller{"CAbstractRouteFillerCmd"};
    // (object id) with a route list formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> showRouteListDialogFiller{"CShowRouteListDialogFillerCmd"};
    // (object id) with a route list entry formatter.
    CBuilder<CGUICommand*(ui::ObjectId)> showRouteListFiller{"CShowRouteListFillerCmd"};
};

CRouteSwitchBuilders& GetRouteSwitchBuilders();

class CNavSwitchToRoutePlanningDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_ROUTE_PLANNING_ROOT;
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_PLANNING_LIST;
    static constexpr ui::DialogId kStoredRoutesDialog = ui::DLG_LOAD_ROUTE;

    CNavSwitchToRoutePlanningDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId parentId,
                                           ui::ObjectId triggerId);
    void Do() override;

private:
    ui::ObjectId m_triggerId; // kept, never read
};

class CNavSwitchToAbstractRoutePlanningDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_ABSTRACT_ROUTE_ROOT;

    CNavSwitchToAbstractRoutePlanningDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                                   ui::ObjectId parentId);
    void Do() override;
};

class CNavSwitchToShowRouteListDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_ROUTE_LIST_ROOT;
    static constexpr ui::ObjectId kListId = ui::OBJ_ROUTE_LIST_LIST;

    CNavSwitchToShowRouteListDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId parentId,
                                           ui::ObjectId triggerId);
    void Do() override;

private:
    ui::ObjectId m_triggerId; // kept, never read
};

// Registers the three classes with the switch dialog command's target table.
void InstallRouteSwitchCommands();
