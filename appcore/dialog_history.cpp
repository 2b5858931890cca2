/*
 * Keeps the dialog stack behind the Back step, changing it in two phases. Push parks a new entry
 * as pending and asks it to show, and CommitPending later puts it on the stack; Back only asks
 * entries to leave and show, and TruncateAfter does the cutting. Entries may call back into the
 * history from these requests, so Push and Back hold their own references meanwhile. The free
 * functions at the end keep the route request state, which is reset with the history and can
 * itself cut it back.
 */
#include "appcore/dialog_history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Filled before the first Instance and used on the interface thread.
struct EntryFactories {
    CDialogHistory::EntryFactory every;
    // Indexed by dialog number, so it has 24 slots for 0 to 23.
    CDialogHistory::EntryFactory single[CDialogHistory::kLastDialog + 1];
};

// Built on first use, so a registration made during another source file's static initialization
// finds it ready.
EntryFactories& Factories()
{
    static EntryFactories factories;
    return factories;
}

bool IsDialog(int32_t dialog)
{
    return dialog >= 0 && dialog <= CDialogHistory::kLastDialog;
}

// The number must have passed IsDialog, as it indexes the array unchecked. A single factory that
// returns an empty entry has the last word: the general one is not tried after it.
DialogHistoryEntryPtr MakeEntry(int32_t dialog, int32_t parameter)
{
    const EntryFactories& factories = Factories();
    if (const CDialogHistory::EntryFactory& single = factories.single[dialog])
        return single(dialog, parameter);
    return factories.every ? factories.every(dialog, parameter) : nullptr;
}

struct RouteRequest {
    std::atomic<int32_t> state{kNoRouteRequest};
    // Interface thread only.
    int32_t savedState = kNoRouteRequest;
    // Keeps the entry alive even after it has left the stack, so its dialog number can still be
    // read.
    DialogHistoryEntryPtr savedEntry;
};

RouteRequest& Request()
{
    static RouteRequest request;
    return request;
}

constexpr int32_t kPlainMap = 1;

} // namespace

void CDialogHistory::SetEntryFactory(EntryFactory factory)
{
    Factories().every = std::move(factory);
}

void CDialogHistory::SetEntryFactory(int32_t dialog, EntryFactory factory)
{
    if (IsDialog(dialog))
        Factories().single[dialog] = std::move(factory);
}

std::shared_ptr<CDialogHistory> CDialogHistory::Instance()
{
    static const std::shared_ptr<CDialogHistory> instance = std::make_shared<CDialogHistory>();
    return instance;
}

CDialogHistory::CDialogHistory()
{
    // When no factory makes the root, the stack stays empty, and Push and Back then return false.
    if (DialogHistoryEntryPtr root = MakeEntry(kRootDialog, 0))
        entries_.push_back(std::move(root));
}

void CDialogHistory::Remove(size_t first, size_t last)
{
    // Takes the half-open range [first, last): Remove(3, 5) on five entries keeps 0 to 2. The
    // moved entries are destroyed with the local vector, after the erase.
    std::vector<DialogHistoryEntryPtr> removed(std::make_move_iterator(entries_.begin() + first),
                                               std::make_move_iterator(entries_.begin() + last));
    entries_.erase(entries_.begin() + first, entries_.begin() + last);
}

bool CDialogHistory::CreatePendingEntry(int32_t dialog, int32_t parameter)
{
    if (!IsDialog(dialog))
        return false;
    // Made before the old one goes: the new entry can never take its address, and entries
    // are known by their address.
    DialogHistoryEntryPtr entry = MakeEntry(dialog, parameter);
    if (!entry)
        return false;
    // The former pending entry is now in the local and dies on return, when pending_ already holds
    // the new one.
    std::swap(pending_, entry);
    return true;
}

bool CDialogHistory::Push(int32_t dialog, int32_t parameter)
{
    if (!CreatePendingEntry(dialog, parameter))
        return false;
    if (entries_.empty())
        return false;
    // Cleared before Leave, so the entries asked below already see a forward step.
    goingBack_ = false;
    // Held here: an entry's Leave may cut the history, this entry with it.
    const DialogHistoryEntryPtr top = entries_.back();
    if (!top->Leave())
        return false;
    // Read after Leave, which may have dropped the pending entry or shown another dialog.
    if (const DialogHistoryEntryPtr next = pending_; next && next->CanShow())
        next->Show();
    if (dialog == kRootDialog)
        ResetToRoot();
    return true;
}

bool CDialogHistory::Back()
{
    // The bottom entry has nothing below it to return to, so it is never left this way.
    if (entries_.size() < 2)
        return false;
    const DialogHistoryEntryPtr top = entries_.back();
    const DialogHistoryEntryPtr previous = entries_[entries_.size() - 2];
    goingBack_ = true;
    // The result of Back tells that there was a step to try, not that the previous dialog was
    // shown: a refusal here still ends in true.
    if (top->Leave() && previous->CanShow())
        previous->Show();
    if (previous->GetType() == kRootDialog)
        ResetRouteRequestState();
    return true;
}

bool CDialogHistory::CommitPending()
{
    if (!pending_)
        return false;
    // The move empties pending_, so a second commit without a new entry returns false.
    entries_.push_back(std::move(pending_));
    return true;
}

