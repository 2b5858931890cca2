/*
 * Fills the info popup for a search result or list entry and carries out what its buttons lead to.
 * Filling places commands on the buttons that first destroy the popup and then run this class
 * again with another button number, so selecting and closing work on the parent dialog after the
 * popup has gone. Showing on the map instead reads the result from the popup's cyclic control,
 * sets the target and switches the dialog. The search mode decides whether a running search is
 * involved, with listeners to unsubscribe and a list to return to. The lookup helpers throw when
 * an object is missing, and each Do catches and reports.
 */
#include "app/commands/info_popup_commands.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/page_and_option_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/complex_list.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/dialog_table.h"
#include "app/fillers/info_popup_header_filler.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/info/info_page_formatter.h"
#include "navmgmt/route/result_target_cmds.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// The stored list stands in for the city list when closing, in dialogs that have no object with
// the city list's id.
constexpr ui::ObjectId kCityList = ui::OBJ_CITY_LIST;
constexpr ui::ObjectId kStoredList = ui::OBJ_STORED_LIST;
// The parent dialog's complex lists, in the order the select and close buttons ask them.
constexpr int32_t kSelectLists[] = {54, kCityList, 125, 126, 51, 52, 53, 127};
// Lists 125 and 126 are asked when selecting but not when closing. The order matters in both
// arrays, since the first active list ends the search.
constexpr int32_t kCloseLists[] = {54, kCityList, 51, 52, 53, 127};

// The report is made at once and the exception is merely returned, so the caller decides: the
// helpers throw it, while the catch blocks drop it. A missing button therefore gives two reports,
// its own and the general one from Do.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Navigation management's commands and the fillers remove themselves.
using appcore::Post;

// Stopping the speech never removes itself: it runs once.
void StopSpeech()
{
    GetGeneralHelper().ExecuteCommand(new CStopSpeechCmd());
}

// Looks the popup up on each call instead of keeping a pointer, as the popup can be deleted
// between two commands.
CGUIObject& NeedPopup()
{
    CGUIObject* popup = FindRootObject(CNavHandleInfoPopupCmd::kPopupId);
    if (!popup)
        throw Report("CNavHandleInfoPopupCmd::Do: Pointer to pop-up is NULL.\n");
    return *popup;
}

// Searches below the popup, not the whole root. A button of another class is reported with the
// same text as a missing one.
CGUIButton& NeedButton(CGUIObject& popup, int32_t id, const char* missingText)
{
    auto* button = dynamic_cast<CGUIButton*>(popup.GetObjectByID(id));
    if (!button)
        throw Report(missingText);
    return *button;
}

// The arrow's stepping command. The dialog file decides what the button carries: a command of
// another class is never taken for a stepping command, whose flag would be written into it.
CNavHandleHorizontalCyclicCommands& NeedArrowCommand(CGUIObject& popup, int32_t id, const char* buttonText,
                                                     const char* commandText)
{
    auto* command = dynamic_cast<CNavHandleHorizontalCyclicCommands*>(NeedButton(popup, id, buttonText).GetCommand());
    if (!command)
        throw Report(commandText);
    return *command;
}

} // namespace

// Lies outside the unnamed namespace and so can be called from other files; such callers must be
// ready for the exception when the popup or its control is absent.
CNavHorizontalCyclicControl& NeedInfoPopupCyclicControl()
{
    auto* control =
        dynamic_cast<CNavHorizontalCyclicControl*>(NeedPopup().GetObjectByID(CNavHandleInfoPopupCmd::kCyclicControlId));
    if (!control)
        throw Report("CNavHandleInfoPopupCmd::Do: Pointer to horizontal cyclic control is NULL.\n");
    return *control;
}

CNavHandleInfoPopupCmd::CNavHandleInfoPopupCmd() : CGUICommand(0) {}

CNavHandleInfoPopupCmd::CNavHandleInfoPopupCmd(ui::DialogId popup, ui::ObjectId parentId, ui::ObjectId fadeRectangleId,
                                               int32_t button, int32_t searchMode, int32_t entryIndex)
    : CGUICommand(0), m_popup(popup), m_parentId(parentId), m_fadeRectangleId(fadeRectangleId), m_button(button),
      m_searchMode(searchMode), m_entryIndex(entryIndex)
{}

void CNavHandleInfoPopupCmd::ReadFromStream()
{
    // Its own wording: a full stop after "version", not an exclamation mark.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavHandleInfoPopupCmd::ReadFromStream: Incompatible "
                                                            "class version. Current version is 1, read version is ") +
                                                    CTextString(version) + ".\n");
    // The entry index is not part of the stream, so a command read from it keeps the value its
    // default constructor left.
    CGUIStreamReader& in = *CurrentStreamReader;
    m_popup = ui::ReadDialogId("Popup");
    m_parentId = ui::ReadObjectId("ParentID");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_button = in.ReadInt("Button");
    m_searchMode = in.ReadInt("SearchMode");
}

