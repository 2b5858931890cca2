#include "navmgmt/search/poi_search_dialog_formatters.h"

#include <memory>

#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_session_manager.h"

namespace {

six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

ResultItemPtr SelectedResult()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    return manager ? manager->GetSelectedResult() : ResultItemPtr();
}

// The lists of the dialogs are read on this thread, never handed to the worker.
ResultItemPtr FirstOf(const ResultListPtr& list)
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!search || !list)
        return {};
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, navmgmt::AsSearchList(list));
    ResultItemPtr out;
    if (cursor && cursor->IsValid())
        cursor->Current(out);
    return out;
}

// -1 when the list cannot be counted.
int32_t CountOf(const ResultListPtr& list, uint32_t limit)
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!search || !list)
        return -1;
    return search->CountResults(navmgmt::AsSearchList(list), limit);
}

CTextString NameOf(const ResultItemPtr& element)
{
    const wchar_t* name = element ? element->GetName() : nullptr;
    return name ? CTextString(name) : CTextString();
}

bool IsEmpty(const CTextString& text)
{
    return text.GetLength() == 0;
}

constexpr int kPoiOptions = 3; // option entries 1 to 3: off once a POI is chosen

} // namespace

// --- shared steps

ResultItemPtr CPoiSearchDialogFormatter::CountryChain(const ResultItemPtr& selected)
{
    ResultItemPtr stored;
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (manager && manager->GetLastCountryFederalState(stored))
        return stored;
    return selected;
}

CTextString CPoiSearchDialogFormatter::CountryText(const ResultItemPtr& chain, bool countryOnly)
{
    if (!chain)
        return {};
    const bool state = !countryOnly && navmgmt::MapHasGeoStreets() && FindResultItemOfType(chain, kResultFederalState);
    return ElementText(state ? kResultFederalState : kResultCountry, chain);
}

CTextString CPoiSearchDialogFormatter::NearbyCountryText(const ResultItemPtr& selected)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (manager && manager->GetNearbySearchMode() == 1) {
        // Asked with no item: a stored last country comes first.
        const bool state = navmgmt::MapHasGeoStreets() && FindResultItemOfType(selected, kResultFederalState);
        return ElementText(state ? kResultFederalState : kResultCountry);
    }
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    if (!position)
        return {};
    return CountryText(navmgmt::poisearch::PositionChain(position));
}

bool CPoiSearchDialogFormatter::CompleteCountry(SearchDialogSettings& out, ResultItemPtr& selected)
{
    if (FindResultItemOfType(selected, kResultCountry))
        return false;
    const ResultListPtr countries = navmgmt::SearchLists()->Countries(L"", 0, -1);
    if (CountOf(countries, 2) != 1) {
        out.openCountryList = true;
        SetFocus(out, kFocusCountryButton);
        return true;
    }
    if (const ResultItemPtr country = FirstOf(countries)) {
        if (six::RefCntPtr<CSearchSessionManager> manager = Manager()) {
            manager->SetSelectedResult(country);
            manager->StoreLastCountryFederalState(country);
        }
        selected = country;
    }
    return false;
}

void CPoiSearchDialogFormatter::ShowElement(SearchDialogLine& line, int32_t type, const ResultItemPtr& element)
{
    line.text = ElementText(type, element);
    line.picture = static_cast<int32_t>(navmgmt::poisearch::Picture(type, element));
}

void CPoiSearchDialogFormatter::ProposeCategory(SearchDialogLine& line, Scope scope, const ResultItemPtr& parent)
{
    const ResultListPtr list = navmgmt::SearchLists()->FilteredCategories(parent, L"", 0, scope == Scope::kPlace,
                                                                          scope == Scope::kCountry, false);
    if (const ResultItemPtr first = FirstOf(list))
        ShowElement(line, kResultPoiCategory, first);
    else
        line.grayed = true;
}

void CPoiSearchDialogFormatter::ProposeSubcategory(SearchDialogLine& line, const SearchDialogLine& categoryLine,
                                                   const ResultItemPtr& category, bool inPlace)
{
    const ResultListPtr list = navmgmt::SearchLists()->Subcategories(category, L"", 0, inPlace);
    if (const ResultItemPtr first = FirstOf(list)) {
        ShowElement(line, kResultPoiSubcategory, first);
    } else {
        line.text = categoryLine.text;
        line.picture = categoryLine.picture;
    }
}

bool CPoiSearchDialogFormatter::HasSubcategories(const ResultItemPtr& selected, bool inPlace)
{
    return CountOf(navmgmt::SearchLists()->Subcategories(selected, L"", 0, inPlace), 1) > 0;
}

void CPoiSearchDialogFormatter::ShowChosenPoi(SearchDialogSettings& out, SearchDialogLine& line,
                                              const ResultItemPtr& selected)
{
    ShowElement(line, kResultPoi, selected);
    out.infoEnabled = false;
    for (int i = 0; i < kPoiOptions; ++i)
        out.optionEnabled[i] = false;
    out.startState = kStartUsable;
    SetFocus(out, kFocusStartButton);
}

