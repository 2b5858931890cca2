/*
 * Decides what happens when a dialog of the history is shown, activated or left. Show posts a
 * dialog switch that carries an activate command for the entry; Activate then records the type as
 * current, commits the pending step and unblocks the input. Leave does the work due on the way
 * out, such as changing the route plan, and returns false where it has arranged a different way
 * on. The free functions wrap CDialogHistory and find neighbours relative to the direction of
 * travel. A single global flag tells whether a parameter is borrowed.
 */
#include "appcore/dialog_history_entries.h"
#include "appcore/message_box_style.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "appcore/dialog_history_cmds.h"
#include "appcore/history_searches.h"
#include "appcore/history_services.h"
#include "appcore/nav_session_state.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/session_cmds.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navilib/target_storage.h"

namespace {

// One borrow for all entries until the next Activate.
bool g_parameterBorrowed = false;
// While this is empty the start entry activates straight away.
StartFlow g_startFlow;

// May be null, so callers test the result before making a command.
std::shared_ptr<IHistoryCommandFactory> Commands()
{
    return ServiceSlot<IHistoryCommandFactory>::Get();
}

using appcore::Post;

// Runs a command once: posted, then handed back so the handler deletes it when it is done.
void ExecuteOnce(CGUICommand* command)
{
    // Null is accepted, but a command handler must exist because it is used untested; Activate
    // checks for one before calling.
    if (!command)
        return;
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    handler->AddCommand(command);
    handler->RemoveCommand(command);
}

// Finds the owning pointer through the entry's place in the history, so it has to be called while
// the entry is still listed, before any cut.
DialogHistoryEntryPtr Shared(const CDialogHistoryEntryBase* entry)
{
    DialogHistoryEntryPtr out;
    GetDialogHistoryEntry(out, GetDialogHistoryIndex(entry));
    return out;
}

CDialogHistoryEntry* AsEntry(const DialogHistoryEntryPtr& entry)
{
    return dynamic_cast<CDialogHistoryEntry*>(entry.get());
}

// Also false when the core has not been created or has no routing.
bool IsGuidanceActive()
{
    if (!IsNaviLibCoreCreated())
        return false;
    six::RefCntPtr<ICoreRouting> routing = GetNaviLibCoreImpl()->GetRouting(true);
    return routing && routing->IsGuidanceActive();
}

// A missing session or plan counts as 0 points.
int32_t RoutePointCount()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    return plan ? plan->GetCount() : 0;
}

// Both ends belong to the range.
bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Makes entries under shared ownership, which the commands that hold an entry weakly depend on.
template <class Entry> CDialogHistory::EntryFactory FactoryOf()
{
    return [](int32_t type, int32_t parameter) -> DialogHistoryEntryPtr {
        return std::make_shared<Entry>(type, parameter);
    };
}

} // namespace

void SetStartFlow(StartFlow flow)
{
    g_startFlow = std::move(flow);
}
bool IsParameterBorrowed()
{
    return g_parameterBorrowed;
}
// Clears just the flag; a parameter already swapped into an entry stays there, unlike with
// RestoreParameter.
void ResetParameterBorrow()
{
    g_parameterBorrowed = false;
}

// Access functions.

int32_t FindDialogHistoryIndexOfType(int32_t type)
{
    // Types above the last dialog are not looked up and count as not found.
    if (type > CDialogHistory::kLastDialog)
        return -1;
    int32_t index = -1;
    return CDialogHistory::Instance()->IndexOfType(type, index) ? index : -1;
}

int32_t GetDialogHistoryIndex(const CDialogHistoryEntryBase* entry)
{
    int32_t index = -1;
    return CDialogHistory::Instance()->IndexOf(entry, index) ? index : -1;
}

void GetDialogHistoryEntry(DialogHistoryEntryPtr& out, int32_t index)
{
    CDialogHistory::Instance()->GetEntry(index, out);
}

