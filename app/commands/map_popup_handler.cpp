/*
 * Runs the action behind a button of the map's popup, chosen by the value in m_button, which comes
 * from the constructor or from the stream. Do calls HandleCmds, which runs RunAction and then
 * RunAfterAction, and each step has its own switch on that value. Values 3, 11, 13 and 14 are
 * served by the second switch, the other handled values by the first. Navigation commands and
 * fillers go out through Post, dialog and popup commands through ExecuteOnce. An exception skips
 * the remaining work, gains the button value in HandleCmds and ends in Do.
 */
#include "app/commands/map_popup_handler.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/animate_popup_commands.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/fillers/start_check_fillers.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/route/route_plan_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Button values 5 to 10 minus this give the block meter index, so 5 gives 0 and 10 gives 5.
constexpr int32_t kFirstBlockButton = 5;
constexpr ui::DialogId kInfoPopupDialog = ui::DLG_INFO_POPUP;
constexpr int32_t kInfoSearchMode = 5;
constexpr ui::ObjectId kTargetPopupId = ui::OBJ_ADDED_TO_ROUTE_POPUP;
constexpr ui::ObjectId kEnlargeMenuId = ui::OBJ_MAP_POPUP_STOPOVER_MENU;
constexpr ui::ObjectId kEnlargeOpenButtonId = ui::OBJ_MAP_POPUP_STOPOVER;
constexpr ui::ObjectId kEnlargeCloseButtonId = ui::OBJ_MAP_POPUP_STOPOVER_CLOSE;
constexpr ui::ObjectId kEnlargeFadeRectangleId = ui::OBJ_MAP_POPUP_FADE;

// Navigation management's commands and the fillers remove themselves after their Do.
using appcore::Post;

void ExecuteOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// Some callers dereference the result directly, so a missing object has to be refused in here.
CGUIObject* Checked(int32_t id, const char* label)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id, label);
}

// Goes through the dialog's own cancel button, so whatever its click does also happens here.
void ClickSingleClickCancel()
{
    Checked(CNavCloseMapPopupAdditionalCommand::kSingleClickCancelId, "Button Cancel Single Click Dialog")
        ->DoClick(-1, -1);
}

// The map screen's own fillers come back after the popup's action; the map interaction the
// popup started ends.
void RenewMapScreen(CGUICommand* action)
{
    // Comes before the new fillers are created; the other way round, the unsubscription for the
    // same screen id would follow them and could take them off again.
    Post(new CUnsubscribeEventsCmd(CNavCloseMapPopupAdditionalCommand::kMapScreenId));
    GetNavLibMapInterface().CreateMapScreenFillers();
    Post(action);
    GetNavLibMapInterface().ClearMapInteraction();
}

// The lighter renewal for values 15, 18, 19 and 20: it creates the status fillers, not the map
// screen's, and posts no unsubscription.
void RenewScrollingScreen()
{
    GetNavLibMapInterface().CreateScreenStatusFillers();
    GetNavLibMapInterface().ClearMapInteraction();
}

// Current mode 1 with 2 as the previous one, so that closing the toolbox returns to the route
// mode.
void ToolboxBackToRouteMode(CNavMap& map, CGUIObject& toolboxButton)
{
    // The order of the two calls decides which mode is current and which is previous; swapped, the
    // map would end up in the route mode with scrolling behind it. The click has to come after
    // both.
    map.SetMode(CNavMap::kCalculateRouteMode);
    map.SetMode(CNavMap::kScrollingMode);
    toolboxButton.DoClick(-1, -1);
}

// The info popup of the stored target, with its handler as the load's follow-up.
void LoadInfoPopup()
{
    using Self = CNavCloseMapPopupAdditionalCommand;
    CAppBuilders& builders = GetAppBuilders();
    const int32_t button = 0, entryIndex = -1;
    CGUICommand* handler = builders.navHandleInfoPopupCmd(kInfoPopupDialog, Self::kPopupParentId,
                                                          Self::kFadeRectangleId, button, kInfoSearchMode, entryIndex);
    // Only the building of the load command is guarded. Once the load exists it holds the handler,
    // so a failure in ExecuteOnce must not remove the handler here as well.
    CGUICommand* load = nullptr;
    try {
        load = builders.navLoadPopupCmd(kInfoPopupDialog, Self::kPopupParentId, Self::kFadeRectangleId, handler, {});
    } catch (...) {
        // Registered but never handed over: it would stay with the handler for good.
        CGUICommandHandler::GetInstance()->RemoveCommand(handler);
        throw;
    }
    ExecuteOnce(load);
}

} // namespace

