#pragma once
// The dialog history: the stack of the dialogs the user passed through, on which the Back step
// of the interface rests, and beside it the route request state, the map mode requested last.
//
// Threads: the history is used on the interface thread; a Back step requested elsewhere (the
// hardware back key) is posted as a CDialogHistoryBackCmd. Two words are read on other
// threads and are atomic: the current dialog number (the core's position handler) and the
// route request state (the route jobs and the routing worker). The stack, the pending entry,
// the going-back flag, the saved route request state and its entry take no lock and stay on
// the interface thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/ui_names.h"

// What the history asks of an entry. The entry classes live above it and reach it through
// the factory; the history compares entries by identity, never by number and parameter.
class CDialogHistoryEntryBase {
public:
    virtual ~CDialogHistoryEntryBase() = default;
    // Posts the switch to the entry's dialog.
    virtual bool Show() = 0;
    // False when the entry's dialog may not be left now.
    virtual bool Leave() = 0;
    // The entry's dialog is shown.
    virtual bool Activate() = 0;
    // The dialog's number in the dialog table.
    virtual int32_t GetType() const = 0;
    // The id of the object that opened the dialog.
    virtual int32_t GetParameter() const = 0;
    // False when the entry posted something else instead of being shown.
    virtual bool CanShow() = 0;
};

using DialogHistoryEntryPtr = std::shared_ptr<CDialogHistoryEntryBase>;

class CDialogHistory {
public:
    // (dialog number, parameter) -> entry; empty when it makes none.
    using EntryFactory = std::function<DialogHistoryEntryPtr(int32_t dialog, int32_t parameter)>;

    static constexpr int32_t kRootDialog = ui::DLG_TARGET_SELECTION;
    static constexpr int32_t kLastDialog = 23;

    // The entry classes register before the first Instance. The factory of a single number
    // comes before the one of every number; an empty function takes a registration back.
    static void SetEntryFactory(EntryFactory factory);
    static void SetEntryFactory(int32_t dialog, EntryFactory factory);

    // The process-wide history, made on the first call; it lives until the process ends.
    static std::shared_ptr<CDialogHistory> Instance();

    // Pushes the root entry (dialog 9, parameter 0).
    CDialogHistory();
    CDialogHistory(const CDialogHistory&) = delete;
    CDialogHistory& operator=(const CDialogHistory&) = delete;

    // Asks the top entry to be left and the new one to be shown; pushing dialog 9 resets the
    // history to a fresh root. The stack grows only when the new dialog commits its entry.
    bool Push(int32_t dialog, int32_t parameter);
    // Asks the top entry to be left and the one below to be shown. The stack is cut back when
    // that dialog is shown and its entry truncates after itself.
    bool Back();
    // Appends the pending entry to the stack; false when there is none.
    bool CommitPending();
    void DropPending();
    // Removes every stored entry above the entry and the pending entry; the pending entry
    // itself: true, nothing changes.
    bool TruncateAfter(const CDialogHistoryEntryBase* entry);
    // Removes every stored entry below the entry; for the pending entry, every stored entry.
    bool TruncateBefore(const CDialogHistoryEntryBase* entry);
    // On the stack or the pending entry.
    bool Find(const CDialogHistoryEntryBase* entry) const;
    // Index 0 is the bottom; the pending entry has the index after the last stored one.
    bool GetEntry(int32_t index, DialogHistoryEntryPtr& entry) const;
    bool IndexOf(const CDialogHistoryEntryBase* entry, int32_t& index) const;
    // The first stored entry of the dialog, else the pending entry when it has that number.
    // Index -1 when false.
    bool IndexOfType(int32_t dialog, int32_t& index) const;
    // The number of the dialog shown last; -1 until a dialog reports itself. Any thread.
    int32_t GetCurrentIndex() const { return currentDialog_; }
    bool SetCurrentIndex(int32_t dialog);
    // From a Back step until the next Push.
    bool IsGoingBack() const { return goingBack_; }
    // Replaces the pending entry with a new one for the dialog; false (the pending entry
    // kept) for a number outside the dialog table or when no factory makes the entry.
    bool CreatePendingEntry(int32_t dialog, int32_t parameter);
    // A stack that holds anything becomes a fresh root without a pending entry; the route
    // request state is reset.
    void ResetToRoot();

private:
    // Takes the entries out of the stack before they go, so an entry's destructor never
    // meets a stack half changed.
    void Remove(size_t first, size_t last);

    std::vector<DialogHistoryEntryPtr> entries_; // bottom first
    DialogHistoryEntryPtr pending_;
    std::atomic<int32_t> currentDialog_{-1};
    bool goingBack_ = false;
};

// The route request state: the map view mode requested last (0 guidance map, 1 plain map,
// 2 route map, 3 none). Get on any thread; the rest on the interface thread.
constexpr int32_t kNoRouteRequest = 3;
int32_t GetRouteRequestState();
// Leaving the plain map (state 1) for another state while a state and its entry are saved
// cuts the history back to the first entry of the saved entry's dialog and drops them.
void SetRouteRequestState(int32_t state);
// No state, nothing saved.
void ResetRouteRequestState();

// The state to return to when the user goes back from the plain map, with the entry that
// was current when it was saved (3 and empty: nothing saved). Interface thread.
int32_t GetSavedRouteRequestState();
DialogHistoryEntryPtr GetSavedRouteRequestEntry();
void SaveRouteRequestState(int32_t state, DialogHistoryEntryPtr entry);
void DropSavedRouteRequestState();
