/*
 * Moves the map screen between its modes 0, 1 and 2 and keeps panels, roll menu buttons, fillers
 * and view mode in step. Closing the toolbox picks the next mode from the map's current and
 * previous mode and starts the mode change, which adjusts the controls first and then swaps the
 * fillers. The switch from a dialog does not start that change itself: it prepares the two values
 * if needed and clicks a toolbox button. The state they share is the map control's mode, previous
 * mode and switch reason, so the order in which these are set and read matters.
 */
#include "app/commands/map_mode_commands.h"

#include <utility>

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/roll_menu_commands.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Indexed by map mode, as is kRollMenus: mode 1 shows panel 184 and uses the scrolling options
// menu. Reordering one array without the other would pair a panel with another mode's menu.
constexpr int32_t kPanels[3] = {164, 184, 208};
constexpr ui::ObjectId kRollMenus[3] = {ui::OBJ_MAP_OPTIONS_MENU, ui::OBJ_SCROLLING_OPTIONS_MENU,
                                        ui::OBJ_MAP_ROUTE_OPTIONS_MENU};
constexpr ui::ObjectId kRollMenuOpenButton = ui::OBJ_MAP_OPTIONS_BUTTON;
constexpr ui::ObjectId kRollMenuCloseButton = ui::OBJ_MAP_OPTIONS_CLOSE_BUTTON;
constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kUngreyedControl = 153;
constexpr ui::ObjectId kToolboxOpenButton = ui::OBJ_TOOLBOX_OPEN;
constexpr ui::ObjectId kToolboxCloseButton = ui::OBJ_TOOLBOX_CLOSE;

// The function-local static is built on first use, so the builder can be set at any point of the
// start. It begins empty, and HandleCmds tests for that because calling an empty std::function
// throws.
CNavMapModeChangeCommand::ScrollingFillerBuilder& ScrollingFiller()
{
    static CNavMapModeChangeCommand::ScrollingFillerBuilder builder;
    return builder;
}

CGUIObject* Checked(int32_t id)
{
    return GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id);
}

// The cast also fails when the object exists but has another type, so callers get a usable map or
// an exception, never null.
CNavMap* CheckedMap()
{
    auto* map = dynamic_cast<CNavMap*>(Checked(CNavMap::kObjectId));
    if (!map)
        throw CGUITrace::ReportError("ERROR: ", "Object 160 is not the map control.\n");
    return map;
}

CGUIButton* CheckedButton(int32_t id)
{
    auto* button = dynamic_cast<CGUIButton*>(Checked(id));
    if (!button)
        throw CGUITrace::ReportError("ERROR: ", CTextString("Object ") + CTextString(id) + " is not a button.\n");
    return button;
}

// Navigation management's commands remove themselves after their Do.
using appcore::Post;

void PostUnblock()
{
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd);
}

CTextString BadMode(const char* where, int32_t mode)
{
    return CTextString(where) + ": The given map mode " + CTextString(mode) + " is not correct.\n";
}

} // namespace

void CNavMapModeChangeCommand::SetScrollingFillerBuilder(ScrollingFillerBuilder builder)
{
    ScrollingFiller() = std::move(builder);
}

CNavMapModeChangeCommand::CNavMapModeChangeCommand(int32_t mode) : CGUICommand(0), m_mode(mode) {}

void CNavMapModeChangeCommand::Do()
{
    try {
        AdjustView();
        HandleCmds();
        // Comes last, so that input is released only after controls and fillers have been brought
        // to the new mode.
        PostUnblock();
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavMapModeChangeCommand::Do: An exception happens by trying "
                                                      "tochange to the map mode ") +
                                              CTextString(m_mode) + ".\n");
        // The toolbox action that led here blocked input; nothing else would release it.
        PostUnblock();
    }
}

