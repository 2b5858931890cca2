/*
 * Carries out one step of the fast access popup per command: the button number picks the step and
 * the value is its argument. Starting posts a search together with the fillers for the popup and
 * its title, while choosing selects a result, ends the search and switches to the map. Closing
 * takes two commands of this class, the first closing the roll menu and carrying the second, which
 * deletes the popup object.
 */
#include "app/commands/fast_access_popup.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/favorite_poi_categories.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

using appcore::Post;

// Goes through the helper, which runs the command once; Post is for commands that remove
// themselves.
void PostOnce(CGUICommand* command)
{
    CGeneralHelper helper;
    helper.ExecuteCommand(command);
}

} // namespace

CNavHandleFastAccessPopupCmd::CNavHandleFastAccessPopupCmd() : CGUICommand(0) {}

CNavHandleFastAccessPopupCmd::CNavHandleFastAccessPopupCmd(int32_t button, int32_t value, ui::ObjectId fadeRectangle)
    : CGUICommand(0), m_button(button), m_value(value), m_fadeRectangle(fadeRectangle)
{}

void CNavHandleFastAccessPopupCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Versions up to 1 pass, while 2 is refused before another field is read. The reads below
    // follow the stream's order, which puts the fade rectangle before the value, unlike the
    // constructor.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleFastAccessPopupCmd::ReadFromStream: Incompatible class "
                                                "version! Current version is 1, read version is " +
                                                    CTextString(version) + ". \n");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fadeRectangle = ui::ReadObjectId("FadeRectangleID");
    m_value = CurrentStreamReader->ReadInt("Value");
}

void CNavHandleFastAccessPopupCmd::Do()
{
    try {
        switch (m_button) {
        case kClose:
            // The search is stopped before it is removed, and both commands are posted ahead of
            // the one that closes the menu.
            Post(new NavigationManagement::CStopCurSearchCmd());
            Post(new CRemoveSearchCmd(static_cast<uint32_t>(m_value)));
            // The popup goes once the roll menu has closed.
            PostOnce(new CNavCloseRollMenuCommand(ui::OBJ_FAST_ACCESS_CLOSE_BUTTON, ui::OBJ_FAST_ACCESS_MENU,
                                                  ui::OBJ_FAST_ACCESS_OPEN_BUTTON, ui::ObjectId{},
                                                  new CNavHandleFastAccessPopupCmd(kRemovePopup, 0, ui::ObjectId{})));
            break;
        case kRemovePopup: {
            // This step runs in a later command, so the popup is looked up afresh. Without a root
            // or a popup the delete gets null and does nothing.
            CGUI* root = CGUI::GetInstance();
            CGUIObject* popup = root ? root->GetObjectByID(kPopupId) : nullptr;
            delete popup;
            break;
        }
        case kStart: {
            CGUICommand* filler = GetAppBuilders().fastAccessPopupFillerCmd(kPopupId);
            Post(new CStartSearchCmd(std::make_unique<CFavoritePOISearchModel>(m_value, 0), filler));
            PostOnce(GetAppBuilders().fastAccessPopupTitleFillerCmd(kTitleId));
            break;
        }
        case kChoose: {
            // The result is selected while its search still exists; the stop and the removal have
            // to stay behind it.
            Post(new CSetSelectedIndexCmd(m_value));
            Post(new CSelectSearchResultCmd());
            Post(new NavigationManagement::CStopCurSearchCmd());
            Post(new CRemoveSearchCmd(static_cast<uint32_t>(m_value)));
            PostOnce(new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_MAP, ui::OBJ_FAST_ACCESS_TEMPLATE,
                                                 nullptr, true));
            break;
        }
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavHandleFastAccessPopupCmd::Do: Caught an exception while "
                                          "executingthis command with given ID " +
                                              CTextString(m_button) + " .\n");
        // Building and posting the closing command can throw too. The inner catch keeps that
        // second exception from leaving Do.
        try {
            PostOnce(GetAppBuilders().navDestroyPopupCmd(kPopupDialog, m_fadeRectangle, false, nullptr));
        } catch (...) {
        }
    }
}