void GetNextDialogHistoryEntry(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out)
{
    // Emptied first, so an entry that is not in the history gives null instead of the caller's old
    // value.
    out.reset();
    if (const int32_t index = GetDialogHistoryIndex(entry); index >= 0)
        GetDialogHistoryEntry(out, index + 1);
}

void GetPreviousDialogHistoryEntry(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out)
{
    out.reset();
    // Index 0 has no predecessor, hence 1 as the lower limit.
    if (const int32_t index = GetDialogHistoryIndex(entry); index >= 1)
        GetDialogHistoryEntry(out, index - 1);
}

// The entry the user is heading for: from index 2 that is 1 when going back and 3 when going
// forward.
void GetDialogHistoryNeighbour(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out)
{
    if (IsDialogHistoryGoingBack())
        GetPreviousDialogHistoryEntry(entry, out);
    else
        GetNextDialogHistoryEntry(entry, out);
}

// The entry on the side the user comes from, the mirror image of GetDialogHistoryNeighbour.
void GetDialogHistoryOtherNeighbour(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out)
{
    if (IsDialogHistoryGoingBack())
        GetNextDialogHistoryEntry(entry, out);
    else
        GetPreviousDialogHistoryEntry(entry, out);
}

bool CutDialogHistoryAfter(const CDialogHistoryEntryBase* entry)
{
    return CDialogHistory::Instance()->TruncateAfter(entry);
}

bool CutDialogHistoryBefore(const CDialogHistoryEntryBase* entry)
{
    return CDialogHistory::Instance()->TruncateBefore(entry);
}

int32_t GetDialogHistoryCurrentType()
{
    // The current index holds a dialog type, not a place in the list: Activate stores type_ there.
    return CDialogHistory::Instance()->GetCurrentIndex();
}

bool IsDialogHistoryGoingBack()
{
    return CDialogHistory::Instance()->IsGoingBack();
}

// The command is returned unposted, so the caller must post it or pass it on; null without a
// factory. The show command inside holds the entry weakly and does nothing if the entry has been
// cut by then.
CGUICommand* CreateHistorySwitchCommand(const CDialogHistoryEntryBase* entry, int32_t targetType, int32_t parameter)
{
    std::shared_ptr<IHistoryCommandFactory> commands = Commands();
    if (!commands)
        return nullptr;
    auto* show = new CShowHistoryEntryCmd(Shared(entry));
    return commands->MakeSwitchDialogCommand(GetDialogHistoryCurrentType(), targetType, parameter, show, true);
}

// The common entry.

void CDialogHistoryEntry::PostSwitch(bool once)
{
    // Without a factory nothing is posted, and the entry is not activated from here.
    std::shared_ptr<IHistoryCommandFactory> commands = Commands();
    if (!commands)
        return;
    auto* activate = new CActivateHistoryEntryCmd(Shared(this));
    CGUICommand* command =
        commands->MakeSwitchDialogCommand(GetDialogHistoryCurrentType(), type_, parameter_, activate, false);
    if (once)
        ExecuteOnce(command);
    else
        Post(command);
}

// Keeps the history from growing when the user circles between the same dialogs. With types 3, 4,
// 3, 4, showing the last entry while the lookup finds the one at index 1, both have a predecessor
// of type 3: the earlier entry takes over the parameter, the rest is cut and the earlier entry is
// shown instead. That second Show finds its own index and posts the switch.
bool CDialogHistoryEntry::Show()
{
    const int32_t first = FindDialogHistoryIndexOfType(type_);
    const int32_t own = GetDialogHistoryIndex(this);
    if (first == own) {
        PostSwitch(false);
        return true;
    }
    DialogHistoryEntryPtr earlier;
    GetDialogHistoryEntry(earlier, first);
    DialogHistoryEntryPtr earlierBefore, ownBefore;
    GetPreviousDialogHistoryEntry(earlier.get(), earlierBefore);
    GetPreviousDialogHistoryEntry(this, ownBefore);
    const bool samePredecessors = earlierBefore && ownBefore && earlierBefore->GetType() == ownBefore->GetType();
    // Covers two entries of the same type in a row, whatever precedes the earlier one.
    const bool repeated = ownBefore && ownBefore->GetType() == type_;
    CDialogHistoryEntry* earlierEntry = AsEntry(earlier);
    if (earlierEntry && (samePredecessors || repeated)) {
        // Held: the cut drops this entry, and the earlier one must outlive its own Show.
        const DialogHistoryEntryPtr self = Shared(this);
        BorrowParameter(*earlierEntry, *this);
        CutDialogHistoryAfter(earlierEntry);
        earlierEntry->Show();
        return true;
    }
    // Reached by different routes, both entries stay, so Back can retrace each of them.
    PostSwitch(false);
    return true;
}

