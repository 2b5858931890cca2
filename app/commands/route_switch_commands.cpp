/*
 * Fills the three route dialogs once a switch to them runs. Each Do hands its work as a lambda to
 * RunSwitchTo of the base class, takes new fillers from the one table behind
 * GetRouteSwitchBuilders, and ends by creating the status fillers picked by a bit mask. The route
 * planning dialog subscribes its two main fillers to hub events, while the other two dialogs post
 * theirs directly. The table's builders have to be installed before a Do runs, and
 * InstallRouteSwitchCommands has to run before the classes can be found by name.
 */
#include "app/commands/route_switch_commands.h"

#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "app/fillers/status_fillers.h"
#include "app/commands/kept_object.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"

namespace {

using appcore::Post;

// The caller may pass one filler for several events: each call makes its own subscribe command
// around the same pointer, so the filler is shared and not copied.
void Subscribe(HubEvent kind, CGUICommand* filler, int32_t objectId)
{
    Post(new CSubscribeEventCmd(kind, filler, objectId));
}

// The status bar sub-dialog under the container; a container that is no composite gets none.
void AddStatusBar(CGUIObject* container)
{
    // The cast also yields null for a null container, so callers can pass the result of
    // FindRootObject unchecked; a missing dialog root then simply gets no bar.
    auto* composite = dynamic_cast<CGUICompositeObject*>(container);
    if (!composite)
        return;
    CGUIFactory* factory = CGUIFactory::GetInstance();
    if (!factory)
        return;
    CGUIObject* bar =
        factory->LoadDialogFromFile(DialogFolder + GetDialogTable().GetDialogFilename(ui::DLG_STATUS_BAR));
    if (bar)
        composite->AddObject(bar);
}

// One enter-destination button of the route planning: its roll menu (stream fields menu,
// new button, button, fade 0) and the checked switch to the address input.
void PostEnterDestinationButton(ui::ObjectId buttonId, ui::ObjectId menuId, ui::ObjectId newButtonId)
{
    // The same button id goes into the roll menu, the switch command and the filler, so all three
    // act on one button; both commands must exist before the filler is built, as it takes them as
    // arguments.
    auto* menu = new CNavOpenRollMenuCommand(buttonId, newButtonId, menuId, ui::ObjectId{}, true);
    auto* toInput =
        new CNavSwitchDialogCommand(ui::DLG_ROUTE_PLANNING, ui::DLG_ADDRESS_INPUT_CITY, buttonId, nullptr, true);
    // Both stay the handler's when the filler cannot be built.
    Post(GetRouteSwitchBuilders().enterDestinationButtonFiller(buttonId, menu, toInput));
}

} // namespace

CRouteSwitchBuilders& GetRouteSwitchBuilders()
{
    // Created on the first call and kept until the program ends. Callers get a reference, so a
    // builder installed through it is seen by each later Do.
    static CRouteSwitchBuilders builders;
    return builders;
}

CNavSwitchToRoutePlanningDialogCommand::CNavSwitchToRoutePlanningDialogCommand(ui::DialogId sourceDialog,
                                                                               ui::DialogId targetDialog,
                                                                               ui::ObjectId parentId,
                                                                               ui::ObjectId triggerId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId), m_triggerId(triggerId)
{}

