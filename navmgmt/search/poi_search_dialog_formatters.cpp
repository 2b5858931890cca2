/*
 * Fills the dialog record for POI searches in a city, in a country and nearby, both between
 * searches and while one runs. Each dialog fill begins with a Reset and derives texts, grayed
 * lines and focus anew from the session's selected result. ShowCategoryLines does the common part
 * for the city and nearby dialogs, which differ in the number of their category line. The fills
 * during a search call StartSearchState first and then write over what it set, with the kind of
 * the search choosing the active line.
 */
#include "navmgmt/search/poi_search_dialog_formatters.h"

#include <memory>

#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/search/destination_input_steps.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_session_manager.h"

using namespace navmgmt::destinput;

namespace {

constexpr int kPoiOptions = 3; // option entries 1 to 3: off once a POI is chosen

} // namespace

// --- shared steps

CTextString CPoiSearchDialogFormatter::NearbyCountryText(const ResultItemPtr& selected)
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (manager && manager->GetNearbySearchMode() == 1) {
        // Asked with no item: a stored last country comes first.
        const bool state = navmgmt::MapHasGeoStreets() && FindResultItemOfType(selected, kResultFederalState);
        // The federal state is asked for only when the map has geo streets and the selected
        // result's chain holds a state; otherwise the country is.
        return ElementText(state ? kResultFederalState : kResultCountry);
    }
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    if (!position)
        return {};
    return CountryText(*this, navmgmt::poisearch::PositionChain(position));
}

void CPoiSearchDialogFormatter::ShowElement(SearchDialogLine& line, int32_t type, const ResultItemPtr& element)
{
    line.text = ElementText(type, element);
    line.picture = static_cast<int32_t>(navmgmt::poisearch::Picture(type, element));
}

void CPoiSearchDialogFormatter::ProposeCategory(SearchDialogLine& line, Scope scope, const ResultItemPtr& parent)
{
    // At most one of the two scope flags is set; kNearby leaves both false.
    const ResultListPtr list = navmgmt::SearchLists()->FilteredCategories(
        parent, L"", 0, {.scopePlace = scope == Scope::kPlace, .scopeCountry = scope == Scope::kCountry});
    // The proposal is only displayed. The selected result does not change, so the focus rules
    // still treat the category as not chosen.
    if (const ResultItemPtr first = FirstOf(list))
        ShowElement(line, kResultPoiCategory, first);
    else
        line.grayed = true;
}

// The category line must be filled before this call, because its text and picture are copied when
// the list has no first entry.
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

void CPoiSearchDialogFormatter::ShowCategoryLines(SearchDialogSettings& out, int categoryLine, Scope scope,
                                                  const ResultItemPtr& selected)
{
    const bool inPlace = scope == Scope::kPlace;
    SearchDialogLine& categoryShown = out.Line(categoryLine);
    SearchDialogLine& subcategoryShown = out.Line(categoryLine + 1);
    const ResultItemPtr category = FindResultItemOfType(selected, kResultPoiCategory);
    const ResultItemPtr subcategory = FindResultItemOfType(selected, kResultPoiSubcategory);
    if (category) {
        ShowElement(categoryShown, kResultPoiCategory, category);
        // The line is opened only for a chosen category that has subcategories. With a merely
        // proposed category it stays as the caller left it. The focus choice below reads this
        // flag, so it has to be settled first.
        if (HasSubcategories(selected, inPlace))
            subcategoryShown.grayed = false;
    } else {
        ProposeCategory(categoryShown, scope, ResultItemPtr());
    }
    if (subcategory)
        ShowElement(subcategoryShown, kResultPoiSubcategory, subcategory);
    else
        ProposeSubcategory(subcategoryShown, categoryShown, category, inPlace);

    // Focus values count the lines from kFocusLine1 for line 1.
    const int32_t categoryFocus = kFocusLine1 + categoryLine - 1;
    if (selected && selected->GetType() == kResultPoi) {
        ShowChosenPoi(out, out.Line(categoryLine + 2), selected);
    } else if (subcategory) {
        SetFocus(out, categoryFocus + 2);
    } else if (category) {
        SetFocus(out, subcategoryShown.grayed ? categoryFocus + 2 : categoryFocus + 1);
    } else {
        SetFocus(out, categoryFocus);
    }
}

bool CPoiSearchDialogFormatter::HasSubcategories(const ResultItemPtr& selected, bool inPlace)
{
    // A limit of 1 is enough to tell an empty list from a filled one without counting it all. A
    // list that cannot be counted gives -1 and is treated as having no subcategories.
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
    // The focus is settled here for a chosen POI; the callers set their own only when none is
    // chosen.
    SetFocus(out, kFocusStartButton);
}

CTextString CPoiSearchDialogFormatter::PlaceName(const ResultItemPtr& selected)
{
    CTextString city = ElementText(kResultCity);
    if (!IsEmpty(city))
        return city;
    // The element's text serves only as the test; the name returned is read from the selected
    // result's own chain.
    if (!IsEmpty(ElementText(kResultPlace)))
        return CTextString(navmgmt::NameOf(FindResultItemOfType(selected, kResultPlace)).c_str());
    return {};
}