// Lets the earlier entry open with the later one's parameter: with 20 in the earlier and 229 in
// the later, the earlier opens with 229 and keeps 20 aside. A second borrow before the restore is
// refused, as it would overwrite the saved value.
bool CDialogHistoryEntry::BorrowParameter(CDialogHistoryEntry& earlier, const CDialogHistoryEntryBase& later)
{
    if (g_parameterBorrowed)
        return false;
    g_parameterBorrowed = true;
    earlier.savedParameter_ = earlier.parameter_;
    earlier.parameter_ = later.GetParameter();
    return true;
}

// The flag does not say which entry borrowed, so this must be called on the borrower; Activate
// relies on the borrowing entry being the next one activated.
bool CDialogHistoryEntry::RestoreParameter()
{
    if (!g_parameterBorrowed)
        return false;
    g_parameterBorrowed = false;
    parameter_ = savedParameter_;
    savedParameter_ = 0;
    return true;
}

bool CDialogHistoryEntry::Leave()
{
    // Tests the dialog currently recorded in the history, not this entry's own type.
    const int32_t current = GetDialogHistoryCurrentType();
    if (current != 1 && current != 2 && current != 4 && current != 7)
        return true;
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    if (!settings || !session)
        return true;
    if (TargetPtr target = session->GetTarget())
        settings->SetString(kSettingsUserData, L"/Settings/LastTarget", target->ToText());
    // A position of exactly 0, 0 counts as none and leaves the stored one alone.
    const GeoPoint last = session->GetLastGpsPosition();
    if (last.x != 0.0f || last.y != 0.0f) {
        // The C locale: nothing in the program calls setlocale.
        char text[64];
        // Longitude-like values of 8.5 and 49.25 become "8.500000|49.250000"; plain ASCII, so it
        // can be widened character by character below.
        std::snprintf(text, sizeof text, "%f|%f", static_cast<double>(last.x), static_cast<double>(last.y));
        settings->SetString(kSettingsUserData, L"/Settings/LastGpsPosition",
                            std::wstring(text, text + std::strlen(text)));
    }
    settings->SaveUserData();
    return true;
}

bool CDialogHistoryEntry::Activate()
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    history->SetCurrentIndex(type_);
    history->CommitPending();
    // The switch was made with the borrowed parameter, so the entry can have its own back now.
    RestoreParameter();
    // On arrival after a step back, the entries that lay ahead are dropped; going forward they
    // stay.
    if (history->IsGoingBack())
        CutDialogHistoryAfter(this);
    // The switch that brought the entry blocked the input; without a handler nothing ran.
    if (CGUICommandHandler::GetInstance())
        ExecuteOnce(new CNavUnblockInputCmd);
    return true;
}

// The start and target selection entries.

bool CStartDialogHistoryEntry::Show()
{
    // Entries before the start dialog are dropped, so Back cannot lead past it.
    CutDialogHistoryBefore(this);
    return CDialogHistoryEntry::Show();
}

bool CStartDialogHistoryEntry::Activate()
{
    // A flow that returns false stops here, before the type is recorded, the pending step
    // committed or the input unblocked.
    if (g_startFlow && !g_startFlow(*this))
        return false;
    return CDialogHistoryEntry::Activate();
}

