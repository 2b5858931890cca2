#include "app/commands/toggle_commands.h"

#include "app/commands/roll_menu_commands.h"
#include "app/controls/roll_menu.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/tmc/tmc_message_cmds.h"

namespace {

void Report(const char* text)
{
    CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Navigation management's commands and the fillers remove themselves.
using appcore::Post;

} // namespace

CNavToggleTargetActionOptionsCmd::CNavToggleTargetActionOptionsCmd() : CGUICommand(0) {}

CNavToggleTargetActionOptionsCmd::CNavToggleTargetActionOptionsCmd(int32_t menuId, int32_t buttonId)
    : CGUICommand(0), m_menuId(menuId), m_buttonId(buttonId)
{}

void CNavToggleTargetActionOptionsCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavToggleTargetActionOptionsCmd::ReadFromStream: "
                                                            "Incompatible class version! Current version is 1, read "
                                                            "version is ") +
                                                    CTextString(version) + ".\n");
    m_menuId = CurrentStreamReader->ReadInt("OptionsMenuID");
    m_buttonId = CurrentStreamReader->ReadInt("ButtonID");
}

void CNavToggleTargetActionOptionsCmd::Do()
{
    try {
        auto* menu = dynamic_cast<CNavRollMenu*>(
            GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), m_menuId, "OptionsMenu"));
        if (!menu)
            throw CGUITrace::ReportError("ERROR: ", "CNavToggleTargetActionOptionsCmd::Do: No roll menu.\n");
        // The stream's ids; one button opens and closes the menu, without a fade.
        const auto button = ui::ObjectId(m_buttonId);
        const auto menuId = ui::ObjectId(m_menuId);
        if (menu->IsClosed())
            GetGeneralHelper().ExecuteCommand(
                new CNavOpenRollMenuCommand(button, button, menuId, ui::ObjectId{}, true));
        else
            GetGeneralHelper().ExecuteCommand(
                new CNavCloseRollMenuCommand(button, menuId, button, ui::ObjectId{}, nullptr));
    } catch (...) {
        Report("CNavToggleTargetActionOptionsCmd::Do: An exception happened.\n");
    }
}

CNavToggleTMCMessageModeCmd::CNavToggleTMCMessageModeCmd(int32_t messageId) : CGUICommand(0), m_messageId(messageId) {}

void CNavToggleTMCMessageModeCmd::Do()
{
    try {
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
        CGUIObject* arrival = helper.GetAndCheckObjectByID(root, kArrivalFieldId, "Arrival Time Info Field");
        CGUIObject* duration = helper.GetAndCheckObjectByID(root, kDurationFieldId, "Duration Info Field");
        CGUIObject* distance = helper.GetAndCheckObjectByID(root, kDistanceFieldId, "Distance Info Field");
        if (!distance->IsInvisible())
            m_shown = kDuration;
        else if (!duration->IsInvisible())
            m_shown = kArrival;
        else
            m_shown = kDistance;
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
    GetAppBuilders().streamed.navToggleTargetActionOptionsCmd.Install({});
}
