/*
 * Turns the current selection and a typed name into result lists and runs them through the address
 * search. A Start method works from the session manager's selected result, finds the element to
 * search under, has SearchLists() build the list and passes it to StartOnWorker. Searches made of
 * several lists, the nearby rings and streets followed by POIs, are chained: Finish records how
 * far the search got and posts a resume command, and Resume then calls Start again for the next
 * list. The ring index lives in the session manager, while the phase and the ring centre live in
 * the model, so both must be up to date before the command is posted.
 */
#include "navmgmt/search/search_models.h"

#include <memory>
#include <vector>

#include "appcore/message_box_style.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/poi_info_text.h"
#include "navmgmt/search/complex_list_formatter.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "positioning/gps_position.h"

namespace {

six::RefCntPtr<CSearchSessionManager> Manager()
{
    return CSearchSessionManager::Instance();
}

// Empty both without a manager and without a selection, so callers need only one test for the two
// cases.
ResultItemPtr SelectedResult()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    return manager ? manager->GetSelectedResult() : ResultItemPtr();
}

// A copy is a new holder on the same element: the list keeps its own.
ResultItemPtr CloneOf(const ResultItemPtr& item)
{
    return item;
}

// Text ids of the message after the last ring without a POI.
constexpr int32_t kNothingFoundText = ui::TXT_NOTHING_NEARBY;
constexpr int32_t kOkText = ui::TXT_CLOSE;

CTextString Text(int32_t id)
{
    return navmgmt::Localised(id);
}

// The nearby centre when none was chosen yet: the stored centre in its mode, else the current
// position with a valid fix, else the last map position; (0, 0) when there is none.
GeoPoint NearbyCentre(CSearchSessionManager& manager)
{
    // A centre stored with a search mode wins even when a valid fix exists; the fix is looked at
    // only in mode 0.
    if (manager.GetNearbySearchMode() != 0)
        return manager.GetNearbySearchCentre();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return {};
    if (const GpsPositionPtr position = session->GetPosition()) {
        // A position without a valid fix, or without its info, falls through to the last map
        // position below instead of ending the lookup.
        if (position->GetFixClass() == kGpsValidFix) {
            if (const GPSInfo* info = position->GetGPSInfo())
                return GeoPoint{info->longitude, info->latitude};
        }
    }
    return session->GetLastGpsPosition();
}

// Exact comparison on purpose: (0, 0) is the mark for "no centre", as left by the member's initial
// value and by a failed lookup, not the result of a calculation.
bool IsZero(const GeoPoint& point)
{
    return point.x == 0.0f && point.y == 0.0f;
}

} // namespace

bool CAddressSearchModel::Stop()
{
    // The model goes first here: if it refuses, the component is not paused. False can also mean
    // that the model stopped but the component did not pause.
    if (!CSearchResultModel::Stop())
        return false;
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    return search && search->PauseSearch();
}

bool CAddressSearchModel::Resume()
{
    if (!CSearchResultModel::Resume())
        return false;
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    return search && search->ContinueSearch();
}

bool CAddressSearchModel::Cancel()
{
    // The reverse order of Stop: the component must confirm the end before the model is cancelled,
    // so the model is not closed while the worker may still deliver to it.
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!search || !search->StopSearch(true))
        return false;
    return CSearchResultModel::Cancel();
}

bool CAddressSearchModel::StartOnWorker(const ResultListPtr& list)
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    return search && search->StartSearch(navmgmt::AsSearchList(list), false);
}

// Empty when the selection holds no element of the type this map uses for streets; both callers
// then give up before starting the model.
ResultItemPtr CAddressSearchModel::SelectedStreet(const ResultItemPtr& selected)
{
    return FindResultItemOfType(selected, navmgmt::MapHasGeoStreets() ? kResultStreet : kResultObject);
}

void CAddressSearchModel::PostListeners()
{
    const std::shared_ptr<ISearchCommandQueue> queue = ServiceSlot<ISearchCommandQueue>::Get();
    if (!queue)
        return;
    for (ISearchResultCommand* command : listeners_)
        queue->AddCommand(command);
}

bool CAddressSearchModel::HasLargerRing()
{
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    if (!manager)
        return false;
    // The index counts from 0, so with three radii index 1 has a larger ring (2 < 3) and index 2
    // does not (3 < 3 fails).
    const uint32_t ring = manager->GetNearbySearchRadiusIndex();
    return ring + 1 < manager->GetNearbySearchRadii().size();
}

void CAddressSearchModel::OfferMoreResults(bool first)
{
    // The formatters get the entry before the commands are queued, so a command that runs at once
    // already finds it. A listener without a formatter is still posted.
    for (ISearchResultCommand* command : listeners_)
        if (IResultListener* formatter = command->GetFormatter())
            formatter->OnResultHandle(first, kMoreResultsHandle);
    PostListeners();
}

