/*
 * Turns clicks on the map's controls and on its popup buttons into commands, each picked by a
 * number that comes from the stream or the constructor. Commands for navigation management and
 * most fillers go out through Post, while one-time interface commands go through ExecuteOnce.
 * Fillers and popup handlers are made by the shared builders of GetMapClickBuilders, so this code
 * does not depend on their classes. Both Do methods catch every exception, so a failed click ends
 * as an error report and a finished command.
 */
#include "app/commands/map_click_commands.h"

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/reposition_composite_object.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/hub_event.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_blocking_cmds.h"

namespace {

// Navigation management's commands and the fillers decide themselves whether they stay.
using appcore::Post;

void ExecuteOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// Several callers use the result at once without a null test, so they depend on the helper to deal
// with a missing object.
CGUIObject* Checked(int32_t id, const char* label)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id, label);
}

// Only sets the lock. A caller has to arrange for its release on success and on failure, because
// the lock outlasts the Do that set it.
void BlockInput()
{
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->SetInputLock(true);
}

// The button of the single-click popup that opens the destination menu.
void PostEnterDestinationButtonFiller()
{
    // Neither this command nor the dialog switch is posted here; both are handed to the filler,
    // which receives them together with the button's id.
    CGUICommand* roll =
        new CNavOpenRollMenuCommand(ui::OBJ_MAP_POPUP_ENTER_DESTINATION, ui::OBJ_MAP_POPUP_ADDRESS_CLOSE,
                                    ui::OBJ_MAP_POPUP_ADDRESS_MENU, ui::ObjectId{}, true);
    CGUICommand* toDestination = new CNavSwitchDialogCommand(ui::DLG_MAP, ui::DLG_ADDRESS_INPUT_CITY,
                                                             ui::OBJ_MAP_POPUP_ENTER_DESTINATION, nullptr, true);
    Post(GetMapClickBuilders().enterDestinationButtonFillerCmd(ui::OBJ_MAP_POPUP_ENTER_DESTINATION, roll,
                                                               toDestination));
}

// Button 3 passes true and greys the three buttons, button 4 passes false and enables them again.
// Each one is looked up just before it is changed, so a throw on a later lookup leaves the earlier
// ones already switched.
void GreySelectorButtons(bool grey)
{
    Checked(262, "RepeatButtonInSelectorMenu")->SetGrayedOut(grey);
    Checked(263, "ChangeVolumeButtonInSelectorMenu")->SetGrayedOut(grey);
    Checked(264, "RepeatButtonInSelectorMenu")->SetGrayedOut(grey);
}

} // namespace

// The static is built on the first call and lives until the program ends, so whoever fills the
// builders and the commands here share one instance.
CMapClickBuilders& GetMapClickBuilders()
{
    static CMapClickBuilders builders;
    return builders;
}

CNavClickedMapCtrlCommand::CNavClickedMapCtrlCommand() : CGUICommand(0) {}

CNavClickedMapCtrlCommand::CNavClickedMapCtrlCommand(int32_t control) : CGUICommand(0), m_control(control) {}

void CNavClickedMapCtrlCommand::ReadFromStream()
{
    // Its own refusal text, not the factory's common one.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Version 1 and lower pass; for 2 the exception leaves this method before the control number
    // is read.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavClickedMapCtrlCommand::ReadFromStream:             "
                                                            "Incompatible class version! Current version is 1, read "
                                                            "version is ") +
                                                    CTextString(version) + ".\n");
    m_control = CurrentStreamReader->ReadInt("ControlID");
}