void CNavMapModeChangeCommand::AdjustView()
{
    try {
        // All three panels are looked up before the first is hidden, so a lookup that throws
        // leaves them as they were.
        CGUIObject* panels[3];
        for (int i = 0; i < 3; ++i)
            panels[i] = Checked(kPanels[i]);
        for (CGUIObject* panel : panels)
            panel->SetInvisible(true);
        // Must stand before the indexing below: a mode of 3 would read past the end of panels.
        if (m_mode < 0 || m_mode > 2)
            throw CGUITrace::ReportError("ERROR: ", BadMode("CNavMapModeChangeCommand::AdjustView", m_mode));
        panels[m_mode]->SetInvisible(false);
        AdjustCommonControls();
    } catch (...) {
        // Replaces the caught exception with one of this level, so a single failure is reported at
        // each level it passes, here and then in Do.
        throw CGUITrace::ReportError("ERROR: ", "CNavOpenToolboxCommand::AdjustView: An exception happens by adjust "
                                                "the map mode view.\n");
    }
}

void CNavMapModeChangeCommand::AdjustCommonControls()
{
    if (m_mode < 0 || m_mode > 2)
        throw CGUITrace::ReportError("ERROR: ", BadMode("CNavMapModeChangeCommand::AdjustCommonControls", m_mode));
    const ui::ObjectId menu = kRollMenus[m_mode];
    // The two buttons serve all modes, and only their commands decide which menu moves. For mode 2
    // both get the route options menu; rebinding just one would leave open and close working on
    // different menus.
    CGUIButton* close = CheckedButton(kRollMenuCloseButton);
    close->SetCommand(
        new CNavCloseRollMenuCommand(kRollMenuCloseButton, menu, kRollMenuOpenButton, kFadeRectangle, nullptr));
    CGUIButton* open = CheckedButton(kRollMenuOpenButton);
    open->SetCommand(
        new CNavOpenRollMenuCommand(kRollMenuOpenButton, kRollMenuCloseButton, menu, kFadeRectangle, true));
    open->SetGrayedOut(false);
    Checked(kUngreyedControl)->SetGrayedOut(false);
}

void CNavMapModeChangeCommand::HandleCmds()
{
    try {
        CNavMap* map = CheckedMap();
        // Comes before the switch because it turns the old mode into the previous one, which tells
        // whose fillers to drop. Going from 2 to 0 gives previous 2, so the route fillers are
        // unsubscribed and case 0 posts no view mode.
        map->SetMode(m_mode);
        CNavLibMapInterface& bridge = GetNavLibMapInterface();
        bridge.ClearMapInteraction();
        switch (map->GetPreviousMode()) {
        case 0:
            bridge.UnsubscribeMapScreenFillers();
            break;
        case 1:
            bridge.UnsubscribeScreenStatusFillers();
            break;
        case 2:
            bridge.UnsubscribeCalculateRouteModeFillers();
            break;
        default:
            break;
        }
        switch (m_mode) {
        case 0:
            // Leaving the route mode keeps the view mode the route mode left behind.
            if (map->GetPreviousMode() != 2)
                Post(new CSetMapViewModeCmd(0, nullptr));
            GetGeneralHelper().ExecuteCommand(new CNavCalcCtrlFreeCommand);
            bridge.CreateMapScreenFillers();
            break;
        case 1: {
            Post(new CSetMapViewModeCmd(1, nullptr));
            bridge.CreateScreenStatusFillers();
            if (ScrollingFiller())
                Post(ScrollingFiller()(CNavMap::kObjectId));
            bridge.RunPendingCommand();
            // Read before it is cleared, since a reason counts for one switch only. Left in place,
            // a later change to mode 1 would show the target or route again.
            const int32_t origin = map->GetSwitchReason();
            map->SetSwitchReason(0);
            if (origin == 395 || origin == 668 || origin == 669) {
                Post(new CShowTargetOnMapCmd);
            } else if (origin == 520) {
                Post(new CShowRouteOnMapCmd);
            } else if (origin >= 521 && origin <= 524) {
                // The order matters: with reason 522 the selected result first becomes the target,
                // and only then is the target shown.
                Post(new CSetSelectedResultAsTargetCmd);
                Post(new CShowTargetOnMapCmd);
            }
            // This case has already run the pending command and cleared the reason, so it must not
            // reach the shared end below, which would call RunPendingCommand a second time.
            return;
        }
        case 2:
            Post(new CSetMapViewModeCmd(2, nullptr));
            GetGeneralHelper().ExecuteCommand(new CNavCalcCtrlFreeCommand);
            bridge.CreateCalculateRouteModeFillers();
            break;
        default:
            throw CGUITrace::ReportError("ERROR: ", BadMode("CNavMapModeChangeCommand::HandleCmds", m_mode));
        }
        bridge.RunPendingCommand();
        map->SetSwitchReason(0);
    } catch (...) {
        throw CGUITrace::ReportError("ERROR: ", "CNavOpenToolboxCommand::HandleCmds: An exception happens by handling "
                                                "the commands.\n");
    }
}