void CDialogHistory::DropPending()
{
    // Emptied before the entry goes (see Remove).
    DialogHistoryEntryPtr dropped = std::move(pending_);
}

bool CDialogHistory::TruncateAfter(const CDialogHistoryEntryBase* entry)
{
    // An empty entry never matches an empty pending slot.
    if (!entry)
        return false;
    if (pending_.get() == entry)
        return true;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [entry](const DialogHistoryEntryPtr& e) { return e.get() == entry; });
    if (found == entries_.end())
        return false;
    // The entry itself stays: found at index 1 of four, it leads to Remove(2, 4). For the top
    // entry the range is empty and only the pending entry goes.
    Remove(static_cast<size_t>(found - entries_.begin()) + 1, entries_.size());
    DropPending();
    return true;
}

bool CDialogHistory::TruncateBefore(const CDialogHistoryEntryBase* entry)
{
    if (!entry)
        return false;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [entry](const DialogHistoryEntryPtr& e) { return e.get() == entry; });
    // An entry at index 2 leads to Remove(0, 2) and becomes the bottom. The pending entry is kept,
    // unlike in TruncateAfter.
    if (found != entries_.end())
        Remove(0, static_cast<size_t>(found - entries_.begin()));
    else if (pending_.get() == entry)
        Remove(0, entries_.size());
    else
        return false;
    return true;
}

bool CDialogHistory::Find(const CDialogHistoryEntryBase* entry) const
{
    int32_t index = 0;
    return IndexOf(entry, index);
}

bool CDialogHistory::GetEntry(int32_t index, DialogHistoryEntryPtr& entry) const
{
    const auto stored = static_cast<int32_t>(entries_.size());
    // With three stored entries, index 3 is the pending one. IndexOf and IndexOfType number it the
    // same way, so their results can be passed straight in.
    if (pending_ && index == stored)
        entry = pending_;
    else if (index >= 0 && index < stored)
        entry = entries_[static_cast<size_t>(index)];
    else {
        entry.reset();
        return false;
    }
    return true;
}

bool CDialogHistory::IndexOf(const CDialogHistoryEntryBase* entry, int32_t& index) const
{
    if (!entry)
        return false;
    // On failure index keeps the caller's value, whereas IndexOfType sets it to -1.
    if (pending_.get() == entry) {
        index = static_cast<int32_t>(entries_.size());
        return true;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].get() == entry) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool CDialogHistory::IndexOfType(int32_t dialog, int32_t& index) const
{
    // Searches from the bottom, so the lowest match wins: in a stack of dialogs 9, 4, 7, 4, dialog
    // 4 gives index 1.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->GetType() == dialog) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    if (pending_ && pending_->GetType() == dialog) {
        index = static_cast<int32_t>(entries_.size());
        return true;
    }
    index = -1;
    return false;
}

bool CDialogHistory::SetCurrentIndex(int32_t dialog)
{
    currentDialog_ = dialog;
    return true;
}

void CDialogHistory::ResetToRoot()
{
    // An empty stack is left as it is, pending entry included; the route request state is reset
    // either way.
    if (!entries_.empty()) {
        Remove(0, entries_.size());
        DropPending();
        if (DialogHistoryEntryPtr root = MakeEntry(kRootDialog, 0))
            entries_.push_back(std::move(root));
    }
    ResetRouteRequestState();
}

int32_t GetRouteRequestState()
{
    return Request().state;
}

void SetRouteRequestState(int32_t state)
{
    RouteRequest& request = Request();
    if (request.state == kPlainMap && state != kPlainMap && request.savedState != kNoRouteRequest &&
        request.savedEntry) {
        request.savedState = kNoRouteRequest;
        const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
        int32_t index = -1;
        DialogHistoryEntryPtr entry;
        // Looked up by dialog number, since the saved entry may have left the stack: with 9, 4, 11
        // stored and a saved entry of dialog 4, the stack is cut to 9, 4. If no entry has that
        // number, nothing is cut.
        if (history->IndexOfType(request.savedEntry->GetType(), index) && history->GetEntry(index, entry))
            history->TruncateAfter(entry.get());
        request.savedEntry.reset();
    }
    // Written last, so other threads read the old state until the history has been cut.
    request.state = state;
}

void ResetRouteRequestState()
{
    RouteRequest& request = Request();
    request.savedState = kNoRouteRequest;
    request.state = kNoRouteRequest;
    request.savedEntry.reset();
}

int32_t GetSavedRouteRequestState()
{
    return Request().savedState;
}

DialogHistoryEntryPtr GetSavedRouteRequestEntry()
{
    // Hands out a shared reference, which stays valid after the saved state is dropped.
    return Request().savedEntry;
}

void SaveRouteRequestState(int32_t state, DialogHistoryEntryPtr entry)
{
    RouteRequest& request = Request();
    // Saving kNoRouteRequest counts as nothing saved: SetRouteRequestState then skips its cut,
    // whatever the entry.
    request.savedState = state;
    request.savedEntry = std::move(entry);
}

void DropSavedRouteRequestState()
{
    // Leaves the requested state itself alone, unlike ResetRouteRequestState.
    RouteRequest& request = Request();
    request.savedState = kNoRouteRequest;
    request.savedEntry.reset();
}