// Translates the search mode into the header's own numbering, which runs in a different order:
// mode 2 gives kind 5 and mode 5 gives kind 4. A mode outside 1 to 5, such as 0, throws.
int32_t CNavHandleInfoPopupCmd::HeaderKindOf(int32_t searchMode)
{
    switch (searchMode) {
    case 1:
        return 1;
    case 2:
        return 5;
    case 3:
        return 7;
    case 4:
        return 6;
    case 5:
        return 4;
    default:
        throw Report("CNavHandleInfoPopupCmd::Do: Unknown search mode.\n");
    }
}

void CNavHandleInfoPopupCmd::Do()
{
    try {
        // Worked out before the button is looked at, so an unknown mode stops every action and not
        // just the filling that uses the kind.
        const int32_t headerKind = HeaderKindOf(m_searchMode);
        switch (m_button) {
        case kFill:
            Fill(headerKind);
            break;
        case kSelect:
            Select();
            break;
        case kShowOnMap:
            ShowOnMap();
            break;
        case kLeave:
            // Leaving ends the speech and the subscription but, unlike closing, does not touch the
            // parent's lists.
            StopSpeech();
            if (m_searchMode == kRunningSearch)
                Post(new CUnsubscribeEventsCmd(m_parentId));
            break;
        case kClose:
            Close();
            break;
        default:
            break;
        }
    } catch (...) {
        // The exception ends here. The popup is not closed by this handler, so after a failed fill
        // it stays as far as it was set up.
        Report("CNavHandleInfoPopupCmd::Do: An exception occurred.\n");
    }
}

// Builds a pair: the outer command destroys the popup, and its follow-up then runs the given
// button's step. The follow-up carries the running-search mode whatever mode this command has, so
// it passes the mode tests in Select and Close. Its entry index of -1 is not read, as only Fill
// uses that member.
CGUICommand* CNavHandleInfoPopupCmd::NewClosing(int32_t button) const
{
    const bool destroyKeyboard = false;
    return new CNavDestroyPopupCmd(
        m_popup, m_fadeRectangleId, destroyKeyboard,
        new CNavHandleInfoPopupCmd(m_popup, m_parentId, m_fadeRectangleId, button, kRunningSearch, -1));
}

void CNavHandleInfoPopupCmd::Fill(int32_t headerKind)
{
    CGUIObject& popup = NeedPopup();
    NeedInfoPopupCyclicControl().SetMode(headerKind);

    // Paging past the last entry of a running search asks it for more.
    const bool resume = m_searchMode == kRunningSearch;
    // The flag is written into the command the arrow already carries, so the dialog must have
    // given both arrows a stepping command before this runs.
    NeedArrowCommand(popup, kArrowLeftId, "CNavHandleInfoPopupCmd::Do: Pointer to 'arrow left' button is NULL.\n",
                     "CNavHandleInfoPopupCmd::Do: Command of 'arrow left' button is NULL.\n")
        .SetResumeSearch(resume);
    NeedArrowCommand(popup, kArrowRightId, "CNavHandleInfoPopupCmd::Do: Pointer to 'arrow right' button is NULL.\n",
                     "CNavHandleInfoPopupCmd::Do: Command of 'arrow right' button is NULL.\n")
        .SetResumeSearch(resume);

    // Close and cancel do the same, but each gets a command pair of its own instead of sharing
    // one.
    NeedButton(popup, kCloseButtonId, "CNavHandleInfoPopupCmd::Do: Pointer to 'close' button is NULL.\n")
        .SetCommand(NewClosing(kClose));
    NeedButton(popup, kCancelButtonId, "CNavHandleInfoPopupCmd::Do: Pointer to 'cancel' button is NULL.\n")
        .SetCommand(NewClosing(kClose));
    // The selection is reported before the closing starts, because the result id comes from the
    // cyclic control, which goes with the popup.
    NeedButton(popup, kSelectButtonId, "CNavHandleInfoPopupCmd::Do: Pointer to 'select' button is NULL.\n")
        .SetCommand(new CNavReportSelectionOfInfoPopupCommand(NewClosing(kSelect)));

    auto* header = new CInfoPopupHeaderFillerCmd(headerKind, m_parentId,
                                                 std::make_unique<CInfoPageFormatter>(headerKind, m_entryIndex));
    // A running search keeps the header as its listener, refilled with each new result.
    if (m_searchMode == kRunningSearch)
        Post(new NavigationManagement::CRegisterToCurSearchCmd(header));
    // In a running search this is the same object that was registered just above, not a second
    // filler; in the other modes it is posted without being registered.
    Post(header);
}

CGUIObject& CNavHandleInfoPopupCmd::Dialog() const
{
    CGUIObject* dialog = FindRootObject(m_parentId);
    if (!dialog)
        throw Report("CNavHandleInfoPopupCmd::Do: Pointer to dialog is NULL.\n");
    return *dialog;
}

