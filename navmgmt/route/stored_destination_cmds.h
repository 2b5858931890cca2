#pragma once
// The lists of recent destinations, favourites and stored routes the search dialogs show:
// commands that delete from them and the requesters that fill the dialog showing the chosen
// entry. The user's choice is the search session's selected index (1-based, 0 none); search
// mode 0 lists the recent destinations, 1 the favourites. Interface thread only.
//
// Names elsewhere: the dialog-owned CLoadRouteItemRequester is CRouteListItemRequester.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"
#include "navmgmt/search/search_item_requester.h"

// Empties the list of the search mode and saves it; the selection goes.
class CClearStoredTargetsCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Deletes the selected entry of the list of the search mode and saves it; the selection goes.
class CDeleteStoredTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Deletes the selected stored route from the route storage the list shows. Mode 0 asks first
// (question 359): "no" discards the follow-up, "yes" runs the deletion in mode 1. The
// follow-up is posted only after a deletion.
class CDeleteStoredRouteCmd : public CNavCommand {
public:
    static constexpr int32_t kAsk = 0;
    static constexpr int32_t kDelete = 1;

    explicit CDeleteStoredRouteCmd(int32_t mode, CGUICommand* followUp = nullptr)
        : m_mode(mode), m_deleteFollowUp(followUp)
    {}

protected:
    void Execute() override;

private:
    int32_t m_mode;
    // Passed on to the question's buttons, so the base never posts it on its own.
    CGUICommand* m_deleteFollowUp;
};

// The first input line of the address book and recent destinations dialogs: the selected
// entry's description. An unresolved destination is reported (text 569). Always true.
class CListDialogItemRequester : public CNavSearchItemRequester {
public:
    CListDialogItemRequester() : CNavSearchItemRequester(false, true) {}
    bool GetData(SearchDialogSettings& out) override;
};

// The load route dialog: the selected route's name from the route storage the list shows;
// the option entries are offered for the storage of kind 1 only. Always true.
class CRouteListItemRequester : public CNavSearchItemRequester {
public:
    CRouteListItemRequester() : CNavSearchItemRequester(false, true) {}
    bool GetData(SearchDialogSettings& out) override;
};
