/*
 * Turns the choices made in the destination lists into storage commands, followed where a list
 * changes by a refill of the dialog showing it. Nothing is deleted or stored here directly: the
 * work goes out through Post or the general helper, and the refill is the filler command the
 * dialog itself holds. Dialogs are found by object id on each run and not kept between runs. A
 * streamed command must read its fields in the order they were written, class version first.
 */
#include "app/commands/list_dialog_commands.h"

#include <string>

#include "app/builders.h"
#include "app/controls/search_commands.h"
#include "app/dialogs/search_dialogs.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/route/stored_destination_cmds.h"
#include "navmgmt/route/stored_route_cmds.h"

namespace {

constexpr ui::ObjectId kRecentDestinations = ui::OBJ_RECENT_TARGETS_ROOT;

void ReadVersion(const char* className)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) +
                                                    "::ReadFromStream: Incompatible class version! Current version "
                                                    "is 1, read version is " +
                                                    CTextString(version) + ".\n");
}

using appcore::Post;

// The dialog's own filler, when the object is a list dialog that has built one.
void PostFillerOf(CGUIObject* dialog)
{
    // The cast yields null for a null pointer and for an object of another class, and both pass
    // without a report. A caller that needs the dialog to exist must check that itself.
    if (auto* list = dynamic_cast<CNavListDialogBase*>(dialog))
        Post(list->GetFiller());
}

CGUIObject* CheckedObject(int32_t id, const CTextString& context)
{
    CGeneralHelper helper;
    return helper.GetAndCheckObjectByID(CGUI::GetInstance(), id, context);
}

} // namespace

CNavExecSearchDiaFillerCmd::CNavExecSearchDiaFillerCmd() : CGUICommand(0) {}

CNavExecSearchDiaFillerCmd::CNavExecSearchDiaFillerCmd(int32_t dialogId, bool skip)
    : CGUICommand(0), m_dialogId(dialogId), m_skip(skip)
{}

void CNavExecSearchDiaFillerCmd::ReadFromStream()
{
    ReadVersion("CNavExecSearchDiaFillerCmd");
    m_dialogId = CurrentStreamReader->ReadInt("DialogID");
    m_skip = CurrentStreamReader->ReadBool("Skip") != 0;
}

void CNavExecSearchDiaFillerCmd::Do()
{
    // Tested before the lookup, so a skipped command does not require its dialog to exist.
    if (m_skip)
        return;
    try {
        PostFillerOf(CheckedObject(m_dialogId, "dialog with object handle " + CTextString(m_dialogId)));
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavExecSearchDiaFillerCmd::Do: Caught an exception.\n");
    }
}

CNavDeleteDestinationCmd::CNavDeleteDestinationCmd() : CGUICommand(0) {}

CNavDeleteDestinationCmd::CNavDeleteDestinationCmd(int32_t action) : CGUICommand(0), m_action(action) {}

void CNavDeleteDestinationCmd::ReadFromStream()
{
    ReadVersion("CNavDeleteDestinationCmd");
    m_action = CurrentStreamReader->ReadInt("Action");
}

void CNavDeleteDestinationCmd::Do()
{
    try {
        CGeneralHelper helper;
        int32_t dialog = 0;
        switch (m_action) {
        case 0:
            // The deletion is issued before the filler is posted below; the other way round, the
            // refill would be requested ahead of the change it has to show. If the dialog is then
            // missing, the deletion request stands and just the refill is dropped.
            helper.ExecuteCommand(new CDeleteStoredTargetCmd());
            dialog = kRecentDestinations;
            break;
        case 1:
            helper.ExecuteCommand(new CClearStoredTargetsCmd());
            dialog = kRecentDestinations;
            break;
        case 2:
            helper.ExecuteCommand(new CDeleteStoredTargetCmd());
            dialog = CNavAddressBookOptionsCmd::kAddressBook;
            break;
        // Leaves before the lookup, so the initial dialog id 0 is never searched for.
        default:
            return;
        }
        PostFillerOf(CheckedObject(dialog, "active search dialog"));
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavDeleteDestinationCmd::Do: Caught an exception. Action ID = " +
                                              CTextString(std::to_string(static_cast<uint32_t>(m_action)).c_str()) +
                                              ".\n");
    }
}

CNavDeleteRouteCmd::CNavDeleteRouteCmd() : CGUICommand(0) {}

void CNavDeleteRouteCmd::ReadFromStream()
{
    ReadVersion("CNavDeleteRouteCmd");
}

void CNavDeleteRouteCmd::Do()
{
    try {
        // The lookup is purely a condition: the pointer is not used, but without the dialog no
        // deletion question is posted.
        if (!FindRootObject(kLoadRouteDialog))
            throw CGUITrace::ReportError("ERROR: ",
                                         "CNavDeleteRouteCmd::Do: Did not find the 'load route' dialog pointer.\n");
        Post(new CDeleteStoredRouteCmd(CDeleteStoredRouteCmd::kAsk));
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavDeleteRouteCmd::Do: Caught an exception.\n");
    }
}

CNavAddressBookOptionsCmd::CNavAddressBookOptionsCmd() : CGUICommand(0) {}

CNavAddressBookOptionsCmd::CNavAddressBookOptionsCmd(int32_t option, CGUICommand* followUp)
    : CGUICommand(0), m_option(option), m_followUp(followUp)
{}

CNavAddressBookOptionsCmd::~CNavAddressBookOptionsCmd()
{
    // The follow-up is given up through the command handler and not with delete, because the
    // handler owns it. Copying is disabled in the class, so two commands cannot both remove the
    // same follow-up.
    if (!m_followUp)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(m_followUp);
}

void CNavAddressBookOptionsCmd::ReadFromStream()
{
    ReadVersion("CNavAddressBookOptionsCmd");
    m_option = CurrentStreamReader->ReadInt("Option");
    // Comes last because the follow-up is a whole command nested in the stream after the option.
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavAddressBookOptionsCmd::Do()
{
    try {
        if (m_option == 0) {
            // The selection goes first, since the next command adds the selected target to the
            // favourites. An option other than 0 or 1 does nothing.
            Post(new CSelectStoredTargetCmd());
            Post(new CAddTargetToFavoritesCmd());
            CGUIObject* dialog = FindRootObject(kAddressBook);
            // Checked here because PostFillerOf would pass over a null dialog silently.
            if (!dialog)
                throw CGUITrace::ReportError("ERROR: ", "CNavHandleSaveTargetPopupCmd::ExecuteAddressbookFillerCmd: "
                                                        "Pointer to dialog is NULL.\n");
            PostFillerOf(dialog);
        } else if (m_option == 1) {
            CGeneralHelper helper;
            helper.ExecuteCommand(GetAppBuilders().navHandleVoicePopupCmd(8, kAddressBook));
        }
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavAddressBookOptionsCmd::Do: An exception happens.\n");
    }
}
