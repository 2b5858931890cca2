/*
 * Turns the button number of a route manager entry into one posted route plan command, and
 * registers the builders through which this and related commands are created. A command built
 * without a number gets it from ReadFromStream before Do picks the case. Failures in Do are
 * reported and end there, whereas a version that is too new is thrown to the caller of
 * ReadFromStream.
 */
#include "app/commands/route_manager_cmd.h"

#include "app/builders.h"
#include "app/commands/page_and_option_commands.h"
#include "app/commands/route_planning_entry_commands.h"
#include "app/commands/route_switch_commands.h"
#include "app/commands/toggle_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_plan_cmds.h"

namespace {

// Second argument of CReplaceRoutePointCmd: what takes the place of the start point.
constexpr int32_t kPositionSource = 0;
constexpr int32_t kHomeSource = 1;

// Navigation management's commands remove themselves after their run.
using appcore::Post;

} // namespace

CNavHandleRouteManagerCmd::CNavHandleRouteManagerCmd() : CGUICommand(0) {}

CNavHandleRouteManagerCmd::CNavHandleRouteManagerCmd(int32_t buttonValue) : CGUICommand(0), m_buttonValue(buttonValue)
{}

void CNavHandleRouteManagerCmd::ReadFromStream()
{
    // The version stands before the value in the stream. Anything up to 1 is accepted; a 2 throws
    // before ButtonValue is read, so the member keeps its old value.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavHandleRouteManagerCmd::ReadFromStream: Incompatible "
                                                            "class version! Current version is 1, read version is ") +
                                                    CTextString(version) + ".\n");
    m_buttonValue = CurrentStreamReader->ReadInt("ButtonValue");
}

void CNavHandleRouteManagerCmd::Do()
{
    try {
        switch (m_buttonValue) {
        case 0:
            Post(new CReplaceRoutePointCmd(0, kHomeSource, 0));
            break;
        case 1:
            Post(new CRoutePlanActionCmd(1, -1));
            break;
        case 2:
            Post(new CReplaceRoutePointCmd(0, kPositionSource, 0));
            break;
        case 3:
            // The null stands where case 4 passes its follow-up.
            Post(new CDeleteRouteCmd(0, nullptr));
            break;
        case 4: {
            // Through the history, which steps back to the plan: a direct switch would leave
            // the stored routes on top of it and the plan's Back find no dialog to leave. The
            // load button is one of the switch's history-back triggers.
            auto* toPlanning = new CNavSwitchDialogCommand(ui::DLG_LOAD_ROUTE, ui::DLG_ROUTE_PLANNING,
                                                           ui::OBJ_LOAD_ROUTE_START_BUTTON, nullptr, true);
            // The commands are nested, not posted side by side: the deletion takes the load, and
            // the load takes the switch. The order travels with them and only the outer one is
            // posted here.
            Post(new CDeleteRouteCmd(0, new CLoadStoredRouteCmd(toPlanning)));
            break;
        }
        default:
            break;
        }
    } catch (const CGUIException&) {
        CGUITrace::ReportError("ERROR: ", "CNavHandleRouteManagerCmd::Do: Caught an exception.\n");
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavHandleRouteManagerCmd::Do: Caught an exception.\n");
    }
}

void InstallRouteCommandBuilders()
{
    // The builder yields a command with the default value; its real number comes from the stream.
    GetAppBuilders().streamed.navHandleRouteManagerCmd.Install([] { return new CNavHandleRouteManagerCmd(); });
    InstallRouteSwitchCommands();
    InstallRoutePlanningEntryCommandBuilders();
    InstallPageAndOptionCommandBuilders();
    InstallToggleCommandBuilders();
}

void UninstallRouteCommandBuilders()
{
    GetAppBuilders().streamed.navHandleRouteManagerCmd.Install({});
    // The switch-to classes are registered by name and not in a slot, so each is cleared by its
    // name with an empty builder.
    for (const char* name : {"CNavSwitchToRoutePlanningDialogCommand", "CNavSwitchToAbstractRoutePlanningDialogCommand",
                             "CNavSwitchToShowRouteListDialogCommand"})
        RegisterSwitchToClass(name, {});
    UninstallRoutePlanningEntryCommandBuilders();
    UninstallPageAndOptionCommandBuilders();
    UninstallToggleCommandBuilders();
}
