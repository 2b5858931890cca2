/*
 * Rebuilds the destination input dialog from the selected result, once for the place-first and
 * once for the street-first form. Both GetData methods reset the record, settle the country or
 * region, and then let the type of the selected result's top element decide which lines open,
 * which texts they show, whether the start button is usable and where the focus goes. Process-wide
 * values carry state between calls: the last place whose notice was shown, the region notice's
 * progress, and the house numbers flag that other code reads through StreetHasHouseNumbers.
 */
#include "navmgmt/search/destination_input_dlg_formatter.h"

#include "appcore/ui_names.h"
#include "navmgmt/search/destination_input_steps.h"
#include "navmgmt/search/poi_search_sources.h"

using namespace navmgmt::destinput;

namespace {

// Payload attributes of the address data: their meaning lies in the map; 0 in attribute 13
// marks a place whose notice is shown, 1 in attribute 11 a street complete without numbers.
constexpr int32_t kPlaceNoticeAttribute = 13;
constexpr int32_t kStreetCompleteAttribute = 11;

constexpr int32_t kPlaceNoticeText = ui::TXT_PLACE_NOTICE;
constexpr int32_t kPlaceNoticeButton = ui::TXT_CLOSE;
constexpr int32_t kRegionNoticeText = ui::TXT_NO_RESULTS;
constexpr int32_t kRegionNoticeButton = ui::TXT_OK;

// Process-wide values of the interface thread (no lock).
// The position of the last place whose notice was shown; (0, 0) none.
float g_lastPlaceLongitude = 0.0f;
float g_lastPlaceLatitude = 0.0f;
// Street-first form: whether the selected street has house numbers.
bool g_streetHasHouseNumbers = false;
// Street-first form: the region notice is never shown on the first call and at most once.
int32_t g_streetFirstCalls = 0;
bool g_regionNoticePending = true;

// The fallback is returned for a missing item, payload or attribute; it is put back after a failed
// read, whatever that read left in value. Callers pick a fallback that differs from the number
// they test for.
int32_t PayloadNumber(const ResultItemPtr& item, int32_t key, int32_t fallback)
{
    int32_t value = fallback;
    if (item)
        if (six::IntfPtr<IResultValues> values = item->GetPayload())
            if (!values->GetNumber(key, value))
                value = fallback;
    return value;
}

bool Holds(const ResultItemPtr& chain, int32_t type)
{
    return static_cast<bool>(FindResultItemOfType(chain, type));
}

} // namespace

void CDestinationInputDlgFormatter::ResetProcessValuesForTesting()
{
    g_lastPlaceLongitude = 0.0f;
    g_lastPlaceLatitude = 0.0f;
}

bool CDestinationInputDlgFormatter::GetData(SearchDialogSettings& out)
{
    const bool firstUse = TakeFirstUse();
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.CountryLine().grayed = false;

    // True means the user must choose a country, and the rest of the form stays as Reset left it.
    // False may have put the map's only country into selected, so the top type is read only
    // afterwards.
    if (CompleteCountry(out, selected)) {
        SetFocus(out, kFocusCountryButton);
        return true;
    }

    out.infoEnabled = false;
    out.Line(1).grayed = false;
    out.countryText = CountryText(*this, CountryChain(selected));

    const int32_t top = selected ? selected->GetType() : -1;
    switch (top) {
    case kResultCountry:
    case kResultFederalState:
        SetFocus(out, kFocusLine1);
        return true;
    case kResultFullPostcode:
        out.Line(1).text = ElementText(kResultFullPostcode);
        out.startState = kStartUsable;
        DisableFirstOptions(out);
        SetFocus(out, firstUse ? kFocusLine1 : kFocusStartButton);
        return true;
    case kResultCity:
        // The fallback 1 keeps a city without the attribute out of this branch; only a stored 0
        // leads to the notice.
        if (PayloadNumber(selected, kPlaceNoticeAttribute, 1) == 0) {
            float longitude = 0.0f;
            float latitude = 0.0f;
            if (six::IntfPtr<IResultValues> values = selected->GetPayload())
                values->GetPoint(ResultAttributePosition, longitude, latitude);
            const bool none = g_lastPlaceLongitude == 0.0f && g_lastPlaceLatitude == 0.0f;
            // The notice appears once per place in a row: a place at (8.4, 49.0) shows it, a
            // rebuild at the same position does not, and another position shows it again. The
            // comparison is exact, since both values come from the same map data.
            if (none || longitude != g_lastPlaceLongitude || latitude != g_lastPlaceLatitude)
                ShowRefillNotice(kPlaceNoticeText, kPlaceNoticeButton);
            g_lastPlaceLongitude = longitude;
            g_lastPlaceLatitude = latitude;
            out.Line(1).text = ElementText(kResultCity);
            out.startState = kStartUsable;
            DisableFirstOptions(out);
            SetFocus(out, firstUse ? kFocusLine1 : kFocusStartButton);
            return true;
        }
        // A city without a notice forgets the position, so going back to the earlier place shows
        // its notice again.
        g_lastPlaceLongitude = 0.0f;
        g_lastPlaceLatitude = 0.0f;
        break;
    default:
        break;
    }

    out.Line(2).grayed = false;
    out.Line(1).text = PlaceText(*this);
    if (top == kResultCity || top == kResultPlace) {
        out.startState = kStartUsableComplete;
        DisableFirstOptions(out);
        SetFocus(out, firstUse ? kFocusLine1 : kFocusLine1 + 1);
        return true;
    }
    DisableFirstOptions(out);
    if (top == kResultPoi) {
        out.Line(2).text = ElementText(kResultPoi);
        out.Line(2).picture = static_cast<int32_t>(navmgmt::poisearch::Picture(kResultPoi, selected));
        out.startState = kStartUsable;
        SetFocus(out, kFocusStartButton);
        return true;
    }

    const int32_t houseNumbers = CountOf(navmgmt::SearchLists()->HouseNumbers(selected, L"", 0), 1);
    out.Line(4).grayed = false;
    if (houseNumbers > 0)
        out.Line(3).grayed = false;
    // An object takes the street line before a street does.
    out.Line(2).text = ElementText(kResultObject);
    if (IsEmpty(out.Line(2).text))
        out.Line(2).text = ElementText(kResultStreet);
    if (top == kResultObject || top == kResultStreet) {
        out.startState = kStartUsableComplete;
        SetFocus(out, out.Line(3).grayed ? kFocusLine1 + 3 : kFocusLine1 + 2);
        return true;
    }

    // What remains below a street is a house number, an address point or a crossing. Other types
    // return false, with the record already partly filled.
    out.startState = kStartUsable;
    SetFocus(out, kFocusStartButton);
    switch (top) {
    case kResultHouseNumber:
    case kResultAddressPoint:
        out.Line(3).text = ElementText(top);
        return true;
    case kResultCrossing:
        out.Line(4).text = ElementText(kResultCrossing);
        return true;
    default:
        return false;
    }
}