CTextString CPoiSearchDialogFormatter::PlaceText()
{
    CTextString text = ElementText(kResultCity);
    if (IsEmpty(text))
        text = ElementText(kResultPlace);
    return text;
}

CTextString CPoiSearchDialogFormatter::PlaceName(const ResultItemPtr& selected)
{
    CTextString city = ElementText(kResultCity);
    if (!IsEmpty(city))
        return city;
    if (!IsEmpty(ElementText(kResultPlace)))
        return NameOf(FindResultItemOfType(selected, kResultPlace));
    return {};
}

void CPoiSearchDialogFormatter::WriteLine(SearchDialogLine& line, const CTextString& text)
{
    line.text = text;
    if (!IsEmpty(text))
        line.grayed = false;
}

void CPoiSearchDialogFormatter::Activate(SearchDialogLine& line)
{
    line.grayed = false;
    line.active = true;
}

bool CPoiSearchDialogFormatter::StartSearchState(SearchDialogSettings& out, int32_t& kind, ResultItemPtr& selected,
                                                 bool nearby)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const six::RefCntPtr<CSearchResultModel> current = manager ? manager->GetCurrentSearch()
                                                               : six::RefCntPtr<CSearchResultModel>();
    if (!current)
        return false;
    selected = manager->GetSelectedResult();
    SetFocus(out, kFocusUnchanged);
    for (bool& option : out.optionEnabled)
        option = true;
    out.infoEnabled = current->GetResultCount() == 0;
    out.openCountryList = false;
    out.CountryLine().grayed = nearby;
    kind = current->GetKind();
    if (nearby)
        out.countryText = NearbyCountryText(selected);
    else if (kind != -1)
        out.countryText = CountryText(CountryChain(selected), kind == kSearchKindCityByPostalCode);
    return true;
}

void CPoiSearchDialogFormatter::WriteSubcategoryOrCategory(SearchDialogLine& line)
{
    const CTextString subcategory = ElementText(kResultPoiSubcategory);
    if (!IsEmpty(subcategory)) {
        WriteLine(line, subcategory);
        return;
    }
    line.text = ElementText(kResultPoiCategory);
    line.grayed = true;
}

// --- dialog formatters

bool CInACityDlgFormatter::GetData(SearchDialogSettings& out)
{
    const bool firstUse = TakeFirstUse();
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.CountryLine().grayed = false;
    if (CompleteCountry(out, selected))
        return true;
    out.infoEnabled = false;
    out.Line(1).grayed = false;
    out.countryText = CountryText(CountryChain(selected));

    const int32_t top = selected ? selected->GetType() : -1;
    switch (top) {
    case kResultCountry:
    case kResultFederalState:
        SetFocus(out, kFocusLine1);
        return true;
    case kResultFullPostcode:
        out.Line(1).text = ElementText(kResultFullPostcode);
        out.startState = kStartUsableComplete;
        for (int i = 0; i < kPoiOptions; ++i)
            out.optionEnabled[i] = false;
        SetFocus(out, firstUse ? kFocusLine1 : kFocusStartButton);
        return true;
    case kResultPlace:
    case kResultCity:
        out.Line(2).grayed = false;
        out.Line(4).grayed = false;
        out.Line(1).text = PlaceText();
        SetFocus(out, firstUse ? kFocusLine1 : kFocusLine1 + 1);
        return true;
    default:
        break;
    }

    out.Line(2).grayed = false;
    out.Line(4).grayed = false;
    out.Line(1).text = PlaceText();
    const ResultItemPtr category = FindResultItemOfType(selected, kResultPoiCategory);
    const ResultItemPtr subcategory = FindResultItemOfType(selected, kResultPoiSubcategory);
    if (category) {
        ShowElement(out.Line(2), kResultPoiCategory, category);
        if (HasSubcategories(selected, true))
            out.Line(3).grayed = false;
    } else {
        ProposeCategory(out.Line(2), Scope::kPlace, ResultItemPtr());
    }
    if (subcategory)
        ShowElement(out.Line(3), kResultPoiSubcategory, subcategory);
    else
        ProposeSubcategory(out.Line(3), out.Line(2), category, true);

    if (top == kResultPoi) {
        ShowChosenPoi(out, out.Line(4), selected);
    } else if (subcategory) {
        SetFocus(out, kFocusLine1 + 3);
    } else if (category) {
        SetFocus(out, out.Line(3).grayed ? kFocusLine1 + 3 : kFocusLine1 + 2);
    } else {
        SetFocus(out, kFocusLine1 + 1);
    }
    return true;
}

