#pragma once
// What the destination input formatters of both forms share, the search session, the lists
// they count, the country text and the place text with the POI search dialogs' formatters too;
// and the notices' refill of the dialog.
#include <cstdint>

#include "navmgmt/frame/localised_text.h"
#include "navmgmt/search/search_item_requester.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"

namespace navmgmt::destinput {

six::RefCntPtr<CSearchSessionManager> Manager();
ResultItemPtr SelectedResult();
// The stored last country or federal state, else the selected result.
ResultItemPtr CountryChain(const ResultItemPtr& selected);
// The federal state's text where the map's address format has flag 2 and the chain holds a
// region (unless countryOnly), else the country's.
CTextString CountryText(CNavSearchItemRequester& requester, const ResultItemPtr& chain, bool countryOnly = false);
// Without a country in the selection: with exactly one country on the map it becomes the
// selected result and the last country (selected follows) and false is returned; else the
// record asks for the country list and true is returned (the caller moves the focus to the
// country button, and the record is complete).
bool CompleteCountry(SearchDialogSettings& out, ResultItemPtr& selected);
// The street-first form's counterpart: with exactly one federal state on the map it becomes the
// selected result and the last federal state (selected follows) and true is returned; with none
// or several nothing changes and false is returned.
bool CompleteRegion(ResultItemPtr& selected);
// Up to limit results; -1 when the list cannot be counted.
int32_t CountOf(const ResultListPtr& list, uint32_t limit);
// The list's first result; empty without one.
ResultItemPtr FirstOf(const ResultListPtr& list);
// The type-6 element's text, else the type-5 element's.
CTextString PlaceText(CNavSearchItemRequester& requester);
bool IsEmpty(const CTextString& text);
// Shows a one-button notice (kind 2) whose button fills the dialog now shown again.
void ShowRefillNotice(int32_t textId, int32_t buttonTextId);
using navmgmt::Localised;

// Option entries 1 to 3: off once the address is complete enough to start.
void DisableFirstOptions(SearchDialogSettings& out);

} // namespace navmgmt::destinput