bool CTargetSelectionHistoryEntry::Leave()
{
    if (IsDialogHistoryGoingBack())
        return CDialogHistoryEntry::Leave();
    DialogHistoryEntryPtr next;
    GetDialogHistoryNeighbour(this, next);
    const bool toMap = next && next->GetType() == 3;
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    // Parameter 20 on the way to type 3 needs a home target; a missing session counts as having
    // none.
    if (toMap && next->GetParameter() == 20 && !(session && session->GetHomeTarget())) {
        // Drops the planned next entry, since the commands below lead elsewhere; next itself stays
        // valid through its shared pointer.
        CutDialogHistoryAfter(this);
        std::shared_ptr<IHistoryCommandFactory> commands = Commands();
        if (!commands)
            return false;
        std::shared_ptr<ITargetStorage> favourites = session ? session->GetFavorites() : nullptr;
        if (favourites && favourites->GetCount() > 0) {
            // Choice 0 switches to type 7 and choice 1 to type 0, both with parameter 20. Without
            // stored favourites the second way is pointless, so the message box below offers type
            // 7 alone.
            auto* choose = new CChooseOneOfTwoCmd(CreateHistorySwitchCommand(this, 7, 20),
                                                  CreateHistorySwitchCommand(this, 0, 20));
            // The button that goes on reads "Select" (31), the one that only closes "Close" (116).
            commands->PostSettingRequester({584, 585}, MessageBoxIcon::kWarning, 116, nullptr, 31, choose,
                                           {587, 7, 16});
        } else {
            commands->PostMessageBox({584, 315}, 3, 116, nullptr, 31, CreateHistorySwitchCommand(this, 7, 20));
        }
        return false;
    }
    if (toMap && next->GetParameter() == 519)
        if (std::shared_ptr<IHistoryCommandFactory> commands = Commands())
            Post(commands->MakeSetSelectedResultAsTargetCommand());
    return CDialogHistoryEntry::Leave();
}

bool CLoadRouteHistoryEntry::Show()
{
    Post(new CPrepareResultTargetCmd());
    // Parameter 538 gives 2, 556 gives 1 and others 0, which stays within the kinds
    // CPrepareNearbySearchCmd accepts.
    const int32_t kind = parameter_ == 538 ? 2 : parameter_ == 556 ? 1 : 0;
    Post(new CPrepareNearbySearchCmd(std::wstring(), kind));
    return CDialogHistoryEntry::Show();
}

bool CTmcHistoryEntry::Leave()
{
    Post(new CRestoreTmcListCmd());
    return CDialogHistoryEntry::Leave();
}

bool CRoutePlanningHistoryEntry::Leave()
{
    // Stepping back with points in the plan first requests the route's deletion, with the switch
    // to type 9 handed along, and returns false. The base Leave is still called for the settings
    // it saves; its result is ignored.
    if (IsDialogHistoryGoingBack()) {
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
        if (plan && plan->GetCount() > 0) {
            if (std::shared_ptr<IHistoryCommandFactory> commands = Commands())
                Post(commands->MakeDeleteRouteCommand(plan->IsModified() ? 0 : 1,
                                                      CreateHistorySwitchCommand(this, 9, 0)));
            CDialogHistoryEntry::Leave();
            return false;
        }
    }
    return CDialogHistoryEntry::Leave();
}

bool CRoutePlanningHistoryEntry::CanShow()
{
    if (IsDialogHistoryGoingBack())
        return true;
    DialogHistoryEntryPtr previous;
    GetPreviousDialogHistoryEntry(this, previous);
    // Special handling is needed just when moving forward from an entry of type 11.
    if (!previous || previous->GetType() != 11)
        return true;
    if (std::shared_ptr<IHistoryCommandFactory> commands = Commands())
        Post(commands->MakeDeleteRouteCommand(0, nullptr));
    // The entry shows itself after posting the deletion, and the false tells the caller not to go
    // on with it.
    Show();
    return false;
}

// The destination inputs.