CNavCloseMapPopupAdditionalCommand::CNavCloseMapPopupAdditionalCommand() : CGUICommand(0) {}

CNavCloseMapPopupAdditionalCommand::CNavCloseMapPopupAdditionalCommand(int32_t button)
    : CGUICommand(0), m_button(button)
{}

void CNavCloseMapPopupAdditionalCommand::ReadFromStream()
{
    // Its own refusal text, with its gap of spaces, not the factory's common one.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Version 1 or lower goes on to the button value. With version 2 the throw comes before
    // m_button is read, so the member keeps its earlier value.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavCloseMapPopupAdditionalCommand::ReadFromStream:      "
                                                            "       Incompatible class version! Current version is 1, "
                                                            "read version is ") +
                                                    CTextString(version) + ".\n");
    // The value is not checked here; one that neither switch knows falls to the default branch in
    // both.
    m_button = CurrentStreamReader->ReadInt("ButtonID");
}

// The last stop for a failure: whoever runs the command gets no exception from the two steps. The
// report made by HandleCmds is caught here and followed by a second, general one.
void CNavCloseMapPopupAdditionalCommand::Do()
{
    try {
        HandleCmds();
    } catch (...) {
        // The popup is gone already: nothing to close, and what was posted stays posted.
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavCloseMapPopupAdditionalCommand::Do: An exception happens by trying "
                                          "tohandle the command after closing the popup in map dialog.\n");
    }
}

// If the first step throws, the second does not run, and commands already posted are not taken
// back. Do sees only the new report, not the type of the original exception.
void CNavCloseMapPopupAdditionalCommand::HandleCmds()
{
    try {
        RunAction();
        RunAfterAction();
    } catch (...) {
        // The program's text names the map switch's method.
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavSwitchToMapDialogCommand::HandleCmds: Something "
                                                            "wrong by handling the commands after clicking the "
                                                            "defined button with enum ID ") +
                                                    CTextString(m_button) + ".\n");
    }
}

