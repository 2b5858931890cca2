#pragma once
// The dialog history's entries: one per opened dialog, made by the history's factory, which
// carry the interface's navigation rules (which dialog may be left when, what is asked
// first, what a chosen destination does to the route plan), and the access functions they
// and the map's entry use. Interface thread only.
#include <cstdint>
#include <functional>

#include "appcore/dialog_history.h"

class CGUICommand;

class CDialogHistoryEntry : public CDialogHistoryEntryBase {
public:
    CDialogHistoryEntry(int32_t type, int32_t parameter) : type_(type), parameter_(parameter) {}
    // Posts the switch to this dialog, or collapses a loop back to an earlier entry of it.
    bool Show() override;
    // Stores the last target and GPS position when a destination dialog is left.
    bool Leave() override;
    // Makes the entry current and releases the input lock the switch set.
    bool Activate() override;
    int32_t GetType() const override { return type_; }
    int32_t GetParameter() const override { return parameter_; }
    bool CanShow() override { return true; }
    // The earlier entry shows with the later one's focus object until its next Activate; one
    // borrow for all entries until then.
    virtual bool BorrowParameter(CDialogHistoryEntry& earlier, const CDialogHistoryEntryBase& later);
    virtual bool RestoreParameter();

protected:
    // The switch to this dialog without loop collapsing.
    void PostSwitch(bool once);

    int32_t type_;
    int32_t parameter_;
    int32_t savedParameter_ = 0;
};

// Dialog 18: the start dialog becomes the bottom of the history.
class CStartDialogHistoryEntry : public CDialogHistoryEntry {
public:
    using CDialogHistoryEntry::CDialogHistoryEntry;
    bool Show() override;
    // The start flow hook on every activation, then the common Activate.
    bool Activate() override;
};

// Dialog 9, the root.
class CTargetSelectionHistoryEntry : public CStartDialogHistoryEntry {
public:
    using CStartDialogHistoryEntry::CStartDialogHistoryEntry;
    // The map from the home button asks for a home target first.
    bool Leave() override;
};

// Dialog 11.
class CLoadRouteHistoryEntry : public CDialogHistoryEntry {
public:
    using CDialogHistoryEntry::CDialogHistoryEntry;
    bool Show() override;
};

// Dialog 13.
class CTmcHistoryEntry : public CDialogHistoryEntry {
public:
    using CDialogHistoryEntry::CDialogHistoryEntry;
    bool Leave() override;
};

// Dialog 6.
class CRoutePlanningHistoryEntry : public CDialogHistoryEntry {
public:
    using CDialogHistoryEntry::CDialogHistoryEntry;
    bool Leave() override;
    bool CanShow() override;
};

// Dialogs 1, 2, 4, 7, 8 and 17.
class CTargetInputHistoryEntry : public CDialogHistoryEntry {
public:
    using CDialogHistoryEntry::CDialogHistoryEntry;
    bool Show() override;
    bool Leave() override;
    // Posts the command that takes the chosen destination.
    virtual void Select();
};

// Dialogs 0 and 5.
class CStoredTargetHistoryEntry : public CTargetInputHistoryEntry {
public:
    using CTargetInputHistoryEntry::CTargetInputHistoryEntry;
    void Select() override;
};

// Registers the entry classes with the history's factory: every dialog number but 3, whose
// entry belongs to the map.
void RegisterDialogHistoryEntries();

// What the start and target selection entries run on every activation (the hook itself tells
// the run's first); false stops the activation. Unset: nothing runs.
using StartFlow = std::function<bool(CDialogHistoryEntry& entry)>;
void SetStartFlow(StartFlow flow);

// For tests: the borrow flag shared by all entries.
bool IsParameterBorrowed();
void ResetParameterBorrow();

// Access functions over the process-wide history.
int32_t FindDialogHistoryIndexOfType(int32_t type);
int32_t GetDialogHistoryIndex(const CDialogHistoryEntryBase* entry);
void GetDialogHistoryEntry(DialogHistoryEntryPtr& out, int32_t index);
void GetNextDialogHistoryEntry(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out);
void GetPreviousDialogHistoryEntry(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out);
// The dialog to be opened: the next entry, or the previous one on a Back step.
void GetDialogHistoryNeighbour(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out);
void GetDialogHistoryOtherNeighbour(const CDialogHistoryEntryBase* entry, DialogHistoryEntryPtr& out);
bool CutDialogHistoryAfter(const CDialogHistoryEntryBase* entry);
bool CutDialogHistoryBefore(const CDialogHistoryEntryBase* entry);
int32_t GetDialogHistoryCurrentType();
bool IsDialogHistoryGoingBack();

// The switch from the current dialog to the target dialog through the history's Push, which
// shows the entry again once the switch is done. Registered, not posted; null without the
// command factory.
CGUICommand* CreateHistorySwitchCommand(const CDialogHistoryEntryBase* entry, int32_t targetType, int32_t parameter);
