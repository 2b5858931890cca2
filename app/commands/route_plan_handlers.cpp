/*
 * Runs the route list dialog's buttons: the pressed states of the entries' block toggles become a
 * vector of flags for navigation management, and the dialog is then refilled or left. Refresh and
 * unblock post their route command first and the two fillers after it, while back decides by its
 * mode and the flags. The info button's command stands apart: it matches the focused entry to a
 * route plan entry by index and gives the button a chain of commands. Each Do catches and reports
 * what its steps throw. The install functions at the end fill builder slots, and their
 * counterparts empty them.
 */
#include "app/commands/route_plan_handlers.h"

#include <algorithm>
#include <memory>

#include "app/builders.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/requester.h"
#include "app/commands/route_switch_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/abstract_route_filler_cmd.h"
#include "app/fillers/button_command_fillers.h"
#include "app/fillers/route_planning_dialog_filler_cmd.h"
#include "app/fillers/route_planning_list_filler_cmd.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/route/abstract_route_formatter.h"
#include "navmgmt/route/route_calculation_cmds.h"
#include "navmgmt/route/route_list_formatters.h"

namespace {

// The block buttons of all entries share this id, so it is looked up inside one entry's container
// and not from the root.
constexpr ui::ObjectId kBlockButtonId = ui::OBJ_ROUTE_LIST_BLOCK_TEMPLATE;
constexpr ui::ObjectId kRouteListId = ui::OBJ_ROUTE_LIST_LIST;
constexpr ui::TextId kLeaveQuestionText = ui::TXT_ROUTE_LIST_BACK;
constexpr ui::TextId kYesText = ui::TXT_YES;
constexpr ui::TextId kNoText = ui::TXT_NO;
constexpr int32_t kListSearchMode = 4;
// The program's text for the refresh and back commands' failures names a filler.
constexpr const char* kRefreshCaught = "CRefreshRouteListFillerCmd::Do: Caught an exception.\n";

// Navigation management's commands, the fillers and a one-shot requester remove themselves.
using appcore::Post;

// Returns the exception so that the caller chooses: the helper steps throw it, while the catch
// blocks in the Do methods drop it and only report.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Both fillers of the route list dialog, afresh: the summary and the entries.
void PostRouteListFillers()
{
    // Callers post their route command before they call this, so the fillers come after it. Each
    // filler owns its formatter, hence a new one per post.
    Post(new CShowRouteListDialogFillerCmd(CNavRefreshRouteListCmd::kDialogObjectId,
                                           std::make_unique<CShowRouteListFormatter>()));
    Post(new CShowRouteListFillerCmd(kRouteListId, std::make_unique<CRouteListEntryFormatter>()));
}

// Back to the map, a step back in the dialog history through the back button.
CGUICommand* NewSwitchBack()
{
    // Only builds the command. The caller must pass it on: back gives it to the message box as the
    // yes answer or executes it directly.
    return new CNavSwitchDialogCommand(ui::DLG_ROUTE_LIST, ui::DLG_MAP, CNavShowRouteListBackCmd::kBackButtonId,
                                       nullptr, true);
}

} // namespace

std::vector<uint8_t> CollectRouteListBlockFlags(CNavScrollableList& list, const char* className)
{
    std::vector<uint8_t> flags;
    // The list's first child is its scroll part; entry i is child i + 1.
    const int32_t count = static_cast<int32_t>(list.GetNumberOfObjects()) - 1;
    for (int32_t i = 0; i < count; ++i) {
        auto* container = dynamic_cast<CGUICompositeObject*>(list.GetEntry(i));
        // A bad entry ends the whole collection instead of being skipped: the flags carry no ids,
        // only their position, so a skipped entry would shift all later flags to the wrong leg.
        if (!container)
            throw Report(CTextString(className) + "::Do: Did not find pContainer object in the scrollable list.\n");
        // Only a toggle has a pressed state to read.
        auto* block = dynamic_cast<CNavGenericButtonToggle*>(container->GetObjectByID(kBlockButtonId));
        if (!block)
            throw Report(CTextString(className) + "::Do: Did not find block button object in the scrollable list.\n");
        // Three entries with only the second pressed give 0, 1, 0.
        flags.push_back(block->m_on ? 1 : 0);
    }
    return flags;
}

// --- refresh ---

CNavRefreshRouteListCmd::CNavRefreshRouteListCmd() : CGUICommand(0) {}

