/*
 * Updates the destination input dialog while a search is running, in its two forms.
 * StartSearchState does the common part from the session's current search and selected result;
 * each GetData then uses the kind of the search to activate the line being typed in, open the
 * lines around it and write the texts already decided. The record is not reset here, so lines that
 * a case does not touch keep what they held. The street-first form also relies on the house
 * numbers flag that CStreetFirstInputDlgFormatter::GetData set when it last ran.
 */
#include "navmgmt/search/destination_input_formatter.h"

#include "navmgmt/search/destination_input_steps.h"
#include "navmgmt/search/search_models.h"

using namespace navmgmt::destinput;

namespace {

// Only the street-first form searches house number points of its own.
constexpr int32_t kSearchKindHouseNumberPoint = 5;

void Open(SearchDialogLine& line)
{
    line.grayed = false;
}

void Activate(SearchDialogLine& line)
{
    line.grayed = false;
    line.active = true;
}

// The steps of both forms before the lines, but the focus: false without a current search.
// kind -1 or no selected result: the lines are left as they are (selected comes back empty).
bool StartSearchState(CNavSearchItemRequester& requester, SearchDialogSettings& out, int32_t& kind,
                      ResultItemPtr& selected)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const six::RefCntPtr<CSearchResultModel> current =
        manager ? manager->GetCurrentSearch() : six::RefCntPtr<CSearchResultModel>();
    // Returns before anything is written, so without a current search the record stays exactly as
    // the caller passed it.
    if (!current)
        return false;
    selected = manager->GetSelectedResult();
    kind = current->GetKind();
    // The info entry is offered only while the search has no results.
    out.infoEnabled = current->GetResultCount() == 0;
    for (bool& option : out.optionEnabled)
        option = true;
    out.openCountryList = false;
    out.CountryLine().grayed = false;
    // Emptying selected is the signal to both GetData methods to stop with true before they touch
    // the lines; it also covers kind -1, where a selected result may well exist.
    if (!selected || kind == -1) {
        selected = ResultItemPtr();
        return true;
    }
    // Postal codes are searched in the whole country, so the country is named then, even if a
    // federal state was chosen.
    out.countryText = CountryText(requester, CountryChain(selected), kind == kSearchKindCityByPostalCode);
    return true;
}

} // namespace

bool CDestinationInputFormatter::GetData(SearchDialogSettings& out)
{
    int32_t kind = -1;
    ResultItemPtr selected;
    if (!StartSearchState(*this, out, kind, selected))
        return false;
    // Typing goes on while this runs, so the focus is left where it is, even when there is no
    // selected result.
    SetFocus(out, kFocusUnchanged);
    if (!selected)
        return true;
    // An object stands in for the street when the selected result has one, as in the dialog
    // formatter.
    auto street = [this] {
        CTextString text = ElementText(kResultObject);
        return IsEmpty(text) ? ElementText(kResultStreet) : text;
    };
    switch (kind) {
    case kSearchKindCountry:
        Activate(out.CountryLine());
        break;
    case kSearchKindCityByName:
    case kSearchKindCityByPostalCode:
        Activate(out.Line(1));
        break;
    // From here on each case opens the lines before the active one and writes their texts again,
    // since they are already decided.
    case kSearchKindStreet:
        Open(out.Line(1));
        Activate(out.Line(2));
        out.Line(1).text = PlaceText(*this);
        break;
    case kSearchKindHouseNumber:
        Open(out.Line(1));
        Open(out.Line(2));
        Activate(out.Line(3));
        out.Line(1).text = PlaceText(*this);
        out.Line(2).text = street();
        break;
    case kSearchKindCrossing:
        Open(out.Line(1));
        Open(out.Line(2));
        Activate(out.Line(4));
        out.Line(1).text = PlaceText(*this);
        out.Line(2).text = street();
        break;
    default:
        break;
    }
    return true;
}

bool CStreetFirstInputFormatter::GetData(SearchDialogSettings& out)
{
    int32_t kind = -1;
    ResultItemPtr selected;
    if (!StartSearchState(*this, out, kind, selected))
        return false;
    SetFocus(out, kFocusUnchanged);
    if (!selected)
        return true;
    const bool houseNumbers = StreetHasHouseNumbers();
    auto placeLine = [&] {
        if (FindResultItemOfType(selected, kResultCity))
            out.Line(4).text = ElementText(kResultCity);
    };
    switch (kind) {
    case kSearchKindCountry:
        Activate(out.CountryLine());
        break;
    // The place comes last in this form, so the lines above it are all decided: the street is
    // written, then an address point or crossing if the chain has one. The house number line opens
    // only for a street that has numbers.
    case kSearchKindCityByName:
        Open(out.Line(1));
        Open(out.Line(3));
        Activate(out.Line(4));
        if (houseNumbers)
            Open(out.Line(2));
        out.Line(1).text = ElementText(kResultStreet);
        if (FindResultItemOfType(selected, kResultAddressPoint))
            out.Line(2).text = ElementText(kResultAddressPoint);
        if (FindResultItemOfType(selected, kResultCrossing))
            out.Line(3).text = ElementText(kResultCrossing);
        break;
    case kSearchKindStreet:
        Activate(out.Line(1));
        break;
    case kSearchKindHouseNumber:
    case kSearchKindHouseNumberPoint:
        Open(out.Line(1));
        Activate(out.Line(2));
        out.Line(1).text = ElementText(kResultStreet);
        placeLine();
        break;
    case kSearchKindCrossing:
        Open(out.Line(1));
        Activate(out.Line(3));
        if (houseNumbers)
            Open(out.Line(2));
        out.Line(1).text = ElementText(kResultStreet);
        placeLine();
        break;
    default:
        break;
    }
    return true;
}