void CAddressSearchModel::PostResume()
{
    CGUICommand* command = new NavigationManagement::CResumeCurSearchCmd;
    // The handler takes over the command; without a handler nobody would own it, so it is deleted
    // here and the search does not go on.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(command);
    else
        delete command;
}

void CAddressSearchModel::ShowNothingFound()
{
    INavRequesters::Flags flags;
    flags.values[0] = 1;
    flags.values[2] = 1;
    navmgmt::ShowMessage(Text(kNothingFoundText), MessageBoxIcon::kInformation, Text(kOkText), nullptr, flags);
}

// --- crossings

bool CCrossingSearchModel::BuildList()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected)
        return false;
    // The same selection searches again with the list it made.
    if (list_ && parent_.Get() == selected.Get())
        return true;
    const ResultItemPtr street = SelectedStreet(selected);
    if (!street)
        return false;
    // The key is the whole selected result, not the street found in it, because that is what the
    // next call compares. It is set only once a street was found, so a failed call leaves the
    // earlier pair of key and list untouched. An empty list is not kept as an answer: the test
    // above then fails and the list is built again.
    parent_ = selected;
    list_ = navmgmt::SearchLists()->Crossings(CloneOf(street), GetName().c_str(), kSearchListKind);
    return true;
}

bool CCrossingSearchModel::Start()
{
    // Built before the base class starts, so a selection without a street leaves the model
    // unstarted.
    if (!BuildList())
        return false;
    CSearchResultModel::Start();
    StartOnWorker(list_);
    return true;
}

int CCrossingSearchModel::CountResults()
{
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!BuildList() || !search)
        return -1;
    // The limit of 2 is enough to tell none, one and several apart, without walking all crossings
    // of a long street.
    return search->CountResults(navmgmt::AsSearchList(list_), 2);
}

void CCrossingSearchModel::GetFirstResult(ResultItemPtr& out)
{
    // Cleared first, so every early return leaves the caller with an empty result and not an old
    // one.
    out = ResultItemPtr();
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!BuildList() || !search)
        return;
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, navmgmt::AsSearchList(list_));
    if (cursor && cursor->IsValid())
        cursor->Current(out);
}

// --- house numbers

bool CHouseNumberSearchModel::Start()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected)
        return false;
    const ResultItemPtr street = SelectedStreet(selected);
    if (!street)
        return false;
    six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    CSearchResultModel::Start();
    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    const ResultListPtr list = lists->HouseNumbers(CloneOf(street), GetName().c_str(), kSearchListKind);
    if (!search)
        return true;
    // Only asks whether at least one number matches, hence the limit of 1; the worker then runs
    // the same list in full.
    if (search->CountResults(navmgmt::AsSearchList(list), 1) >= 1) {
        StartOnWorker(list);
        return true;
    }

    // Not a number of the street: its neighbours instead. The typed text may hold any number
    // of digits, so its value saturates rather than wraps; a name without leading digits
    // counts as 0.
    const int32_t typed = ReadSaturatedDecimal(GetName());
    ResultItemPtr lower;
    ResultItemPtr higher;
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor,
                                 navmgmt::AsSearchList(lists->HouseNumbers(CloneOf(street), L"", kSearchListKind)));
    for (; cursor && cursor->IsValid(); cursor->Next()) {
        ResultItemPtr item;
        cursor->Current(item);
        if (!item)
            continue;
        const wchar_t* name = item->GetName();
        const int32_t value = ReadSaturatedDecimal(name ? name : L"");
        // Keeps the last smaller and the first greater value, which are the nearest neighbours as
        // long as the list comes in ascending order. For a typed 15 on a street with 12, 14, 18
        // and 20, lower moves from 12 to 14, and higher is set to 18 and not replaced by 20. An
        // item whose leading number equals the typed one goes to neither side.
        if (value > typed && !higher)
            higher = item;
        else if (value < typed)
            lower = item;
    }
    // No list goes to the worker on this path, so the model takes the worker's steps itself:
    // reset, results, finish. The lower number is added first, a missing neighbour is left out,
    // and Finish ends the listing even when both are missing.
    Reset();
    const FormatterEntryData none;
    if (lower)
        AddResult(std::move(lower), &none);
    if (higher)
        AddResult(std::move(higher), &none);
    Finish();
    return true;
}

// --- POI categories and subcategories

