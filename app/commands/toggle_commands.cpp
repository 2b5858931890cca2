/*
 * Flips a roll menu, the state of a traffic message and the visible route information field. The
 * menu and field commands decide from what the GUI objects report when Do runs, so they follow the
 * screen even if other code has changed it. The traffic message command decides nothing itself and
 * posts two further commands. Each Do ends an exception in an error report instead of passing it
 * on. The install function lets the stream reading code create the menu command, whose two ids are
 * then filled by ReadFromStream.
 */
#include "app/commands/toggle_commands.h"

#include "app/commands/roll_menu_commands.h"
#include "app/controls/roll_menu.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/tmc/tmc_message_cmds.h"

namespace {

// ReportError's result can be thrown, as ReadFromStream does; here it is dropped, so control
// continues after the report.
void Report(const char* text)
{
    CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Navigation management's commands and the fillers remove themselves.
using appcore::Post;

} // namespace

CNavToggleTargetActionOptionsCmd::CNavToggleTargetActionOptionsCmd() : CGUICommand(0) {}

CNavToggleTargetActionOptionsCmd::CNavToggleTargetActionOptionsCmd(ui::ObjectId menuId, ui::ObjectId buttonId)
    : CGUICommand(0), m_menuId(menuId), m_buttonId(buttonId)
{}

void CNavToggleTargetActionOptionsCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Version 1 and anything lower passes. A version of 2 throws before either id is read, so both
    // members keep their values.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavToggleTargetActionOptionsCmd::ReadFromStream: "
                                                            "Incompatible class version! Current version is 1, read "
                                                            "version is ") +
                                                    CTextString(version) + ".\n");
    m_menuId = ui::ReadObjectId("OptionsMenuID");
    m_buttonId = ui::ReadObjectId("ButtonID");
}

void CNavToggleTargetActionOptionsCmd::Do()
{
    try {
        auto* menu = dynamic_cast<CNavRollMenu*>(
            GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), m_menuId, "OptionsMenu"));
        // The cast also gives null when the id belongs to an object of another class. The throw
        // stays inside Do and ends in the catch below.
        if (!menu)
            throw CGUITrace::ReportError("ERROR: ", "CNavToggleTargetActionOptionsCmd::Do: No roll menu.\n");
        // One button opens and closes the menu, without a fade.
        if (menu->IsClosed())
            GetGeneralHelper().ExecuteCommand(
                new CNavOpenRollMenuCommand(m_buttonId, m_buttonId, m_menuId, ui::ObjectId{}, true));
        else
            GetGeneralHelper().ExecuteCommand(
                new CNavCloseRollMenuCommand(m_buttonId, m_menuId, m_buttonId, ui::ObjectId{}, nullptr));
    } catch (...) {
        Report("CNavToggleTargetActionOptionsCmd::Do: An exception happened.\n");
    }
}

CNavToggleTMCMessageModeCmd::CNavToggleTMCMessageModeCmd(int32_t messageId) : CGUICommand(0), m_messageId(messageId) {}

void CNavToggleTMCMessageModeCmd::Do()
{
    try {
        // The selection is posted ahead of the filler so that the refilled dialog can show the
        // changed message.
        Post(new CApplyListSelectionCmd(static_cast<uint32_t>(m_messageId)));
        Post(GetToggleBuilders().tmcDialogFiller(kTmcDialogId));
    } catch (...) {
        Report("CNavToggleTMCMessageModeCmd::Do: Caught an exception.\n");
    }
}

CNavToggleRouteInfoCmd::CNavToggleRouteInfoCmd() : CGUICommand(0) {}

void CNavToggleRouteInfoCmd::Do()
{
    try {
        CGeneralHelper& helper = GetGeneralHelper();
        CGUI* root = CGUI::GetInstance();
        // All three fields are looked up before one is changed, so an exception from a lookup
        // leaves the display as it was.
        CGUIObject* arrival = helper.GetAndCheckObjectByID(root, kArrivalFieldId, "Arrival Time Info Field");
        CGUIObject* duration = helper.GetAndCheckObjectByID(root, kDurationFieldId, "Duration Info Field");
        CGUIObject* distance = helper.GetAndCheckObjectByID(root, kDistanceFieldId, "Distance Info Field");
        // The next field depends on visibility, not on the old m_shown. Visible distance gives
        // duration, else visible duration gives arrival, and anything else, including no visible
        // field, gives distance.
        if (!distance->IsInvisible())
            m_shown = kDuration;
        else if (!duration->IsInvisible())
            m_shown = kArrival;
        else
            m_shown = kDistance;
        // Exactly one of the three comparisons is false, so one field remains visible even if
        // several were before. With m_shown at 1, duration is shown and the other two are hidden.
        duration->SetInvisible(m_shown != kDuration);
        arrival->SetInvisible(m_shown != kArrival);
        distance->SetInvisible(m_shown != kDistance);
    } catch (...) {
        SetFinished(true);
        Report("CNavToggleRouteInfoCmd::Do: An exception happens.\n");
    }
}

CToggleBuilders& GetToggleBuilders()
{
    // Built on the first call and shared by all callers, so a builder installed through this
    // reference is seen by the commands.
    static CToggleBuilders builders;
    return builders;
}

void InstallToggleCommandBuilders()
{
    GetAppBuilders().streamed.navToggleTargetActionOptionsCmd.Install(
        [] { return new CNavToggleTargetActionOptionsCmd(); });
}

void UninstallToggleCommandBuilders()
{
    // An empty function replaces the lambda, so the slot no longer refers to this code.
    GetAppBuilders().streamed.navToggleTargetActionOptionsCmd.Install({});
}
