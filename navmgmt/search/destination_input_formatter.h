#pragma once
// The destination input dialog while a search runs in one of its lines: which line is active,
// which lines are open, the texts of the lines already decided. One formatter per form of the
// dialog; the dialog formatters rebuild it from the selected result when it opens.
//
// Names elsewhere: the formatters of the pending search-dialog fillers named
// CTargetInputItemRequester and CTargetInputStreetFirstItemRequester are
// CDestinationInputFormatter and CStreetFirstInputFormatter (that CTargetInputItemRequester is
// not the dialog-owned one of the same name, which is CDestinationInputDlgFormatter).
//
// Interface thread only.
#include "navmgmt/search/destination_input_dlg_formatter.h"

// The normal form. False without a current search.
class CDestinationInputFormatter : public CNavSearchItemRequester {
public:
    using CNavSearchItemRequester::CNavSearchItemRequester;
    bool GetData(SearchDialogSettings& out) override;
};

// The street-first form; reads the dialog formatter's house numbers flag. False without a
// current search.
class CStreetFirstInputFormatter : public CStreetFirstInputDlgFormatter {
public:
    using CStreetFirstInputDlgFormatter::CStreetFirstInputDlgFormatter;
    bool GetData(SearchDialogSettings& out) override;
};
