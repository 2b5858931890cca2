#pragma once
// The destination input dialog rebuilt from the search session's selected result, in its two
// forms: the normal form (place, street, house number, crossing) and the street-first form
// (street, house number, crossing, place). The dialog's filler runs them when the dialog opens;
// the search-state formatters take over while the user types.
//
// Names elsewhere: the dialog-owned CTargetInputItemRequester is CDestinationInputDlgFormatter,
// CStreetFirstItemRequester is CStreetFirstInputDlgFormatter.
//
// Interface thread only: the process-wide values below belong to it and take no lock.
#include <cstdint>

#include "navmgmt/search/search_item_requester.h"

class CDestinationInputDlgFormatter : public CNavSearchItemRequester {
public:
    using CNavSearchItemRequester::CNavSearchItemRequester;
    // False for a top element the normal form cannot show.
    bool GetData(SearchDialogSettings& out) override;

    // Tests only: the last place position back to (0, 0).
    static void ResetProcessValuesForTesting();
};

class CStreetFirstInputDlgFormatter : public CNavSearchItemRequester {
public:
    using CNavSearchItemRequester::CNavSearchItemRequester;
    // False for a top element the street-first form cannot show.
    bool GetData(SearchDialogSettings& out) override;

    // Whether the street of the last selected result shown has house numbers.
    static bool StreetHasHouseNumbers();
    // Tests only: the house numbers flag and the region notice's state as at start-up.
    static void ResetProcessValuesForTesting();
};