bool CStreetFirstInputDlgFormatter::StreetHasHouseNumbers()
{
    return g_streetHasHouseNumbers;
}

void CStreetFirstInputDlgFormatter::ResetProcessValuesForTesting()
{
    g_streetHasHouseNumbers = false;
    g_streetFirstCalls = 0;
    g_regionNoticePending = true;
}

bool CStreetFirstInputDlgFormatter::GetData(SearchDialogSettings& out)
{
    TakeFirstUse();
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    // Cleared on every call and raised again only when a house number is found, so an early return
    // never leaves the flag of an earlier street.
    g_streetHasHouseNumbers = false;
    out.CountryLine().grayed = false;

    ResultItemPtr countryChain = CountryChain(selected);
    // As the town-first form takes a map's only country, a map's only federal state is taken:
    // the streets are then searched over the whole map at once.
    if (!Holds(countryChain, kResultFederalState) && CompleteRegion(selected))
        countryChain = CountryChain(selected);
    // Without a federal state the streets cannot be searched, so the country list is opened
    // instead of the lines.
    if (!Holds(countryChain, kResultFederalState)) {
        out.openCountryList = true;
        SetFocus(out, kFocusCountryList);
        six::RefCntPtr<CSearchSessionManager> manager = Manager();
        const int32_t selectedIndex = manager ? manager->GetSelectedIndex() : 0;
        // Never on the dialog's first opening in this process, and once at most.
        if (g_streetFirstCalls > 0 && g_regionNoticePending && selectedIndex == 0) {
            ShowRefillNotice(kRegionNoticeText, kRegionNoticeButton);
            g_regionNoticePending = false;
        }
        // Counts only the calls that end without a state. The first one leaves the count at 1 and
        // shows no notice; a later one shows it if the selected index is 0, otherwise the notice
        // stays pending.
        ++g_streetFirstCalls;
        return true;
    }

    out.infoEnabled = false;
    out.Line(1).grayed = false;
    out.countryText = CountryText(*this, countryChain);

    const int32_t top = selected ? selected->GetType() : -1;
    if (top == kResultFederalState) {
        SetFocus(out, kFocusLine1);
        return true;
    }

    if (const ResultListPtr numbers = navmgmt::SearchLists()->HouseNumbers(selected, L"", 0)) {
        if (FirstOf(numbers)) {
            out.Line(2).grayed = false;
            g_streetHasHouseNumbers = true;
        }
        out.Line(3).grayed = false;
        out.Line(4).grayed = false;
        SetFocus(out, out.Line(2).grayed ? kFocusLine1 + 2 : kFocusLine1 + 1);
    }

    const bool hasCity = Holds(selected, kResultCity);
    out.Line(1).text = ElementText(kResultStreet);
    if (hasCity)
        out.Line(4).text = ElementText(kResultCity);

    if (top == kResultStreet) {
        // The fallback -1 keeps a street without the attribute unfinished. Only the stored value 1
        // lets the trip start from the street alone; other streets are shown too, with the start
        // state left as Reset set it.
        if (PayloadNumber(selected, kStreetCompleteAttribute, -1) == 1) {
            out.startState = kStartUsableComplete;
            DisableFirstOptions(out);
        }
        return true;
    }

    if (SetsFocus()) {
        SetFocus(out, kFocusLine1 + 3);
        six::RefCntPtr<CSearchSessionManager> manager = Manager();
        const bool searching = manager && manager->HasCurrentSearch();
        if (!hasCity && !Holds(selected, kResultPlace) && !searching)
            out.Line(4).secondWord = 0;
    }

    // The start button takes the focus here whatever the focus byte says.
    switch (top) {
    case kResultCrossing:
        out.Line(3).text = ElementText(kResultCrossing);
        // A crossing alone does not fix the destination; the start button becomes usable only once
        // a city or place is in the chain.
        if (hasCity || Holds(selected, kResultPlace)) {
            out.Line(4).text = PlaceText(*this);
            out.startState = kStartUsable;
            DisableFirstOptions(out);
            out.focus = kFocusStartButton;
        }
        return true;
    case kResultHouseNumber:
    case kResultAddressPoint:
        out.Line(2).text = ElementText(top);
        if (hasCity)
            out.Line(4).text = ElementText(kResultCity);
        // An address point can be started to directly, while a plain house number only fills its
        // line and leaves the start state alone.
        if (top == kResultAddressPoint) {
            out.startState = kStartUsable;
            out.focus = kFocusStartButton;
            DisableFirstOptions(out);
        }
        return true;
    default:
        return false;
    }
}