// Runs as the follow-up of the closing, when the popup has gone, and makes the choice in the
// parent dialog's list.
void CNavHandleInfoPopupCmd::Select()
{
    StopSpeech();
    if (m_searchMode != kRunningSearch)
        return;
    Post(new CUnsubscribeEventsCmd(m_parentId));
    CGUIObject& dialog = Dialog();
    for (int32_t id : kSelectLists) {
        // An id the dialog does not have and an object of another class both give null and are
        // passed over. If list 54 is inactive and the city list is active, the city list makes the
        // choice and the rest are not asked. With no active list nothing is chosen.
        auto* list = dynamic_cast<CNavComplexList*>(dialog.GetObjectByID(id));
        if (!list || !list->IsActive())
            continue;
        list->ChooseEntry();
        list->ReleaseFocus();
        return;
    }
}

void CNavHandleInfoPopupCmd::ShowOnMap()
{
    StopSpeech();
    if (m_searchMode == kRunningSearch)
        Post(new CUnsubscribeEventsCmd(m_parentId));
    // Needs the popup to be open still, so this comes before the dialog switch. An id of 0 means
    // the control has no result, and the throw then prevents the switch.
    const int32_t resultId = NeedInfoPopupCyclicControl().GetCurrentResultID();
    if (resultId == 0)
        throw Report("CNavHandleInfoPopupCmd::Do: STATE_SHOWMAP_BUTTON_PRESSED, got a result ID of zero from header "
                     "control.\n");
    if (m_searchMode == kRunningSearch) {
        // The three commands build on each other: the index is set, the result at it is selected,
        // and the selected result becomes the target.
        Post(new CSetSelectedIndexCmd(resultId));
        Post(new CSelectSearchResultCmd());
        Post(new CSetSelectedResultAsTargetCmd());
    } else if (m_searchMode == kListMode) {
        // The list's entries are numbered from 1.
        Post(new CSetListEntryAsTargetCmd(resultId - 1));
    }
    // The command knows its dialog by object id, but the switch wants a dialog id, so the table
    // translates. The switch also happens in modes for which no target was set above.
    const ui::DialogId source = GetDialogTable().GetDialogIDByObjectHandle(m_parentId);
    const bool check = true;
    GetGeneralHelper().ExecuteCommand(new CNavSwitchDialogCommand(source, kMapDialog, kMapFocusId, nullptr, check));
}

// Like Select, this works on the parent dialog after the popup has gone, but it gives the active
// list the focus back without choosing an entry.
void CNavHandleInfoPopupCmd::Close()
{
    StopSpeech();
    if (m_searchMode != kRunningSearch)
        return;
    Post(new CUnsubscribeEventsCmd(m_parentId));
    CGUIObject& dialog = Dialog();
    for (int32_t id : kCloseLists) {
        CGUIObject* found = dialog.GetObjectByID(id);
        // The fallback applies only when the city list does not exist. One that exists but is
        // inactive is skipped, and the stored list is not tried for it.
        if (!found && id == kCityList)
            found = dialog.GetObjectByID(kStoredList);
        auto* list = dynamic_cast<CNavComplexList*>(found);
        if (!list || !list->IsActive())
            continue;
        list->SetFocus();
        return;
    }
}

CNavReportSelectionOfInfoPopupCommand::CNavReportSelectionOfInfoPopupCommand(CGUICommand* followUp) : CGUICommand(0)
{
    m_followUp.Set(followUp);
}

void CNavReportSelectionOfInfoPopupCommand::Do()
{
    try {
        // If the control is missing, the throw skips the follow-up, so this press neither selects
        // nor closes the popup.
        Post(new CSetSelectedIndexCmd(NeedInfoPopupCyclicControl().GetCurrentResultID()));
        m_followUp.Post();
    } catch (...) {
        Report("CNavReportSelectionOfInfoPopupCommand::Do: An exception was caught. The command failed.\n");
    }
}

// Registers two builders: one without arguments, whose command is then filled by ReadFromStream,
// and one that takes the values directly for popups opened from code.
void InstallInfoPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.navHandleInfoPopupCmd.Install([] { return new CNavHandleInfoPopupCmd(); });
    builders.navHandleInfoPopupCmd.Install(
        [](ui::DialogId popup, ui::ObjectId parent, ui::ObjectId fade, int32_t button, int32_t mode, int32_t entry) {
            return new CNavHandleInfoPopupCmd(popup, parent, fade, button, mode, entry);
        });
}

// Installing an empty builder replaces the earlier one. Both have to be cleared here, matching the
// two set at installation.
void UninstallInfoPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.navHandleInfoPopupCmd.Install({});
    builders.navHandleInfoPopupCmd.Install({});
}