CNavRefreshRouteListCmd::CNavRefreshRouteListCmd(ui::ObjectId listId) : CGUICommand(0), m_listId(listId) {}

void CNavRefreshRouteListCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavRefreshRouteListCmd");
    m_listId = ui::ReadObjectId("ListID");
}

void CNavRefreshRouteListCmd::Do()
{
    try {
        // Id 0 is not looked up at all. A missing list, or an object of another class, ends the
        // command without a report and with nothing posted.
        auto* list = m_listId != 0 ? dynamic_cast<CNavScrollableList*>(FindRootObject(m_listId)) : nullptr;
        if (!list)
            return;
        // The flags are complete before anything is posted, so a failed collection sends neither
        // the blocks nor the fillers. Flags that are all 0 are sent as well.
        Post(new CBlockRouteStretchesCmd(CollectRouteListBlockFlags(*list, "CNavRefreshRouteListCmd")));
        PostRouteListFillers();
    } catch (...) {
        Report(kRefreshCaught);
    }
}

// --- back ---

CNavShowRouteListBackCmd::CNavShowRouteListBackCmd() : CGUICommand(0) {}

CNavShowRouteListBackCmd::CNavShowRouteListBackCmd(int32_t mode) : CGUICommand(0), m_mode(mode) {}

void CNavShowRouteListBackCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavShowRouteListBackCmd");
    m_mode = CurrentStreamReader->ReadInt("Mode");
}

void CNavShowRouteListBackCmd::Do()
{
    try {
        // This command has no list id in its stream and uses the dialog's fixed one. Both ways of
        // leaving lie below the return, so without the list nothing happens.
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kListId));
        if (!list)
            return;
        std::vector<uint8_t> flags = CollectRouteListBlockFlags(*list, "CNavShowRouteListBackCmd");
        const bool anyFlagged = std::any_of(flags.begin(), flags.end(), [](uint8_t flag) { return flag != 0; });
        // In mode 1 the flags 0, 1, 0 lead to the question and stop here. With 0, 0, 0 the same
        // mode falls through to the plain switch and sends no blocks.
        if (anyFlagged && m_mode == kAsk) {
            const bool fade = true, scrollable = false, oneShot = true;
            // Yes carries the switch back; no carries no command, so the dialog stays with its
            // flags as they are. No pointer to the requester is kept, which is why it has to be
            // one-shot.
            Post(new CMessageBoxRequester(kLeaveQuestionText, MessageBoxIcon::kWarning, kYesText, NewSwitchBack(),
                                          kNoText, nullptr,
                                          {.fade = fade, .scrollable = scrollable, .oneShot = oneShot}));
            return;
        }
        // The vector is moved away here, so the test for pressed flags has to come earlier and
        // nothing below may read it. The blocks are posted before the dialog is left.
        if (m_mode == kApply)
            Post(new CBlockRouteStretchesCmd(std::move(flags)));
        GetGeneralHelper().ExecuteCommand(NewSwitchBack());
    } catch (...) {
        Report(kRefreshCaught);
    }
}

// --- unblock ---

CNavUnblockRouteListCmd::CNavUnblockRouteListCmd() : CGUICommand(0) {}

void CNavUnblockRouteListCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavUnblockRouteListCmd");
}

void CNavUnblockRouteListCmd::Do()
{
    try {
        // Greying the menu entry is optional: when the menu or the entry is missing, the route is
        // unblocked and the list refilled all the same.
        if (CGUIObject* menu = FindRootObject(kMenuId))
            if (CGUIObject* entry = menu->GetObjectByID(kUnblockEntryId))
                entry->SetGrayedOut(true);
        Post(new CUnblockRouteCmd());
        PostRouteListFillers();
    } catch (...) {
        Report("CNavUnblockRouteListCmd::Do: Caught an exception.\n");
    }
}

// --- refresh button ---

CNavRouteListActivateRefreshBtnCmd::CNavRouteListActivateRefreshBtnCmd() : CGUICommand(0) {}

void CNavRouteListActivateRefreshBtnCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavRouteListActivateRefreshBtnCmd");
}

void CNavRouteListActivateRefreshBtnCmd::Do()
{
    try {
        // This only un-greys. No block flag is read, so the command does not grey the button again
        // when the last block is released.
        if (CGUIObject* refresh = FindRootObject(kRefreshButtonId)) {
            refresh->SetGrayedOut(false);
            refresh->InvalidateArea();
        }
    } catch (...) {
        Report("CNavRouteListActivateRefreshBtnCmd::Do: Caught an exception.\n");
    }
}