CNavMapModeChangeInitByClosingToolboxCmd::CNavMapModeChangeInitByClosingToolboxCmd() : CGUICommand(0) {}

void CNavMapModeChangeInitByClosingToolboxCmd::Do()
{
    try {
        CNavMap* map = CheckedMap();
        const int32_t current = map->GetMode();
        const int32_t previous = map->GetPreviousMode();
        // Modes 0 and 2 swap, while mode 1 goes back to where it came from: current 1 with
        // previous 2 gives 2, current 1 with previous 0 or 1 gives 0. Other pairs, such as current
        // 1 with previous 3, stay at -1.
        int32_t next = -1; // none
        if (current == 0)
            next = 2;
        else if (current == 2)
            next = 0;
        else if (current == 1 && (previous == 0 || previous == 1))
            next = 0;
        else if (current == 1 && previous == 2)
            next = 2;
        if (next < 0) {
            // No mode change comes to end the toolbox's input block.
            PostUnblock();
            return;
        }
        // The mode change posts the unblock itself on success and on failure, so none is posted
        // here.
        GetGeneralHelper().ExecuteCommand(new CNavMapModeChangeCommand(next));
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavMapModeChangeInitByClosingToolboxCmd::Do: An exception happens by "
                                          "trying toexecuting the map change because of closing toolbox.\n");
        PostUnblock();
    }
}

CNavMapModeSwitchFromDiaCmd::CNavMapModeSwitchFromDiaCmd(int32_t mode) : CGUICommand(0), m_mode(mode) {}

void CNavMapModeSwitchFromDiaCmd::Do()
{
    try {
        RealizeModeChange_P();
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavMapModeSwitchFromDiaCmd::Do: An exception happened by "
                                                      "switch to the right mode with the given map mode ") +
                                              CTextString(m_mode) + ".\n");
    }
    // Stands after the try block so that both outcomes reach it, and last so that no member is
    // touched once the handler has dropped this command.
    CGUICommandHandler::GetInstance()->RemoveCommand(this);
}

void CNavMapModeSwitchFromDiaCmd::RealizeModeChange_P()
{
    CNavMap* map = CheckedMap();
    switch (m_mode) {
    case 0:
    case 2:
        // Current 1 with the wanted mode as the previous one: closing the toolbox returns there.
        map->SetMode(m_mode);
        // The second call pushes the wanted mode into the previous one. For a wanted 2 the map now
        // holds current 1 and previous 2, which the toolbox's closing turns into 2; with current
        // still at 2 it would pick 0.
        map->SetMode(1);
        Checked(kToolboxCloseButton)->DoClick(-1, -1);
        break;
    case 1:
        Checked(kToolboxOpenButton)->DoClick(-1, -1);
        break;
    default:
        throw CGUITrace::ReportError("ERROR: ", "CNavMapModeSwitchFromDiaCmd::RealizeModeChange_P: The mode of the map "
                                                "dialog is not correctly set.\n");
    }
}