void CNavCloseMapPopupAdditionalCommand::RunAction()
{
    CNavLibMapInterface& bridge = GetNavLibMapInterface();
    switch (m_button) {
    case 0:
        RenewMapScreen(new CToggle3DViewCmd);
        break;
    case 1:
        RenewMapScreen(new CToggleDayNightCmd);
        break;
    case 2:
        RenewMapScreen(new CStartRoutePlanCmd);
        break;
    // Value 4 has no action of its own and is there for the renewal that surrounds it.
    case 4:
        RenewMapScreen(nullptr);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // Block meter entries 0 to 5, one per block button.
        Post(new CSetMapViewModeCmd(kRouteMapMode, nullptr));
        Post(new CBlockRouteAheadCmd(bridge.GetBlockMeter(m_button - kFirstBlockButton), nullptr));
        ClickSingleClickCancel();
        break;
    case 12:
        // The unique_ptr hands the formatter's ownership to the filler.
        Post(new CCheckGPSSignalFillerCmd(std::make_unique<CGPSIndicatorFormatter>(),
                                          CCheckGPSSignalFillerCmd::kCalculateAndGuide));
        break;
    case 15:
        // Values 13 to 18 all post this first, so that the commands behind it work on the stored
        // target.
        Post(new CApplyStoredTargetCmd);
        ExecuteOnce(GetGeneralHelper().LoadPopup(kPopupParentId, kFadeRectangleId, 0));
        RenewScrollingScreen();
        break;
    case 16: {
        Post(new CApplyStoredTargetCmd);
        // The search mode is posted before the dialog switch runs, so that the request for it
        // precedes the nearby dialog.
        Post(new CSetNearbySearchModeCmd(1));
        const ui::DialogId sourceDialog = ui::DLG_MAP, nearbySearch = ui::DLG_NEARBY;
        const ui::ObjectId focusObject{229};
        ExecuteOnce(new CNavSwitchDialogCommand(sourceDialog, nearbySearch, focusObject, nullptr, true));
        break;
    }
    case 17: {
        Post(new CApplyStoredTargetCmd);
        // Value 14 appends the target in the same way but then returns to the route mode; value 17
        // shows a popup instead.
        const int32_t append = -1;
        Post(new CAddTargetToRouteCmd(append));
        const ui::ObjectId noFade{};
        ExecuteOnce(new CNavOpenAnimatePopupCommand(kTargetPopupId, noFade, nullptr, true));
        break;
    }
    case 18:
        Post(new CApplyStoredTargetCmd);
        // If the popup cannot be loaded, the exception also skips the renewal below.
        LoadInfoPopup();
        RenewScrollingScreen();
        break;
    case 19:
        RenewScrollingScreen();
        break;
    case 20:
        // The same as value 19, plus a redraw of the map.
        RenewScrollingScreen();
        bridge.RedrawMap();
        break;
    case 21: {
        const ui::DialogId sourceDialog = ui::DLG_MAP, routeDialog = ui::DLG_ROUTE_PLANNING;
        const ui::ObjectId noFocus{};
        ExecuteOnce(new CNavSwitchDialogCommand(sourceDialog, routeDialog, noFocus, nullptr, true));
        break;
    }
    case 22:
        ExecuteOnce(new CNavCloseEnlargeMenuCommand(kEnlargeCloseButtonId, kEnlargeMenuId, kEnlargeOpenButtonId,
                                                    kEnlargeFadeRectangleId, nullptr));
        // The cancel button may be absent here and is then skipped, whereas the click for values 5
        // to 10 and 11 goes through the checked lookup.
        if (CGUIObject* cancel = FindRootObject(kSingleClickCancelId))
            cancel->SetInvisible(false);
        break;
    case 23: {
        // The map changes to the route mode before the plan action is posted, and the interaction
        // is cleared last.
        ExecuteOnce(new CNavMapModeChangeCommand(CNavMap::kCalculateRouteMode));
        const int32_t source = 1, place = -3;
        Post(new CRoutePlanActionCmd(source, place));
        bridge.ClearMapInteraction();
        break;
    }
    default:
        // 3, 11, 13 and 14 act in the second step only.
        break;
    }
}

void CNavCloseMapPopupAdditionalCommand::RunAfterAction()
{
    // Every value needs both, also one that uses neither.
    auto* map = dynamic_cast<CNavMap*>(Checked(CNavMap::kObjectId, "MapObject"));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", "Object 160 is not the map control.\n");
    CGUIObject* toolboxButton = Checked(kToolboxButtonId, "ToolboxButtonUp");

    switch (m_button) {
    case 3:
        // Similar to RenewMapScreen, but both commands are posted before the new fillers are
        // created, not after them.
        Post(new CUnsubscribeEventsCmd(kMapScreenId));
        Post(new CSetMapViewModeCmd(kRouteMapMode, nullptr));
        Post(new CClearRouteBlockingCmd(nullptr));
        GetNavLibMapInterface().CreateMapScreenFillers();
        GetNavLibMapInterface().ClearMapInteraction();
        break;
    case 11:
        ClickSingleClickCancel();
        break;
    case 13: {
        Post(new CApplyStoredTargetCmd);
        const uint8_t keepSimulation = 0;
        // Navigation is stopped before the target is inserted, and the calculation is posted last
        // so that it comes after the changed route.
        Post(new CStopNavigationCmd(nullptr, keepSimulation));
        const int32_t atCurrentPosition = -3;
        Post(new CAddTargetToRouteCmd(atCurrentPosition));
        ToolboxBackToRouteMode(*map, *toolboxButton);
        const int32_t restart = 1;
        Post(new CCalculateRoutePlanCmd(restart));
        break;
    }
    case 14: {
        Post(new CApplyStoredTargetCmd);
        const int32_t append = -1;
        Post(new CAddTargetToRouteCmd(append));
        // Unlike value 13, this neither stops navigation nor starts a calculation; the target is
        // only added and the mode changed.
        ToolboxBackToRouteMode(*map, *toolboxButton);
        break;
    }
    default:
        break;
    }
}
