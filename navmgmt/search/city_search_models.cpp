/*
 * Builds the result lists of the city and country searches and turns city hits into list entries.
 * A city search runs through BuildResultList, which reads the selected result, the last country or
 * state and the search context from CSearchSessionManager and picks a list by name or by postal
 * code. Start hands that list to the worker, while CountPlaces and GetSingleResult read it at
 * once. One process-wide flag, shared by the city models, tells whether the last list was a postal
 * code list; a change of it makes Start refill the search dialog.
 */
#include "navmgmt/search/city_search_models.h"

#include "appcore/dialog_history.h"
#include "appcore/message_box_style.h"
#include "appcore/ui_names.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "platform/text.h"

namespace {

// The dialog the history records as shown, whose search list switches between place names and
// postal codes.
constexpr int32_t kCountryDialogWithStates = 8;
constexpr int32_t kPostalCodeInStateText = ui::TXT_POSTAL_CODE_REFUSED;
constexpr int32_t kPostalCodeInStateButton = ui::TXT_OK;
// The limit handed to CountResults, so a count of 8 means eight places or more.
constexpr uint32_t kMostPlacesCounted = 8;

// Interface thread only.
bool g_lastWasPostalCode = false;

// Without a history the handle of dialog index 0 is used.
int32_t CurrentDialogHandle()
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    return navmgmt::GetDialogObjectHandle(history ? history->GetCurrentIndex() : 0);
}

CTextString Text(int32_t id)
{
    return navmgmt::Localised(id);
}

// A copy is a new holder on the same element: the list keeps its own.
ResultItemPtr CloneOf(const ResultItemPtr& item)
{
    return item;
}

// The message box's button: runs the search dialog's fillers again.
class CRefillSearchDialogCmd : public CNavCommand {
public:
    CRefillSearchDialogCmd(int32_t handle, int32_t value) : handle_(handle), value_(value) {}

protected:
    void Execute() override { navmgmt::RefillSearchDialog(handle_, value_); }

private:
    int32_t handle_;
    int32_t value_;
};

// The mode of the last list follows this one; a change is remembered for the dialog refresh.
void FollowMode(bool postalCode, bool& modeChanged)
{
    // modeChanged is only ever raised here, not lowered: if CountPlaces notices the change first,
    // a later Start of the same model still refills the dialog. After a list for "76131", a list
    // for "Kar" raises it; a following "Karl" leaves it alone.
    if (g_lastWasPostalCode != postalCode) {
        modeChanged = true;
        g_lastWasPostalCode = postalCode;
    }
}

} // namespace

CCitySearchModel::CCitySearchModel(const std::wstring& name, uint32_t resultLimit)
    : CAddressSearchModel(name, name.size() < 2 ? 1 : resultLimit)
{}

bool CCitySearchModel::LastSearchWasPostalCode()
{
    return g_lastWasPostalCode;
}

void CCitySearchModel::ResetLastSearchForTesting()
{
    g_lastWasPostalCode = false;
}

// Answers from the last BuildResultList; before the first one the kind is by name.
int CCitySearchModel::GetKind()
{
    return postalCode_ ? kSearchKindCityByPostalCode : kSearchKindCityByName;
}

bool CCitySearchModel::IsPostalCode() const
{
    // One digit 0 to 9 anywhere is enough: "K1A" counts as a postal code, "Karlsruhe" as a name.
    return GetName().find_first_of(L"0123456789") != std::wstring::npos;
}

bool CCitySearchModel::BuildResultList()
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const ResultItemPtr selected = manager ? manager->GetSelectedResult() : ResultItemPtr();
    // A missing manager also leaves selected empty, so manager may be used without a further test
    // below this line.
    if (!selected)
        return false;
    ResultItemPtr last;
    if (!manager->GetLastCountryFederalState(last))
        last = ResultItemPtr();
    const bool shortText = GetName().size() < 2;
    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    const int32_t context = manager->GetSearchContext();

    // In context 1 the selected result itself is the parent; the last country or state is not
    // consulted.
    if (context == 1) {
        postalCode_ = false;
        FollowMode(false, modeChanged_);
        // A refused postal code still ends in true, but with list_ empty, and the mode stays by
        // name. The notice's button refills the dialog with value 0, whereas Start does so with
        // value 1.
        if (IsPostalCode()) {
            // Postal codes are searched by country, never within a federal state.
            list_ = ResultListPtr();
            INavRequesters::Flags flags;
            flags.values[0] = 1;
            flags.values[2] = 1;
            navmgmt::ShowMessage(Text(kPostalCodeInStateText), MessageBoxIcon::kInformation,
                                 Text(kPostalCodeInStateButton), new CRefillSearchDialogCmd(CurrentDialogHandle(), 0),
                                 flags);
        } else {
            list_ = lists->PlacesByName(CloneOf(selected), GetName().c_str(), kSearchListKind, shortText);
        }
        return true;
    }
    // Contexts other than 0 and 1 cannot be searched; the mode still returns to by name and list_
    // keeps its former value.
    if (context != 0) {
        postalCode_ = false;
        FollowMode(false, modeChanged_);
        return false;
    }
    // The country or state chosen last wins over the selected result, which may lie deeper in the
    // map or in another country.
    const ResultItemPtr parent = last ? last : selected;
    if (IsPostalCode()) {
        postalCode_ = true;
        FollowMode(true, modeChanged_);
        // The country is taken out of the parent's chain, so a chosen federal state does not
        // narrow a postal code search.
        list_ = lists->PlacesByPostalCode(CloneOf(FindResultItemOfType(parent, kResultCountry)), GetName().c_str());
    } else {
        postalCode_ = false;
        FollowMode(false, modeChanged_);
        ResultItemPtr element;
        // A federal state narrows the search only on maps with geo streets; otherwise, or when the
        // chain holds no state, the country is the parent.
        if (navmgmt::MapHasGeoStreets())
            element = FindResultItemOfType(parent, kResultFederalState);
        if (!element)
            element = FindResultItemOfType(parent, kResultCountry);
        list_ = lists->PlacesByName(CloneOf(element), GetName().c_str(), kSearchListKind, shortText);
    }
    return true;
}