void CNavSwitchToRoutePlanningDialogCommand::Do()
{
    RunSwitchTo("CNavSwitchToRoutePlanningDialogCommand", [&] {
        (void)m_triggerId;
        AddStatusBar(FindRootObject(kContainerId));
        PostEnterDestinationButton(ui::OBJ_START_ENTER_BUTTON, ui::OBJ_START_SOURCES_MENU, ui::OBJ_START_SOURCES_CLOSE);
        PostEnterDestinationButton(ui::OBJ_ADD_ENTER_BUTTON, ui::OBJ_ADD_SOURCES_MENU, ui::OBJ_ADD_SOURCES_CLOSE);

        CRouteSwitchBuilders& builders = GetRouteSwitchBuilders();
        // A single dialog filler serves all four events below, so it has to cope with being run
        // for any of them.
        CGUICommand* dialogFiller = builders.routePlanningDialogFiller(kContainerId);
        // Also the stored routes' changes: the Load button stayed greyed after a route was
        // stored until the GPS state changed.
        for (HubEvent kind :
             {HubEvent::RoutePlan, HubEvent::StatusIndicators, HubEvent::TmcStatus, HubEvent::StoredRoutes})
            Subscribe(kind, dialogFiller, kContainerId);

        // Entered from the stored routes the list shows the loaded route as it is.
        CGUICommand* listFiller = builders.routePlanningListFiller(kListId, GetSourceDialog() != kStoredRoutesDialog);
        // The flag passed above is false only when the source dialog is DLG_LOAD_ROUTE. The list
        // also follows Position, which the dialog filler does not.
        for (HubEvent kind : {HubEvent::RoutePlan, HubEvent::Position})
            Subscribe(kind, listFiller, kListId);

        CreateStatusFillers(kStatusBattery | kStatusDirection | kStatusGps | kStatusLogbook | kStatusTmc);
    });
}

CNavSwitchToAbstractRoutePlanningDialogCommand::CNavSwitchToAbstractRoutePlanningDialogCommand(
    ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId parentId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId)
{}

void CNavSwitchToAbstractRoutePlanningDialogCommand::Do()
{
    RunSwitchTo("CNavSwitchToAbstractRoutePlanningDialogCommand", [&] {
        // Posted once and not subscribed here. It is already posted when the container check below
        // fails, so the exception does not take it back.
        Post(GetRouteSwitchBuilders().abstractRouteFiller(kContainerId));
        CGUIObject* container = FindRootObject(kContainerId);
        // Stricter than the other two dialogs: a missing root is reported and thrown out of the
        // lambda, where AddStatusBar alone would have skipped it silently.
        if (!container)
            throw CGUITrace::ReportError("ERROR: ", "CNavSwitchToAbstractRoutePlanningDialogCommand::Do: Did not find "
                                                    "the abstract route planning dialog object.\n");
        AddStatusBar(container);
        CreateStatusFillers(kStatusAll);
    });
}

CNavSwitchToShowRouteListDialogCommand::CNavSwitchToShowRouteListDialogCommand(ui::DialogId sourceDialog,
                                                                               ui::DialogId targetDialog,
                                                                               ui::ObjectId parentId,
                                                                               ui::ObjectId triggerId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId), m_triggerId(triggerId)
{}

void CNavSwitchToShowRouteListDialogCommand::Do()
{
    RunSwitchTo("CNavSwitchToShowRouteListDialogCommand", [&] {
        (void)m_triggerId;
        CRouteSwitchBuilders& builders = GetRouteSwitchBuilders();
        // The dialog and its list have separate fillers with separate ids: one addresses the root,
        // the other the list inside it.
        Post(builders.showRouteListDialogFiller(kContainerId));
        Post(builders.showRouteListFiller(kListId));
        AddStatusBar(FindRootObject(kContainerId));
        // Three indicators only; the route planning dialog adds direction and logbook to these.
        CreateStatusFillers(kStatusBattery | kStatusGps | kStatusTmc);
    });
}

void InstallRouteSwitchCommands()
{
    // The string is the lookup key, so it must stay equal to the name by which the class is
    // requested; renaming the class alone does not change it.
    RegisterSwitchToClass("CNavSwitchToRoutePlanningDialogCommand",
                          [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToRoutePlanningDialogCommand(source, target, parent, trigger);
                          });
    // All registered functions share one signature with four ids. This dialog has no use for the
    // trigger id, so it is accepted and dropped.
    RegisterSwitchToClass("CNavSwitchToAbstractRoutePlanningDialogCommand",
                          [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId) {
                              return new CNavSwitchToAbstractRoutePlanningDialogCommand(source, target, parent);
                          });
    RegisterSwitchToClass("CNavSwitchToShowRouteListDialogCommand",
                          [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToShowRouteListDialogCommand(source, target, parent, trigger);
                          });
}