bool CPoiCategorySearchModel::Start()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected && scope_ == 2)
        return false;
    CSearchResultModel::Start();
    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    const bool withCategories = scope_ == 1 || scope_ == 2;
    ResultListPtr list;
    if (scope_ == 0) {
        ResultItemPtr reference;
        six::RefCntPtr<CSearchSessionManager> manager = Manager();
        // The country last used in the session comes before the one of the selection, so scope 0
        // can also work with nothing selected.
        if (!manager || !manager->GetLastCountryFederalState(reference))
            reference = selected;
        const ResultItemPtr country = FindResultItemOfType(reference, kResultCountry);
        list = lists->FilteredCategories(CloneOf(country), GetName().c_str(), kSearchListKind, {.scopeCountry = true});
    } else if (scope_ == 1) {
        list = lists->FilteredCategories(ResultItemPtr(), GetName().c_str(), kSearchListKind,
                                         {.withCategories = withCategories});
    } else if (scope_ == 2) {
        // A city is preferred; a plain place is taken only when the selection has no city.
        ResultItemPtr place = FindResultItemOfType(selected, kResultCity);
        if (!place)
            place = FindResultItemOfType(selected, kResultPlace);
        if (!place)
            return false;
        list = lists->FilteredCategories(CloneOf(place), GetName().c_str(), kSearchListKind,
                                         {.scopePlace = true, .withCategories = withCategories});
    }
    StartOnWorker(list);
    return true;
}

bool CPoiSubcategorySearchModel::Start()
{
    const ResultItemPtr category = FindResultItemOfType(SelectedResult(), kResultPoiCategory);
    if (!category)
        return false;
    CSearchResultModel::Start();
    StartOnWorker(
        navmgmt::SearchLists()->Subcategories(CloneOf(category), GetName().c_str(), kSearchListKind, mode_ == 2));
    return true;
}

// --- POIs

CPoiSearchModel::CPoiSearchModel(const std::wstring& name, int32_t mode, uint32_t resultLimit)
    : CAddressSearchModel(name, resultLimit), mode_(mode)
{
    // Reset here and not in Start, because Start runs again for each ring and would otherwise
    // search the innermost one forever.
    if (six::RefCntPtr<CSearchSessionManager> manager = Manager())
        manager->SetNearbySearchRadiusIndex(0);
}

int CPoiSearchModel::GetKind()
{
    switch (mode_) {
    case 0:
        return kSearchKindPoiInCountry;
    case 1:
        return kSearchKindPoiNearby;
    case 2:
        return kSearchKindPoiInCity;
    default:
        return CSearchResultModel::GetKind();
    }
}

bool CPoiSearchModel::Start()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected && mode_ == 2)
        return false;
    // A POI chosen as parent stands for its subcategory.
    ResultItemPtr parent = selected;
    if (parent && parent->GetType() == kResultPoi)
        parent = parent->GetNext();

    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    ResultListPtr list;
    if (mode_ == 1) {
        six::RefCntPtr<CSearchSessionManager> manager = Manager();
        if (!manager)
            return false;
        const uint32_t index = manager->GetNearbySearchRadiusIndex();
        const std::vector<int32_t> radii = manager->GetNearbySearchRadii();
        // Also catches an empty list of radii, and an index left too large after the radii were
        // replaced by a shorter list.
        if (index >= radii.size())
            return false;
        const int32_t outer = radii[index];
        // Each ring begins where the one before ended, so no area is searched twice. With radii
        // 1000, 5000 and 20000, index 0 covers 0 to 1000 and index 1 covers 1000 to 5000.
        const int32_t inner = index == 0 ? 0 : radii[index - 1];
        // Chosen once and kept for the later rings: a centre that moved with the vehicle would
        // make the rings overlap or leave gaps.
        if (IsZero(centre_)) {
            const GeoPoint centre = NearbyCentre(*manager);
            if (IsZero(centre))
                return false;
            centre_ = centre;
        }
        CSearchResultModel::Start();
        // The clamp comes before the cast, since a negative radius such as -1 would become
        // 4294967295 as an unsigned value.
        list = lists->PoisInRing(CloneOf(parent), GetName().c_str(), kSearchListKind, centre_,
                                 static_cast<uint32_t>(inner < 0 ? 0 : inner), outer);
    } else {
        CSearchResultModel::Start();
        if (mode_ == 0)
            list = lists->PoisOfCategory(CloneOf(parent), GetName().c_str(), kSearchListKind);
        else if (mode_ == 2)
            list = lists->PoisUnder(CloneOf(parent), GetName().c_str(), kSearchListKind);
    }
    StartOnWorker(list);
    return true;
}

bool CPoiSearchModel::Resume()
{
    bool finished = false;
    {
        // Finish sets the flag on the worker, so it is read under the lock; the block releases the
        // lock before anything else is called.
        MutexGuard guard(lock_);
        finished = finished_;
    }
    if (mode_ != 1 || !finished)
        return CAddressSearchModel::Resume();
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // A step from ring 0 sets index 1, which the Start below reads back from the manager. If the
    // manager refuses the index, no further ring is started.
    if (!manager || !manager->SetNearbySearchRadiusIndex(manager->GetNearbySearchRadiusIndex() + 1))
        return false;
    Start();
    return true;
}