// --- info button ---

CNavInitRoutePlanningInfoButtonCmd::CNavInitRoutePlanningInfoButtonCmd() : CGUICommand(0) {}

CNavInitRoutePlanningInfoButtonCmd::CNavInitRoutePlanningInfoButtonCmd(ui::ObjectId listId, ui::ObjectId infoButtonId,
                                                                       CGUICommand* followUp)
    : CGUICommand(0), m_listId(listId), m_infoButtonId(infoButtonId)
{
    m_followUp.Set(followUp);
}

void CNavInitRoutePlanningInfoButtonCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavInitRoutePlanningInfoButtonCmd");
    m_listId = ui::ReadObjectId("ListID");
    m_infoButtonId = ui::ReadObjectId("InfoButtonID");
    // The nested command comes last in the stream: its own data starts right behind the info
    // button id, so the reads above must keep their order.
    m_followUp.Set(CGUIFactory::Current().LoadCommandFromStream());
}

void CNavInitRoutePlanningInfoButtonCmd::Do()
{
    try {
        // The follow-up is also posted when Arm returns early with the button greyed. Only an
        // exception from Arm holds it back.
        Arm();
        m_followUp.Post();
    } catch (...) {
        Report("CNavInitRoutePlanningInfoButtonCmd::Do: Caught an exception.\n");
    }
}

// Finds the index of the focused entry, takes the plan entry at that index and builds the button's
// command for it. A greyed button is a normal result, while missing objects or data that do not
// match the list are thrown to Do.
void CNavInitRoutePlanningInfoButtonCmd::Arm()
{
    CGeneralHelper& helper = GetGeneralHelper();
    CGUI* root = CGUI::GetInstance();
    auto* list = dynamic_cast<CNavScrollableList*>(helper.GetAndCheckObjectByID(root, m_listId, "scrollable list"));
    CGUIObject* info = helper.GetAndCheckObjectByID(root, m_infoButtonId, "info button");
    if (!list)
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: The list is no scrollable list.\n");
    CGUIEventHandler* events = CGUIEventHandler::GetInstance();
    CGUIObject* focused = events ? events->GetFocusedObject() : nullptr;
    if (!focused)
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: no focused object.\n");
    // The focus sits on a button inside an entry, so the entry to look up is its parent. A focused
    // object without a parent counts as outside the list.
    const int32_t index = focused->GetParent() ? list->GetIndexOf(focused->GetParent()) : -1;
    if (index == -1) {
        info->SetGrayedOut(true);
        return;
    }

    RoutePlanningList entries;
    try {
        // Whatever the entry source throws is replaced by a report that names this step; the catch
        // in Do then adds its own.
        ReadPlanEntries(entries);
    } catch (...) {
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: Caught an exception while executing "
                     "CRoutePlanningListFormatter::GetData.\n");
    }
    if (entries.IsEmpty())
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: Received an empty list.\n");
    // The entries are reached by stepping: index 2 takes two steps from the first. The loop also
    // stops at the end, so index 3 in a list of three ends on an invalid position, which is thrown
    // below instead of being read.
    auto entry = entries.GetFirst();
    for (int32_t i = 0; i < index && entry.IsValid(); ++i)
        ++entry;
    if (!entry.IsValid())
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: The list holds no entry for the focused one.\n");

    // A position point has no info page.
    if (entry->secondFlag != 0) {
        info->SetGrayedOut(true);
        return;
    }
    // The class is checked before the button is un-greyed, so a failure here leaves its state
    // unchanged.
    auto* button = dynamic_cast<CGUIButton*>(info);
    if (!button)
        throw Report("CNavInitRoutePlanningInfoButtonCmd::Do: The info button is no button.\n");
    info->SetGrayedOut(false);
    const ui::ObjectId noFade{};
    const int32_t fill = 0;
    // Built from the inside out, because each command takes the next: the press closes the roll
    // menu, then the popup is loaded, then the handler gets the index. That index is fixed now, so
    // another focused entry needs this command to run again, which replaces the button's command.
    auto* handler =
        new CNavHandleInfoPopupCmd(kInfoPopupDialog, kInfoPopupParentId, noFade, fill, kListSearchMode, index);
    auto* load = new CNavLoadPopupCmd(kInfoPopupDialog, kInfoPopupParentId, noFade, handler, {});
    button->SetCommand(
        new CNavCloseRollMenuCommand(kRollMenuOldButtonId, kRollMenuId, kRollMenuNewButtonId, kFadeRectangleId, load));
}