void CNavClickedMapCtrlCommand::Do()
{
    try {
        CNavLibMapInterface& bridge = GetNavLibMapInterface();
        switch (m_control) {
        case 0:
            Post(new CZoomInMapCmd);
            break;
        case 1:
            Post(new CZoomOutMapCmd);
            break;
        case 2: {
            // Checked deals with a missing object, the cast with one of the wrong type. Both come
            // before the first change, so a failure here leaves guide lines and bottom field as
            // they were.
            auto* map = dynamic_cast<CNavMap*>(Checked(CNavMap::kObjectId, "Map Object"));
            if (!map)
                throw CGUITrace::ReportError("ERROR: ", "Object 160 is not the map control.\n");
            map->SetGuideLinesShown(false);
            map->InvalidateArea();
            Checked(194, "Bottom Field Scrolling Mode")->SetInvisible(true);
            ExecuteOnce(new CNavCalcCtrlFreeCommand);
            Post(new CShowRouteOnMapCmd);
            break;
        }
        case 3:
            Post(new CCentreMapOnPositionCmd);
            break;
        case 4: {
            CGUIObject* signPost = FindRootObject(ui::OBJ_SIGN_POST);
            if (!signPost)
                throw CGUITrace::ReportError("ERROR: ", "CNavClickedMapCtrlCommand::Do: Could not get sign post.\n");
            signPost->SetInvisible(true);
            CGUICompositeObject* parent = signPost->GetParent();
            if (parent) {
                // Invalidated before and after the repositioning: the first call covers the area
                // as laid out so far, the second the area after the remaining elements have moved.
                // A parent of another type is only redrawn, and a sign post without a parent is
                // only hidden.
                parent->InvalidateArea();
                if (auto* stack = dynamic_cast<CNavRepositionCompositeObject*>(parent))
                    stack->RepositionElements();
                parent->InvalidateArea();
            }
            break;
        }
        case 5:
            Post(new CRepeatAdviceCmd);
            break;
        case 6:
            Post(GetMapClickBuilders().targetActionDlgFillerCmd(ui::OBJ_MAP_ROOT));
            break;
        case 7: {
            // Built first and passed into the popup load, in the place where CNavLoadPopupCmd
            // takes its follow-up, instead of being run here. The empty braces leave the load
            // options at their defaults.
            CGUICommand* handler = GetMapClickBuilders().navHandleSettingsPopupCmd(209, 3, ui::OBJ_FADE_RECTANGLE);
            ExecuteOnce(GetAppBuilders().navLoadPopupCmd(ui::DLG_SETTINGS_CATEGORY_POPUP, ui::OBJ_MAP_ROOT,
                                                         ui::OBJ_FADE_RECTANGLE, handler, {}));
            break;
        }
        case 8:
            Post(GetMapClickBuilders().checkGPSSignalFillerCmd(0));
            break;
        case 9:
            Post(new CCalculateRoutePlanCmd(1));
            break;
        case 10: {
            // The lock comes first, so that no further click gets in while the menu rolls open. It
            // stays on after this Do returns: the mode change posted as follow-up ends it, or the
            // failure command does when the roll fails.
            BlockInput();
            bridge.PrepareMapInteraction();
            auto* open = new CNavOpenRollMenuCommand(ui::OBJ_TOOLBOX_OPEN, ui::OBJ_TOOLBOX_CLOSE, ui::OBJ_TOOLBOX,
                                                     ui::ObjectId{}, false);
            open->SetFollowUpCommand(new CNavMapModeChangeCommand(1));
            // A roll that fails never reaches the mode change, which would end the block.
            open->SetFailureCommand(new CNavUnblockInputCmd);
            ExecuteOnce(open);
            break;
        }
        case 11: {
            BlockInput();
            bridge.PrepareMapInteraction();
            // Mirrors the opening: the open and close buttons swap places, and the follow-up goes
            // in through the constructor. The lock set above again needs the failure command as
            // its second way out.
            auto* close = new CNavCloseRollMenuCommand(ui::OBJ_TOOLBOX_CLOSE, ui::OBJ_TOOLBOX, ui::OBJ_TOOLBOX_OPEN,
                                                       ui::ObjectId{}, new CNavMapModeChangeInitByClosingToolboxCmd);
            close->SetFailureCommand(new CNavUnblockInputCmd);
            ExecuteOnce(close);
            break;
        }
        // An unknown control number is ignored without a report.
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ",
                               CTextString("CNavClickedMapCtrlCommand::Do: An exception happened by clicking "
                                           "the control with defined enum control ID ") +
                                   CTextString(m_control) + ".\n");
    }
}

CNavOpenMapPopupAdditionalCommand::CNavOpenMapPopupAdditionalCommand() : CGUICommand(0) {}

CNavOpenMapPopupAdditionalCommand::CNavOpenMapPopupAdditionalCommand(int32_t button) : CGUICommand(0), m_button(button)
{}