bool CPoiSearchModel::Cancel()
{
    // Set before the stop, so a Finish arriving from the worker in between sees no further ring
    // and neither posts nor offers one.
    cancelled_ = true;
    CSearchResultModel::Stop(); // NOLINT(bugprone-parent-virtual-call): the cancel ends the search, no pause first
    return CAddressSearchModel::Cancel();
}

void CPoiSearchModel::Finish()
{
    MutexGuard guard(lock_);
    // A stopped model ends nothing: a cancelled search gets neither a message nor an entry.
    if (!active_)
        return;
    const bool more = mode_ == 1 && !cancelled_ && HasLargerRing();
    const bool empty = GetResultCount() == 0;
    // An empty ring with more to come on a map of unit system 1 skips this block and reaches the
    // offer below. Any other empty ring either moves on by itself or, as the last one, shows the
    // message and ends the listing.
    if (empty && !(navmgmt::MapUnitSystem() == 1 && more)) {
        if (more) {
            // Resume tests this flag to tell a finished ring from a paused one; without it the
            // posted command would only continue the old list. The base Finish is left out because
            // the listing is not over yet.
            finished_ = true;
            PostResume();
            return;
        }
        ShowNothingFound();
        CSearchResultModel::Finish();
        return;
    }
    if (more) {
        finished_ = true;
        OfferMoreResults(empty);
        return;
    }
    CSearchResultModel::Finish();
}

// --- streets

bool CStreetSearchModel::Start()
{
    const ResultItemPtr selected = SelectedResult();
    if (!selected)
        return false;
    six::RefCntPtr<CSearchSessionManager> manager = Manager();
    // The context decides the parent: 1 searches a federal state, 0 a city or else a place, and
    // other values go on without a parent. A missing manager counts as 0, so the manager is set
    // wherever context 1 is handled.
    const int32_t context = manager ? manager->GetSearchContext() : 0;
    ResultItemPtr parent;
    if (context == 1) {
        ResultItemPtr reference;
        if (!manager->GetLastCountryFederalState(reference))
            reference = selected;
        parent = FindResultItemOfType(reference, kResultFederalState);
    } else if (context == 0) {
        parent = FindResultItemOfType(selected, kResultCity);
        if (!parent)
            parent = FindResultItemOfType(selected, kResultPlace);
    }
    if ((context == 0 || context == 1) && !parent)
        return false;
    // Stored before the list is handed over, because Finish reads it on the worker to decide
    // whether POIs follow.
    context_ = context;
    CSearchResultModel::Start();

    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    ResultListPtr list;
    bool built = false;
    // The phase moves on before StartOnWorker: a short list may finish at once, and a Finish that
    // still saw phase 0 would end the listing without the POIs. In phases 1, 3 and 4 no list is
    // built and the call still answers true.
    const int32_t phase = phase_;
    if (phase == 0) {
        list = navmgmt::MapHasGeoStreets()
                   ? lists->StreetFirstStreets(CloneOf(parent), GetName().c_str(), kSearchListKind, true)
                   : lists->Streets(CloneOf(parent), GetName().c_str(), kSearchListKind, true);
        phase_ = 1;
        built = true;
    } else if (phase == 2) {
        list = lists->PoisUnder(CloneOf(parent), GetName().c_str(), kSearchListKind);
        phase_ = 3;
        built = true;
    }
    if (built)
        StartOnWorker(list);
    return true;
}

bool CStreetSearchModel::Resume()
{
    // Phase 2 means the streets are done and the POI list is due; in any other phase this is the
    // plain resume after a pause.
    if (phase_ == 2)
        return Start();
    return CAddressSearchModel::Resume();
}

void CStreetSearchModel::Finish()
{
    // In context 0 the phases run 0, 1, 2, 3, 4, with the step from 2 to 3 made by Start after the
    // posted resume. In context 1 they run 0, 1, 4, so the streets alone make up the listing. The
    // base Finish is called only where no list follows, which gives the listing a single end.
    switch (phase_) {
    case 1:
        if (context_ == 1) {
            phase_ = 4;
            CSearchResultModel::Finish();
        } else {
            // Written before the command is posted, since Resume on the other thread would take
            // phase 1 for a paused street list.
            phase_ = 2;
            PostResume();
        }
        return;
    case 2:
        PostResume();
        return;
    case 3:
        phase_ = 4;
        CSearchResultModel::Finish();
        return;
    default:
        CSearchResultModel::Finish();
        return;
    }
}