void CNavInitRoutePlanningInfoButtonCmd::ReadPlanEntries(RoutePlanningList& entries)
{
    // A subclass can supply other entries here. They must keep the order of the list on screen,
    // since Arm picks by index alone.
    CRoutePlanningListFormatter().GetEntries(entries);
}

void InstallRoutePlanHandlerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navRefreshRouteListCmd.Install([] { return new CNavRefreshRouteListCmd(); });
    streamed.navUnblockRouteListCmd.Install([] { return new CNavUnblockRouteListCmd(); });
    streamed.navShowRouteListBackCmd.Install([] { return new CNavShowRouteListBackCmd(); });
    streamed.navRouteListActivateRefreshBtnCmd.Install([] { return new CNavRouteListActivateRefreshBtnCmd(); });
    streamed.navInitRoutePlanningInfoButtonCmd.Install([] { return new CNavInitRoutePlanningInfoButtonCmd(); });
    // The same command has a second slot outside the streamed table, for code that builds it
    // without a stream. Uninstalling has to clear both.
    builders.navRouteListActivateRefreshBtnCmd.Install([] { return new CNavRouteListActivateRefreshBtnCmd(); });
}

void UninstallRoutePlanHandlerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navRefreshRouteListCmd.Install({});
    streamed.navUnblockRouteListCmd.Install({});
    streamed.navShowRouteListBackCmd.Install({});
    streamed.navRouteListActivateRefreshBtnCmd.Install({});
    streamed.navInitRoutePlanningInfoButtonCmd.Install({});
    builders.navRouteListActivateRefreshBtnCmd.Install({});
}

void InstallRouteSwitchFillerBuilders()
{
    CRouteSwitchBuilders& builders = GetRouteSwitchBuilders();
    // The casts give each function the common base pointer as its result, so callers need not know
    // the filler classes.
    builders.enterDestinationButtonFiller.Install([](ui::ObjectId buttonId, CGUICommand* menu, CGUICommand* toInput) {
        return static_cast<CGUICommand*>(new CEnterDestinationButtonFillerCmd(
            buttonId, menu, toInput, std::make_unique<CTargetSelectionFormatter>()));
    });
    builders.routePlanningDialogFiller.Install([](ui::ObjectId id) {
        return static_cast<CGUICommand*>(
            new CRoutePlanningDialogFillerCmd(id, std::make_unique<CSingleClickDlgFormatter>()));
    });
    // The scroll flag is passed through from the caller and comes last in the filler's
    // constructor, behind the formatter.
    builders.routePlanningListFiller.Install([](ui::ObjectId id, bool scrollToEnd) {
        return static_cast<CGUICommand*>(
            new CRoutePlanningListFillerCmd(id, std::make_unique<CRoutePlanningListFormatter>(), scrollToEnd));
    });
    builders.abstractRouteFiller.Install([](ui::ObjectId id) {
        return static_cast<CGUICommand*>(new CAbstractRouteFillerCmd(id, std::make_unique<CAbstractRouteFormatter>()));
    });
    builders.showRouteListDialogFiller.Install([](ui::ObjectId id) {
        return static_cast<CGUICommand*>(
            new CShowRouteListDialogFillerCmd(id, std::make_unique<CShowRouteListFormatter>()));
    });
    builders.showRouteListFiller.Install([](ui::ObjectId id) {
        return static_cast<CGUICommand*>(new CShowRouteListFillerCmd(id, std::make_unique<CRouteListEntryFormatter>()));
    });
}

void UninstallRouteSwitchFillerBuilders()
{
    // Mirrors the install function slot by slot; a filler added there needs its line here.
    CRouteSwitchBuilders& builders = GetRouteSwitchBuilders();
    builders.enterDestinationButtonFiller.Install({});
    builders.routePlanningDialogFiller.Install({});
    builders.routePlanningListFiller.Install({});
    builders.abstractRouteFiller.Install({});
    builders.showRouteListDialogFiller.Install({});
    builders.showRouteListFiller.Install({});
}
