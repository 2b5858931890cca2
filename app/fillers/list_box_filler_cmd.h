#pragma once
// CListBoxFillerCmd: fills the scrollable list of a list-box popup (child 2 of the popup) with
// one button per entry of a list formatter, each built from one of the four entry templates
// (child 3) and carrying a copy of the requester's reporting command with the entry's handle.
// The list-box requester builds it once its popup has opened and starts the search with it;
// the search model posts it with each batch. A first flag starts the list afresh; the end
// record (handle 0) ends the filling.
//
// It does not run the filler base's frame (no target). It holds its popup through the event
// handler's deletion watch: once the popup is deleted, a run touches nothing and the filler
// ends its own subscription, so results that arrive after the popup has gone never reach a
// deleted list or a reporting command that a deleted button owned. The requester's destructor
// command ends the subscription itself before it deletes the popup.
// Interface thread only; the formatter's queue is filled on the search threads under its lock.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navmgmt/search/complex_list_formatter.h"

class CGUICompositeObject;
class CListBoxEntryReportingCommand;
class CNavScrollableList;

class CListBoxFillerCmd : public CFillerCmdOf<CListEntryData>, public IObjectDeletionWatcher {
public:
    // Popup and reporting command are not owned; the filler owns the formatter.
    CListBoxFillerCmd(CGUICompositeObject* popup, std::unique_ptr<BaseComplexListFormatter> formatter,
                      CListBoxEntryReportingCommand* reportingCommand);
    ~CListBoxFillerCmd() override;

    void Do() override;
    // Builds one entry button from the template that fits the entry and appends it to the
    // list; an entry breaking the list box's conventions is reported and thrown.
    void CreateScrollListEntry(CNavScrollableList* list, const CListEntryData& entry);

    // Takes the filler out of the search models that list it and out of every event kind; the
    // command handler then deletes it (at once when it is not running). Nothing of it may be
    // used afterwards.
    void EndSubscription();

    // The popup's children the filler uses.
    static constexpr uint32_t kListIndex = 2;
    static constexpr uint32_t kTemplatesIndex = 3;
    // Template by the entry's texts and icon.
    enum Template : uint32_t { kOneLineIcon = 0, kTwoLinesIcon = 1, kOneLine = 2, kTwoLines = 3 };

    bool IsPopupDeleted() const { return m_popupDeleted; }

    void OnObjectDeleted(CGUIObject* object) override;

private:
    CGUICompositeObject* m_popup;                      // not owned; null once deleted
    CListBoxEntryReportingCommand* m_reportingCommand; // the requester's prototype; not owned
    bool m_popupDeleted = false;
};