bool CTargetInputHistoryEntry::Show()
{
    const int32_t p = parameter_;
    std::shared_ptr<IHistorySearchSession> search = ServiceSlot<IHistorySearchSession>::Get();
    if (!IsDialogHistoryGoingBack()) {
        ResultItemPtr found;
        // Set before posting, because CPrepareResultTargetCmd reads the mode in its Do: mode 1
        // accepts an element of type 2, mode 0 tries 6, 5, 2 and 0.
        if (search)
            search->SetTargetScopeMode(p == 111 || p == 115 || p == 232 || p == 382 ? 1 : 0);
        if (type_ == 17)
            Post(new CPrepareCityResultCmd());
        else if (p != 40 && p != 97 && p != 101 && p != 226)
            Post(new CPrepareResultTargetCmd());
        if (search)
            search->DropPendingSearch();
        // 555 searches without a place to start from, 537 from the type 6 element of the current
        // target.
        if (p == 555) {
            found = SearchPoiCategoryOfClassTwoOrThree(ResultItemPtr(), false);
        } else if (p == 537) {
            std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
            TargetPtr target = session ? session->GetTarget() : TargetPtr();
            // Without a target or its town nothing is searched.
            if (ResultItemPtr e6 = target ? FindResultItemOfType(target->GetResultChain(false), 6) : ResultItemPtr())
                found = SearchPoiCategoryOfClassTwoOrThree(e6, true);
        }
        // Posted after the prepare command so that its selection comes last; it takes effect for
        // chains of type 13 or 14.
        if (found)
            Post(new CSelectResultIfStoredCmd(found));
    } else if (type_ == 17) {
        Post(new CPrepareCityResultCmd());
    }
    // Skips the base Show on purpose of keeping every input as its own entry: no merging with an
    // earlier one happens here.
    PostSwitch(true);
    return true;
}

void CTargetInputHistoryEntry::Select()
{
    if (std::shared_ptr<IHistoryCommandFactory> commands = Commands())
        Post(commands->MakeSetSelectedResultAsTargetCommand());
}

// Replaces the selection step that the inherited Leave calls, so stored targets share the rest of
// its logic.
void CStoredTargetHistoryEntry::Select()
{
    if (std::shared_ptr<IHistoryCommandFactory> commands = Commands())
        Post(commands->MakeSelectStoredTargetCommand());
}

