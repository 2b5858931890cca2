/*
 * Turns queued result handles into the texts and pictures of list lines. Each GetData locks the
 * queue, lets PopEntry take the next entry, resolves its handle to a result chain through the
 * shared result table and picks the elements its list shows. The helpers above the classes read
 * names and texts from possibly missing elements and join them, so the formatters differ mainly in
 * which element they require and what they put in the lower line. False means that the required
 * element was not found.
 */
#include "navmgmt/search/result_list_formatters.h"

#include <optional>
#include <string>

#include "appcore/poi_picture.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/frame/localised_text.h"
#include "poi/geo_result_proxy.h"
#include "poi/result_item.h"
#include "poi/result_text.h"

namespace {

// Payload value of a POI: its distance from the search centre, in metres.
constexpr int32_t kValueDistance = 5;
// The country number under which addresses read place first.
constexpr int32_t kPlaceFirstCountry = 49;

// A missing element and an element without a name both give the empty string, so callers can pass
// a find result on unchecked.
std::wstring NameOf(const ResultItemPtr& element)
{
    const wchar_t* name = element ? element->GetName() : nullptr;
    return name ? name : L"";
}

std::wstring TextOf(const ResultItemPtr& element)
{
    const wchar_t* text = element ? element->GetText() : nullptr;
    return text ? text : L"";
}

CTextString Wide(const std::wstring& text)
{
    return CTextString(text.c_str());
}

using navmgmt::Localised;

// A text, a space and a name; the name alone when the text repeats it.
std::wstring TextAndName(const std::wstring& text, const std::wstring& name)
{
    // With text "Bonn" and name "Nord" this gives "Bonn Nord".
    return RepeatsText(text.c_str(), name.c_str()) ? name : text + L" " + name;
}

// Empty when the table no longer holds the handle (a newer search released its group) or the
// result has no type.
ResultItemPtr LookUp(uint32_t handle)
{
    // The handle is only a key into the table, so the chain can be gone by the time the line is
    // drawn. Missing table, unknown handle, empty chain and type -1 all end in the same empty
    // pointer, which the formatters see as a missing element.
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    ResultItemPtr chain;
    if (!table || !table->Lookup(handle, chain) || !chain || chain->GetType() == -1)
        return ResultItemPtr();
    return chain;
}

// The first element of the given types in that order.
ResultItemPtr FirstOf(const ResultItemPtr& chain, std::initializer_list<int32_t> types)
{
    // The order of the list is the priority, not the order of the elements in the chain.
    for (int32_t type : types)
        if (ResultItemPtr element = FindResultItemOfType(chain, type))
            return element;
    return ResultItemPtr();
}

// The place named under a result and its street or POI text: German addresses read place
// first, every other country's text first.
std::wstring AddressLine(const ResultItemPtr& chain, const ResultItemPtr& main)
{
    std::wstring lower;
    // An element that exists but has no name does not end the search; the next type is tried until
    // a name turns up.
    for (int32_t type : {kResultArea1, kResultPlace, kResultCity}) {
        lower = NameOf(FindResultItemOfType(chain, type));
        if (!lower.empty())
            break;
    }
    std::wstring address;
    // Starts at the main element and follows the chain until an element has a text, so a main
    // element without one takes that of a later element.
    for (ResultItemPtr walk = main; walk && address.empty(); walk = walk->GetNext())
        address = TextOf(walk);
    const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
    // Keeps the same words from standing twice in the line: if the text repeats the place, only
    // the place remains.
    if (RepeatsText(address.c_str(), lower.c_str()))
        address.clear();
    if (!address.empty()) {
        // The code stays -1 when the country, its payload or the number is missing, and such an
        // address is then written text first.
        int32_t code = -1;
        six::IntfPtr<IResultValues> values = country ? country->GetPayload() : six::IntfPtr<IResultValues>();
        if (!values || !values->GetNumber(kValueCountryNumber, code))
            code = -1;
        // With place "Bonn" and text "Hauptstr.", code 49 gives "Bonn Hauptstr." and any other
        // code gives "Hauptstr. Bonn".
        if (code == kPlaceFirstCountry)
            lower = lower.empty() ? address : lower + L" " + address;
        else
            lower = address + L" " + lower;
    }
    // Reached with an empty line only when neither a place nor a text was found; the country's
    // name is the last resort.
    if (lower.empty())
        lower = NameOf(country);
    return lower;
}

int32_t Picture(int32_t type, const ResultItemPtr& element)
{
    return static_cast<int32_t>(GetPoiPicture(type, element, std::wstring()));
}

} // namespace

namespace navmgmt {

bool MapNamesAddressPoints()
{
    six::RefCntPtr<IAddressSearch> search = SearchComponent();
    if (!search)
        return false;
    // Filled by the call below; if it stays empty the answer is false, as without a search
    // component.
    six::IntfPtr<AddressDatabaseInfo> info;
    search->GetDatabaseInfo(info);
    // Byte 5 of the address format record.
    return info && info->HasCrossingData();
}

} // namespace navmgmt