void CNavOpenMapPopupAdditionalCommand::ReadFromStream()
{
    // Uses the factory's common version check, unlike CNavClickedMapCtrlCommand with its own text.
    CGUIFactory::ReadClassVersion("CNavOpenMapPopupAdditionalCommand");
    m_button = CurrentStreamReader->ReadInt("ButtonID");
}

void CNavOpenMapPopupAdditionalCommand::Do()
{
    try {
        // HandleCmds reports a failure and throws again, and the catch here reports it once more
        // and stops it. A failed GetData for button 9 therefore gives three reports: one at the
        // call, one in the catch of HandleCmds and one here.
        HandleCmds();
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavOpenMapPopupAdditionalCommand::Do: An exception happens by trying "
                                          "tohandling the command.\n");
    }
}

void CNavOpenMapPopupAdditionalCommand::HandleCmds()
{
    try {
        CNavLibMapInterface& bridge = GetNavLibMapInterface();
        CMapClickBuilders& builders = GetMapClickBuilders();
        switch (m_button) {
        case 0:
            // The map screen's fillers are unsubscribed before the popup's own filler is
            // subscribed to route events. The subscription also carries the popup's object id, the
            // same one the filler is built with.
            bridge.UnsubscribeMapScreenFillers();
            bridge.PrepareMapInteraction();
            Post(new CSubscribeEventCmd(HubEvent::Route, builders.singleClickDlgFillerCmd(ui::OBJ_SINGLE_CLICK_POPUP),
                                        ui::OBJ_SINGLE_CLICK_POPUP));
            PostEnterDestinationButtonFiller();
            break;
        case 1:
            Post(builders.blockDlgFillerCmd(ui::OBJ_BLOCK_POPUP));
            break;
        case 2:
            bridge.UnsubscribeScreenStatusFillers();
            bridge.PrepareMapInteraction();
            break;
        case 3:
        case 4:
            GreySelectorButtons(m_button == 3);
            bridge.PrepareMapInteraction();
            ExecuteOnce(builders.navSelectorDescriptionCmd());
            break;
        case 5:
            // The same button filler as for button 0, but without touching any subscription.
            PostEnterDestinationButtonFiller();
            bridge.PrepareMapInteraction();
            break;
        case 7:
            // Number 6 has no case of its own and falls to the default, which does nothing.
            Post(new CSubscribeEventCmd(HubEvent::StatusIndicators,
                                        builders.mapSendPositionPopupFillerCmd(ui::OBJ_SEND_POSITION_POPUP),
                                        ui::OBJ_SEND_POSITION_POPUP));
            break;
        case 8:
            // The cancel button is optional: if it is not found, the stopover menu still opens.
            // Hiding it comes first, before the enlarge command runs.
            if (CGUIObject* button = FindRootObject(ui::OBJ_MAP_POPUP_CANCEL))
                button->SetInvisible(true);
            ExecuteOnce(new CNavOpenEnlargeMenuCommand(ui::OBJ_MAP_POPUP_STOPOVER, ui::OBJ_MAP_POPUP_STOPOVER_CLOSE,
                                                       ui::OBJ_MAP_POPUP_STOPOVER_MENU, ui::OBJ_MAP_POPUP_FADE));
            break;
        case 9: {
            CRouteStateFormatter formatter;
            bool noGuidance = false;
            // A false return means there is no route state to go by, so the throw comes before any
            // button is touched.
            if (!formatter.GetData(noGuidance))
                throw CGUITrace::ReportError("ERROR: ", "CNavOpenMapPopupAdditionalCommand::HandleCmds: An exception "
                                                        "happened by calling the GetData method from "
                                                        "NavigationManagement.\n");
            // All three buttons are looked up before the loop changes the first, so a throw from a
            // lookup leaves none of them half switched. With noGuidance true all three turn grey;
            // with false all three are enabled.
            CGUIObject* buttons[3] = {Checked(294, "CompleteRouteButton"), Checked(295, "ArrowViewButton"),
                                      Checked(296, "InfoViewButton")};
            for (CGUIObject* button : buttons)
                button->SetGrayedOut(noGuidance);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        throw CGUITrace::ReportError("ERROR: ", "CNavOpenMapPopupAdditionalCommand::HandleCmds: An exception happens "
                                                "by handling commands.\n");
    }
}