bool CCitySearchModel::Start()
{
    // Must come first: it fills list_ for the worker and may raise modeChanged_, which is tested
    // next.
    if (!BuildResultList())
        return false;
    if (modeChanged_) {
        // The search dialog shows other fields for postal codes than for place names.
        navmgmt::RefillSearchDialog(CurrentDialogHandle(), 1);
        modeChanged_ = false;
    }
    CSearchResultModel::Start();
    StartOnWorker(list_);
    return true;
}

// Has the same side effects as BuildResultList: it replaces list_, moves the shared mode flag and
// can show the postal code notice.
int CCitySearchModel::CountPlaces()
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!BuildResultList() || !search)
        return -1;
    return search->CountResults(navmgmt::AsSearchList(list_), kMostPlacesCounted);
}

// Rebuilds the list like CountPlaces, with the same side effects, then reads one element through
// an iterator without starting the worker.
ResultItemPtr CCitySearchModel::GetSingleResult()
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!BuildResultList() || !search)
        return ResultItemPtr();
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, navmgmt::AsSearchList(list_));
    ResultItemPtr first;
    if (cursor && cursor->IsValid())
        cursor->Current(first);
    return first;
}

bool CCountrySearchModel::Start()
{
    CSearchResultModel::Start();
    // Stored before StartOnWorker, because AcceptResult reads it on the worker while hits arrive.
    geoStreets_ = navmgmt::MapHasGeoStreets();
    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    StartOnWorker(geoStreets_ ? lists->CountriesAndStates(GetName().c_str(), kSearchListKind, -1)
                              : lists->Countries(GetName().c_str(), kSearchListKind, -1));
    return true;
}

bool CCountrySearchModel::AcceptResult(ResultItemPtr* item)
{
    const ResultItemPtr chain = item ? *item : ResultItemPtr();
    if (!chain)
        return false;
    if (!geoStreets_)
        return chain->GetType() != kResultFederalState;
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    if (history && history->GetCurrentIndex() == kCountryDialogWithStates &&
        !FindResultItemOfType(chain, kResultFederalState))
        return false;
    const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
    if (!country)
        return false;
    // Starts at -1 so that a country without a payload is accepted; a number read as 0 drops it.
    int32_t number = -1;
    if (six::IntfPtr<IResultValues> payload = country->GetPayload())
        payload->GetNumber(kValueCountryNumber, number);
    return number != 0;
}

bool CCityListFormatter::GetData(CListEntryData* entry)
{
    // A value means that PopEntry has already settled the answer; only a real result handle goes
    // on to the lookup.
    if (const std::optional<bool> done = PopEntry(entry))
        return *done;
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    ResultItemPtr chain;
    if (!table || !table->Lookup(entry->handle, chain) || !chain || chain->GetType() == -1)
        return false;

    // A city shows its name above and its text below. The areas further down are shown the other
    // way round.
    if (const ResultItemPtr place = FindResultItemOfType(chain, kResultCity)) {
        std::wstring lower;
        if (const wchar_t* name = place->GetName())
            entry->upperText = CTextString(name);
        if (const wchar_t* text = place->GetText())
            lower = text;
        // On maps of the US settings a place reads with its state's code ("Springfield IL").
        // The code comes from the map data, so it is kept whole, whatever its length.
        if (navmgmt::MapUnitSystem() == 1) {
            // A lower text "Springfield" with the code "il" becomes "Springfield IL"; without a
            // state or a code the lower text stays as it is.
            if (const ResultItemPtr state = FindResultItemOfType(chain, kResultFederalState)) {
                std::wstring code;
                six::IntfPtr<IResultValues> payload = state->GetPayload();
                if (payload && payload->GetText(kValueStateName, code) && !code.empty())
                    lower += L" " + plat::ToUpperWide(code);
            }
        }
        if (!lower.empty())
            entry->lowerText = CTextString(lower.c_str());
        return true;
    }
    // Reached only when the chain holds no city: a place is preferred, then a full postcode, and a
    // chain with neither is not shown.
    ResultItemPtr area = FindResultItemOfType(chain, kResultPlace);
    if (!area)
        area = FindResultItemOfType(chain, kResultFullPostcode);
    if (!area)
        return false;
    if (const wchar_t* text = area->GetText())
        entry->upperText = CTextString(text);
    if (const wchar_t* name = area->GetName())
        entry->lowerText = CTextString(name);
    return true;
}