bool CTargetInputHistoryEntry::Leave()
{
    const int32_t p = parameter_;
    const bool back = IsDialogHistoryGoingBack();
    DialogHistoryEntryPtr next, previous;
    GetDialogHistoryNeighbour(this, next);
    GetPreviousDialogHistoryEntry(this, previous);
    std::shared_ptr<IHistoryCommandFactory> commands = Commands();
    // Held: the cuts below may drop this entry.
    const DialogHistoryEntryPtr self = Shared(this);

    if (type_ == 4 && !back && commands) {
        DialogHistoryEntryPtr other;
        GetDialogHistoryOtherNeighbour(this, other);
        // Applies when a type 4 input opened from type 3 with parameter 229 moves on, except
        // towards parameters 122 and 523: an existing route has to go before the next dialog
        // opens.
        if (other && other->GetType() == 3 && p == 229 && next && next->GetParameter() != 122 &&
            next->GetParameter() != 523) {
            if (IsGuidanceActive()) {
                // The commands are nested: stopping navigation carries the deletion, which carries
                // the switch to the next dialog, so nothing happens unless the message box runs
                // the outermost one.
                CGUICommand* deleteRoute = commands->MakeDeleteRouteCommand(
                    1, CreateHistorySwitchCommand(this, next->GetType(), next->GetParameter()));
                commands->PostMessageBox({361}, 3, 130, nullptr, 129, commands->MakeStopNavigationCommand(deleteRoute));
                // The switch already has the next type and parameter by value, so cutting that
                // entry loses nothing.
                CutDialogHistoryAfter(this);
                return false;
            }
            // With route points but no guidance, the deletion is posted without a question.
            if (RoutePointCount() > 0) {
                Post(commands->MakeDeleteRouteCommand(
                    0, CreateHistorySwitchCommand(this, next->GetType(), next->GetParameter())));
                CutDialogHistoryAfter(this);
                return false;
            }
        }
    }
    // Comes before the route commands below, since they work on the target that this selection
    // sets.
    Select();
    if (back)
        return CDialogHistoryEntry::Leave();
    // Going to type 3 with 395 or 521 to 524 leaves the route plan alone in the branches below.
    const bool ok =
        !(next && next->GetType() == 3 && (next->GetParameter() == 395 || InRange(next->GetParameter(), 521, 524)));
    if (!previous)
        return CDialogHistoryEntry::Leave();
    const bool toPlanning = next && next->GetType() == 6;
    // Stops navigation before adding the target; the position goes to the command unchanged.
    auto stopAndAdd = [&](int32_t position) {
        if (!commands)
            return;
        Post(commands->MakeStopNavigationCommand(nullptr));
        Post(commands->MakeAddTargetToRouteCommand(position));
    };
    // From here the dialog that opened the input, together with its parameter, decides what
    // becomes of the target. For example, 224 opened from type 3 adds it with -3, and 94 opened
    // from type 6 adds it with -1.
    const int32_t before = previous->GetType();
    if (before == 3 && ok) {
        if (InRange(p, 221, 227) || p == 232 || p == 233) {
            stopAndAdd(-3);
        } else if (p == 229 && toPlanning) {
            stopAndAdd(-1);
            if (IsGuidanceActive())
                previous->Show();
            // This drops the present entry too; self keeps it alive for the base Leave at the end.
            CutDialogHistoryAfter(previous.get());
        }
    } else if (before == 6 && ok) {
        if (p == 76 || InRange(p, 93, 95) || InRange(p, 100, 102) || p == 115 || p == 116) {
            stopAndAdd(-1);
        } else if (p == 77 || InRange(p, 87, 89) || InRange(p, 96, 98) || p == 111 || p == 112) {
            if (commands)
                Post(commands->MakeStopNavigationCommand(nullptr));
            // Position 0 replaces the first point, or appends when the plan is empty.
            Post(new CInsertTargetInRoutePlanCmd(0));
        }
    } else if (before == 9 && ok && p == 20) {
        if (commands) {
            Post(commands->MakeStopNavigationCommand(nullptr));
            Post(commands->MakeSetHomeTargetCommand());
        }
        CDialogHistoryEntry* home = AsEntry(previous);
        // The entry before takes over the next one's parameter, then the cuts remove the next
        // entry and this one, so the way on continues from there.
        if (next && home) {
            BorrowParameter(*home, *next);
            CutDialogHistoryAfter(this);
            CutDialogHistoryAfter(home);
        }
        previous->Show();
    } else if (toPlanning) {
        stopAndAdd(-1);
    }
    return CDialogHistoryEntry::Leave();
}

void RegisterDialogHistoryEntries()
{
    // Types without a factory of their own, such as 3, get the common entry.
    CDialogHistory::SetEntryFactory(FactoryOf<CDialogHistoryEntry>());
    for (int32_t type : {1, 2, 4, 7, 8, 17})
        CDialogHistory::SetEntryFactory(type, FactoryOf<CTargetInputHistoryEntry>());
    for (int32_t type : {0, 5})
        CDialogHistory::SetEntryFactory(type, FactoryOf<CStoredTargetHistoryEntry>());
    CDialogHistory::SetEntryFactory(6, FactoryOf<CRoutePlanningHistoryEntry>());
    CDialogHistory::SetEntryFactory(9, FactoryOf<CTargetSelectionHistoryEntry>());
    CDialogHistory::SetEntryFactory(11, FactoryOf<CLoadRouteHistoryEntry>());
    CDialogHistory::SetEntryFactory(13, FactoryOf<CTmcHistoryEntry>());
    CDialogHistory::SetEntryFactory(18, FactoryOf<CStartDialogHistoryEntry>());
}