void CPoiSearchDialogFormatter::WriteLine(SearchDialogLine& line, const CTextString& text)
{
    // An empty text is written too and clears the line, but the grayed flag then stays as it was.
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
    const six::RefCntPtr<CSearchResultModel> current =
        manager ? manager->GetCurrentSearch() : six::RefCntPtr<CSearchResultModel>();
    if (!current)
        return false;
    selected = manager->GetSelectedResult();
    SetFocus(out, kFocusUnchanged);
    for (bool& option : out.optionEnabled)
        option = true;
    // On only while the search has no results yet. The category and subcategory cases of the
    // callers turn it on regardless, so they have to write after this step.
    out.infoEnabled = current->GetResultCount() == 0;
    out.openCountryList = false;
    out.CountryLine().grayed = nearby;
    kind = current->GetKind();
    // Kind -1 leaves the country text untouched. A search by postal code asks for the country
    // alone, so the country is shown even where the map's address format would give the federal
    // state.
    if (nearby)
        out.countryText = NearbyCountryText(selected);
    else if (kind != -1)
        out.countryText = CountryText(*this, CountryChain(selected), kind == kSearchKindCityByPostalCode);
    return true;
}

void CPoiSearchDialogFormatter::WriteCategory(SearchDialogLine& line)
{
    // Without a category text the line keeps its content and its grayed flag, whereas
    // WriteSubcategoryOrCategory overwrites the text in either case.
    if (const CTextString category = ElementText(kResultPoiCategory); !IsEmpty(category))
        WriteLine(line, category);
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
    // Taken ahead of the country check, so a fill that returns early for a missing country makes
    // this call as well.
    const bool firstUse = TakeFirstUse();
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.CountryLine().grayed = false;
    // Has to run before selected is read: on a map with a single country it replaces selected, and
    // the switch below then works with that country.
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
        out.startState = kStartUsableComplete;
        for (int i = 0; i < kPoiOptions; ++i)
            out.optionEnabled[i] = false;
        SetFocus(out, firstUse ? kFocusLine1 : kFocusStartButton);
        return true;
    case kResultPlace:
    case kResultCity:
        out.Line(2).grayed = false;
        out.Line(4).grayed = false;
        out.Line(1).text = PlaceText(*this);
        SetFocus(out, firstUse ? kFocusLine1 : kFocusLine1 + 1);
        return true;
    default:
        break;
    }

    out.Line(2).grayed = false;
    out.Line(4).grayed = false;
    out.Line(1).text = PlaceText(*this);
    ShowCategoryLines(out, 2, Scope::kPlace, selected);
    return true;
}

bool CInACountryDlgFormatter::GetData(SearchDialogSettings& out)
{
    ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.CountryLine().grayed = false;
    if (CompleteCountry(out, selected)) {
        SetFocus(out, kFocusCountryButton);
        return true;
    }
    // This dialog has no subcategory line, so ShowCategoryLines, which always fills the line below
    // the category, does not fit and the steps are done here.
    out.Line(1).grayed = false;
    out.Line(2).grayed = false;
    // Used twice, for the country text and as the parent of the proposed category, so that both
    // rest on the same chain.
    const ResultItemPtr countryChain = CountryChain(selected);
    out.countryText = CountryText(*this, countryChain);

    const int32_t top = selected ? selected->GetType() : -1;
    // With just a country or state selected, the fill ends before any category is shown or
    // proposed.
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
    // CompleteCountry is not called here: the search area comes from the position or the stored
    // centre, so a missing country does not hold up the fill.
    const ResultItemPtr selected = SelectedResult();
    out.Reset();
    out.countryText = NearbyCountryText(selected);
    // Kept for PositionReturned, which compares it with the state at the time of its own call.
    m_awaitsPosition = !HasPosition();

    out.Line(1).grayed = false;
    out.Line(3).grayed = false;
    ShowCategoryLines(out, 1, Scope::kNearby, selected);
    if (m_awaitsPosition) {
        // Nothing to search around for now: the choices stay in sight until the refill.
        for (int n = 1; n <= 3; ++n)
            out.Line(n).grayed = true;
        out.startState = kStartGrayed;
        out.focus = kFocusUnchanged;
    }
    return true;
}

bool CNearbyDlgFormatter::PositionReturned()
{
    // Once the position is back this stays true until the next GetData, which works out the flag
    // again.
    return m_awaitsPosition && HasPosition();
}

bool CNearbyDlgFormatter::HasPosition()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // Without a manager the rule of mode 0 applies. Modes other than 0 and 1 need neither a fix
    // nor a target.
    const int32_t mode = manager ? manager->GetNearbySearchMode() : 0;
    if (mode == 0)
        return navmgmt::poisearch::HasValidFix();
    if (mode == 1) {
        const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
        return session && session->GetTarget();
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
    // The kind picks the line being searched in, and the lines above it get their texts from the
    // choices made so far. Without a selected result only the active line is marked.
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
        // Replaces the value from StartSearchState, which is off as soon as the search has
        // results.
        out.infoEnabled = true;
        if (selected)
            WriteLine(out.Line(1), PlaceName(selected));
        break;
    case kSearchKindPoiSubcategory:
        Activate(out.Line(3));
        out.infoEnabled = true;
        if (selected) {
            WriteLine(out.Line(1), PlaceName(selected));
            WriteCategory(out.Line(2));
        }
        break;
    // The info button is not touched here, so it follows the result count as set by
    // StartSearchState.
    case kSearchKindPoiInCity:
        Activate(out.Line(4));
        if (selected) {
            WriteLine(out.Line(1), PlaceText(*this));
            WriteCategory(out.Line(2));
            WriteSubcategoryOrCategory(out.Line(3));
        }
        break;
    // A kind that belongs to no line of this dialog activates nothing, but the record still
    // carries the settings of StartSearchState and the result is true.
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
            WriteCategory(out.Line(1));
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
    // The last argument grays the country line and takes its text from NearbyCountryText. The
    // switch below accordingly has no case for a country search.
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
            WriteCategory(out.Line(1));
        break;
    case kSearchKindPoiNearby:
        Activate(out.Line(3));
        if (selected) {
            WriteCategory(out.Line(1));
            WriteSubcategoryOrCategory(out.Line(2));
        }
        break;
    default:
        break;
    }
    return true;
}