bool CSearchListFormatter::GetData(CListEntryData* entry)
{
    // Held until the function returns, so taking the entry and filling it happen under one lock.
    const auto queue = LockQueue();
    // A value from PopEntry is the final answer and ends the call; an empty optional means the
    // entry still has to be filled from its handle.
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const ResultItemPtr chain = LookUp(entry->handle);
    const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
    if (!country)
        return false;
    // A state moves the country to the lower line; for a country alone the lower text is not
    // written.
    if (const ResultItemPtr state = FindResultItemOfType(chain, kResultFederalState)) {
        entry->upperText = Wide(NameOf(state));
        entry->lowerText = Wide(NameOf(country));
    } else {
        entry->upperText = Wide(NameOf(country));
    }
    return true;
}

bool CCrossingListFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const ResultItemPtr chain = LookUp(entry->handle);
    const ResultItemPtr crossing = FindResultItemOfType(chain, kResultCrossing);
    if (!crossing)
        return false;
    entry->upperText = Wide(NameOf(crossing));
    // The area is preferred to the city. With neither, the crossing is still shown and the lower
    // text is left alone.
    if (const ResultItemPtr place = FirstOf(chain, {kResultArea1, kResultCity}))
        entry->lowerText = Wide(TextAndName(TextOf(place), NameOf(place)));
    return true;
}

bool CHouseNumberListFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const ResultItemPtr chain = LookUp(entry->handle);
    const ResultItemPtr number = FindResultItemOfType(chain, kResultHouseNumber);
    const ResultItemPtr point = FindResultItemOfType(chain, kResultAddressPoint);
    // Either element is enough: an address point without a house number still makes a line.
    if (!number && !point)
        return false;
    const std::wstring numberName = NameOf(number);
    std::wstring upper;
    std::wstring lower;
    if (!numberName.empty()) {
        upper = numberName + L" ";
        // The city is searched from the address point onwards, not from the head of the chain, so
        // it is the one belonging to this point.
        if (point && !TextOf(point).empty())
            lower = TextAndName(TextOf(point), NameOf(FindResultItemOfType(point, kResultCity)));
    }
    // On such a map the lower text built above is replaced, not extended. Number "12" and point
    // name "Rathaus" give the upper text "12 Rathaus".
    if (point && navmgmt::MapNamesAddressPoints()) {
        // A house number found in a place is named by that number.
        if (!RepeatsText(point->GetName(), numberName.c_str()))
            upper += NameOf(point);
        // The area above the point's place, then the place itself: one number in several
        // places of a town tells them apart by both. A part without a name is left out with
        // its separator.
        const std::wstring area = NameOf(FirstOf(chain, {kResultArea1, kResultArea20}));
        const std::wstring place = NameOf(FindResultItemOfType(point, kResultCity));
        // Area "Mitte" and place "Bonn" give "Mitte/Bonn"; if one is empty, the sum is just the
        // other.
        lower = area.empty() || place.empty() ? area + place : area + L"/" + place;
    }
    entry->upperText = Wide(upper);
    entry->lowerText = Wide(lower);
    return true;
}

bool CPoiCategoryListFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    // A chain that is gone needs no check of its own: it yields no category, and the test below
    // covers both cases.
    const ResultItemPtr category = FindResultItemOfType(LookUp(entry->handle), kResultPoiCategory);
    if (!category)
        return false;
    entry->upperText = Wide(NameOf(category));
    entry->icon = Picture(kResultPoiCategory, category);
    return true;
}

bool CPoiSubcategoryListFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const ResultItemPtr subcategory = FindResultItemOfType(LookUp(entry->handle), kResultPoiSubcategory);
    if (!subcategory)
        return false;
    entry->upperText = Wide(NameOf(subcategory));
    entry->icon = Picture(kResultPoiSubcategory, subcategory);
    return true;
}

bool CListEntriesFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    // Has to come before the table lookup: this handle marks the extra line and is recognised by
    // its value, not by a chain.
    if (entry->handle == kMoreResultsHandle) {
        entry->upperText = Localised(kMoreResultsUpperText);
        entry->lowerText = Localised(kMoreResultsLowerText);
        return true;
    }
    const ResultItemPtr chain = LookUp(entry->handle);
    const ResultItemPtr poi = FindResultItemOfType(chain, kResultPoi);
    if (!poi)
        return false;
    entry->upperText = Wide(NameOf(poi));
    entry->icon = Picture(kResultPoi, poi);
    int32_t metres = 0;
    six::IntfPtr<IResultValues> values = poi->GetPayload();
    // Whether a distance was delivered decides, not its size, so a POI at 0 metres shows its
    // distance and not its address.
    if (values && values->GetNumber(kValueDistance, metres)) {
        const DistanceText distance(metres);
        entry->lowerText = Wide(distance.GetValueText() + distance.GetUnitText());
    } else {
        entry->lowerText = Wide(AddressLine(chain, poi));
    }
    return true;
}

bool CStreetListFormatter::GetData(CListEntryData* entry)
{
    const auto queue = LockQueue();
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    const ResultItemPtr chain = LookUp(entry->handle);
    // A chain holding both a street and a POI is shown as the street, and then gets no picture,
    // since the type of the element chosen here decides that below.
    const ResultItemPtr main = FirstOf(chain, {kResultObject, kResultStreet, kResultPoi});
    if (!main)
        return false;
    entry->upperText = Wide(NameOf(main));
    entry->lowerText = Wide(AddressLine(chain, main));
    // A POI of the street's name shows its category's picture.
    if (main->GetType() == kResultPoi)
        entry->icon = Picture(kResultPoiCategory, main);
    return true;
}