bool CInACountryDlgFormatter::GetData(SearchDialogSettings& out)
{
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.CountryLine().grayed = false;
    if (CompleteCountry(out, selected))
        return true;
    out.Line(1).grayed = false;
    out.Line(2).grayed = false;
    const ResultItemPtr countryChain = CountryChain(selected);
    out.countryText = CountryText(countryChain);

    const int32_t top = selected ? selected->GetType() : -1;
    if (top == kResultCountry || top == kResultFederalState) {
        SetFocus(out, kFocusLine1);
        return true;
    }
    const ResultItemPtr category = FindResultItemOfType(selected, kResultPoiCategory);
    if (category)
        ShowElement(out.Line(1), kResultPoiCategory, category);
    else
        ProposeCategory(out.Line(1), Scope::kCountry, countryChain);
    if (top == kResultPoi)
        ShowChosenPoi(out, out.Line(2), selected);
    else
        SetFocus(out, category ? kFocusLine1 + 1 : kFocusLine1);
    return true;
}

bool CNearbyDlgFormatter::GetData(SearchDialogSettings& out)
{
    const ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.countryText = NearbyCountryText(selected);

    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    const int32_t mode = manager ? manager->GetNearbySearchMode() : 0;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    if ((mode == 0 && !navmgmt::poisearch::HasValidFix()) || (mode == 1 && !target)) {
        out.startState = kStartGrayed;
        return true;
    }

    out.Line(1).grayed = false;
    out.Line(3).grayed = false;
    const ResultItemPtr category = FindResultItemOfType(selected, kResultPoiCategory);
    const ResultItemPtr subcategory = FindResultItemOfType(selected, kResultPoiSubcategory);
    if (category) {
        ShowElement(out.Line(1), kResultPoiCategory, category);
        if (HasSubcategories(selected, false))
            out.Line(2).grayed = false;
    } else {
        ProposeCategory(out.Line(1), Scope::kNearby, ResultItemPtr());
    }
    if (subcategory)
        ShowElement(out.Line(2), kResultPoiSubcategory, subcategory);
    else
        ProposeSubcategory(out.Line(2), out.Line(1), category, false);

    if (selected && selected->GetType() == kResultPoi) {
        ShowChosenPoi(out, out.Line(3), selected);
    } else if (subcategory) {
        SetFocus(out, kFocusLine1 + 2);
    } else if (category) {
        SetFocus(out, out.Line(2).grayed ? kFocusLine1 + 2 : kFocusLine1 + 1);
    } else {
        SetFocus(out, kFocusLine1);
    }
    return true;
}

// --- search-state formatters

bool CInACitySearchStateFormatter::GetData(SearchDialogSettings& out)
{
    int32_t kind = -1;
    ResultItemPtr selected;
    if (!StartSearchState(out, kind, selected, false))
        return false;
    switch (kind) {
    case kSearchKindCountry:
        Activate(out.CountryLine());
        break;
    case kSearchKindCityByName:
    case kSearchKindCityByPostalCode:
        Activate(out.Line(1));
        break;
    case kSearchKindPoiCategory:
        Activate(out.Line(2));
        out.infoEnabled = true;
        if (selected)
            WriteLine(out.Line(1), PlaceName(selected));
        break;
    case kSearchKindPoiSubcategory:
        Activate(out.Line(3));
        out.infoEnabled = true;
        if (selected) {
            WriteLine(out.Line(1), PlaceName(selected));
            if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
                WriteLine(out.Line(2), category);
        }
        break;
    case kSearchKindPoiInCity:
        Activate(out.Line(4));
        if (selected) {
            WriteLine(out.Line(1), PlaceText());
            if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
                WriteLine(out.Line(2), category);
            WriteSubcategoryOrCategory(out.Line(3));
        }
        break;
    default:
        break;
    }
    return true;
}

bool CInACountrySearchStateFormatter::GetData(SearchDialogSettings& out)
{
    int32_t kind = -1;
    ResultItemPtr selected;
    if (!StartSearchState(out, kind, selected, false))
        return false;
    switch (kind) {
    case kSearchKindCountry:
        Activate(out.CountryLine());
        break;
    case kSearchKindPoiCategory:
        Activate(out.Line(1));
        out.infoEnabled = true;
        break;
    case kSearchKindPoiInCountry:
        Activate(out.Line(2));
        if (selected)
            if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
                WriteLine(out.Line(1), category);
        break;
    default:
        break;
    }
    return true;
}

bool CNearbySearchStateFormatter::GetData(SearchDialogSettings& out)
{
    int32_t kind = -1;
    ResultItemPtr selected;
    if (!StartSearchState(out, kind, selected, true))
        return false;
    switch (kind) {
    case kSearchKindPoiCategory:
        Activate(out.Line(1));
        out.infoEnabled = true;
        break;
    case kSearchKindPoiSubcategory:
        Activate(out.Line(2));
        out.infoEnabled = true;
        if (selected)
            if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
                WriteLine(out.Line(1), category);
        break;
    case kSearchKindPoiNearby:
        Activate(out.Line(3));
        if (selected) {
            if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
                WriteLine(out.Line(1), category);
            WriteSubcategoryOrCategory(out.Line(2));
        }
        break;
    default:
        break;
    }
    return true;
}
