/*
 * Keeps the state of the search session in one process-wide object: the searches by group, the
 * current one, the selection, the last country, the nearby settings and the route storage. Lower
 * layers reach it through small services that fetch the instance at each call, and the address
 * search's notifications are passed on to the current search. The fields are guarded by lock_,
 * except the result filter, which has its own lock. As results are delivered under lock_, adding a
 * search or cancelling the current one leaves the lock for the call, and the entries are compared
 * again afterwards.
 */
#include "navmgmt/search/search_session_manager.h"

#include <utility>

#include "addresssearch/address_search.h"
#include "appcore/app_core_services.h"
#include "appcore/history_services.h"
#include "appcore/poi_info_texts.h"
#include "base/counted_mutex.h"
#include "base/locked_access.h"
#include "base/service_slot.h"
#include "base/system.h"
#include "extcomp/gui/core/gui_command.h"
#include "navilib/route_storage.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/result_choice_command.h"
#include "navmgmt/search/search_model_access.h"
#include "poi/address_search_models.h"

namespace {

constexpr wchar_t kLastCountryKey[] = L"/Settings/LastCountryFederalState";
constexpr wchar_t kRadiusKey[] = L"/Settings/NearbySearch/Radius";
// Read instead of the key above when the map's unit system is 1, so the two radius lists are kept
// apart.
constexpr wchar_t kRadiusUsKey[] = L"/Settings/NearbySearchUS/Radius";
// Payload defaults of a missing state or country number: they never count as the same place.
constexpr int32_t kNoStateNumber = 55;
constexpr int32_t kNoCountryNumber = 83;

std::mutex g_instanceLock; // guards g_instance and g_released: the worker reaches them through the filter
six::RefCntPtr<CSearchSessionManager> g_instance;
// Once set, Instance() returns an empty pointer instead of building a new object, so a late call
// during shutdown cannot bring the manager back.
bool g_released = false;

// The services the lower layers reach; each asks for the process-wide manager at every call.
class SettingsService : public ISearchSessionManager {
public:
    // Does nothing after the release, because Instance() is empty then; the other services here
    // follow the same pattern.
    void LoadNearbySearchSettings() override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->LoadNearbySearchSettings();
    }
};

class ListenerReleaseService : public ISearchListenerRelease {
public:
    // The manager's answer whether a search held the command is dropped here.
    void ReleaseListener(CGUICommand* command) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->ReleaseListener(command);
    }
};

class FilterService : public ISearchResultFilter {
public:
    bool IsFiltered(const ResultItemPtr& item) override
    {
        six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        // Without a manager nothing is filtered out.
        return manager && manager->IsFiltered(item);
    }
};

class SelectionService : public ISearchSelection {
public:
    ResultItemPtr GetSelectedResult() override
    {
        six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        return manager ? manager->GetSelectedResult() : ResultItemPtr();
    }
};

// The dialog history's entries and session commands (appcore) reach the search session
// through this: without it the demo route of the wait-for-GPS box found no selected result
// and drove nowhere.
class HistorySearchService : public IHistorySearchSession {
public:
    void SetSelectedIndex(int32_t index) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SetSelectedIndex(index);
    }
    void SetSelectedResult(const ResultItemPtr& result) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SetSelectedResult(result);
    }
    ResultItemPtr GetSelectedResult() override
    {
        six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        return manager ? manager->GetSelectedResult() : ResultItemPtr();
    }
    // The scope of a destination input is the manager's search context: 1 for the inputs of
    // the parameters 111, 115, 232 and 382, which the history sets.
    int32_t GetTargetScopeMode() override
    {
        six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        // Scope 0 is reported when there is no manager.
        return manager ? manager->GetSearchContext() : 0;
    }
    void SetTargetScopeMode(int32_t mode) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SetSearchContext(mode);
    }
    void DropPendingSearch() override
    {
        // Passing null empties the slot, which deletes the model waiting there.
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SetPendingSearch(nullptr);
    }
    // The manager keeps no prepared list: the nearby and tour lists search when they fill.
    void PrepareNearbySearch(int32_t, const std::wstring&) override {}
    // The target's position, the centre that searches around the target start from.
    void SetReferencePoint(const GeoPoint& point) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SetNearbySearchCentre(point);
    }
};

// The main object's map change: the stored routes of the new map, its last country and the
// nearby radii. Its "nearby search" is the route storage the route lists show.
class MapChangeService : public IAppCoreSearchSessions {
public:
    // The kind and text arrive as the storage kind and path of SelectRouteStorage; no search is
    // started.
    void PrepareNearbySearch(int32_t kind, const std::wstring& text) override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->SelectRouteStorage(kind, text);
    }
    void RestoreLastCountry() override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->LoadLastCountryFederalState();
    }
    void LoadNearbySearchSettings() override
    {
        if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
            manager->LoadNearbySearchSettings();
    }
};

// Runs in the thread whose object became the instance, after g_instanceLock has been left. The
// services hold no manager pointer, so they do not keep it alive past ReleaseInstance.
void InstallServices()
{
    ServiceSlot<ISearchSessionManager>::InstallObject(std::make_shared<SettingsService>());
    ServiceSlot<IHistorySearchSession>::InstallObject(std::make_shared<HistorySearchService>());
    ServiceSlot<ISearchListenerRelease>::InstallObject(std::make_shared<ListenerReleaseService>());
    ServiceSlot<ISearchResultFilter>::InstallObject(std::make_shared<FilterService>());
    ServiceSlot<ISearchSelection>::InstallObject(std::make_shared<SelectionService>());
    ServiceSlot<IAppCoreSearchSessions>::InstallObject(std::make_shared<MapChangeService>());
    navmgmt::InstallResultChoiceServices();
}

int32_t PayloadNumber(const ResultItemPtr& item, int32_t key, int32_t fallback)
{
    // Starts from the fallback, so a null item or one without a payload yields it.
    int32_t value = fallback;
    if (item) {
        if (six::IntfPtr<IResultValues> payload = item->GetPayload())
            payload->GetNumber(key, value);
    }
    return value;
}

six::IntfPtr<IComponentContext> CoreContext()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    // Without a core the context is empty, and NewTarget passes it on like that.
    return core ? core->GetContext() : six::IntfPtr<IComponentContext>();
}

TargetPtr NewTarget()
{
    return ::CreateTarget(CoreContext());
}

} // namespace

// Two threads may both get past the first check and build an object. The second check lets only
// one of them be stored; the other thread returns the stored one and drops its own on leaving.
six::RefCntPtr<CSearchSessionManager> CSearchSessionManager::Instance()
{
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        // After the release g_instance is empty, so this returns an empty pointer and callers have
        // to test it.
        if (g_instance || g_released)
            return g_instance;
    }
    // Made outside the lock: the constructor reads the settings and the map.
    six::RefCntPtr<CSearchSessionManager> made(new CSearchSessionManager);
    bool first = false;
    six::RefCntPtr<CSearchSessionManager> result;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        if (!g_instance && !g_released) {
            g_instance = made;
            first = true;
        }
        result = g_instance;
    }
    // Done outside the lock: std::mutex is not recursive, so an installation step that asked for
    // Instance() under it would block itself.
    if (first)
        InstallServices();
    return result;
}

void CSearchSessionManager::ReleaseInstance()
{
    six::RefCntPtr<CSearchSessionManager> last;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        // Set under the same lock that empties the pointer, so no other thread can see an empty
        // instance without the flag and build a new one.
        g_released = true;
        last = std::move(g_instance);
        g_instance = {};
    }
    // The destructor runs here when this was the last reference, outside the lock.
}

// Clears the flag only after the old instance is gone; the next Instance() call then builds a
// fresh manager and installs the services again.
void CSearchSessionManager::RestartForTesting()
{
    ReleaseInstance();
    std::lock_guard<std::mutex> guard(g_instanceLock);
    g_released = false;
}

// Keeps the result table for its whole life, as OnMapChanged clears it. Notifications are not
// connected here; that takes a call of ConnectListeners.
CSearchSessionManager::CSearchSessionManager() : table_(GeoResultProxy::Instance())
{
    LoadNearbySearchSettings();
}

CSearchSessionManager::~CSearchSessionManager()
{
    // No notification runs from here on, so nothing else reaches the searches: no lock is
    // needed, and none is held while a search's Cancel waits for the worker.
    DisconnectAll();
    for (auto& [group, search] : searches_) {
        // Only a search still running is cancelled, but the listeners are taken off every one,
        // since a search may live on through a reference held elsewhere.
        if (search->IsActive())
            search->Cancel();
        search->RemoveAllListeners();
    }
    searches_.clear();
    current_ = {};
}

// Makes the search the current one and starts it, in this order: cancel the previous search,
// register the new one, start it, remove the previous one. A null search changes nothing and still
// returns true.
bool CSearchSessionManager::AddSearch(SearchPtr search)
{
    if (!search)
        return true;
    MutexGuard guard(lock_);
    SearchPtr previous = current_;
    uint32_t previousGroup = 0;
    if (previous) {
        // Left for Cancel because the worker may be waiting for this lock in OnSearchResult while
        // Cancel waits for the worker.
        guard.Unlock();
        previous->Cancel();
        guard.Lock();
        previousGroup = static_cast<uint32_t>(previous->GetGroup());
    }
    const uint32_t group = static_cast<uint32_t>(search->GetGroup());
    // emplace never overwrites. Adding the search that is already current therefore leaves its
    // entry as it is, and the pointer comparison further down keeps it from being erased.
    searches_.emplace(group, search);
    // Set before Start, so that the first result already finds its search.
    current_ = search;
    // The old index is a handle from the list now being replaced.
    selectedIndex_ = 0;

    guard.Unlock();
    // Started without the lock, since results are delivered through OnSearchResult, which takes
    // it.
    search->Start();
    guard.Lock();

    // previousGroup is still 0 when there was no previous search, so there is nothing to remove
    // then.
    if (previousGroup != 0 && previous.Get() != search.Get()) {
        // The map may have changed while the lock was left: only the previous search's own
        // entry goes.
        const auto found = searches_.find(previousGroup);
        if (found != searches_.end() && found->second.Get() == previous.Get()) {
            previous->RemoveAllListeners();
            searches_.erase(found);
        }
    }
    return true;
}

// The handle is reduced to its group, so a handle of any entry of a list finds the search. False
// means only that no search of that group was registered.
bool CSearchSessionManager::RemoveSearch(uint32_t handle)
{
    DebugTrace("Trying to remove Search\n");
    MutexGuard guard(lock_);
    const uint32_t group = GeoResultProxy::GroupOfHandle(handle);
    auto found = searches_.find(group);
    if (found == searches_.end())
        return false;
    // This counted reference keeps the search alive while the lock is left and after its entry is
    // erased.
    const SearchPtr search = found->second;
    const bool isCurrent = current_.Get() == search.Get();
    if (isCurrent) {
        guard.Unlock();
        search->Cancel();
        guard.Lock();
        // Another call may have replaced or erased it meanwhile.
        found = searches_.find(group);
        // The search is already gone or its group has been taken by another one: the request
        // counts as fulfilled and the newer entry is left alone.
        if (found == searches_.end() || found->second.Get() != search.Get())
            return true;
    } else {
        search->Cancel();
    }
    search->RemoveAllListeners();
    // Compared again rather than relying on isCurrent, because a different search may have become
    // the current one while the lock was left.
    if (current_.Get() == search.Get())
        current_ = {};
    searches_.erase(found);
    DebugTrace("Removed Search. Number of active searches: %i\n", static_cast<int>(searches_.size()));
    return true;
}

// Detaches a command from each search that holds it and drops the searches left without a
// listener. Returns true if at least one search held it.
bool CSearchSessionManager::ReleaseListener(CGUICommand* listener)
{
    if (!listener)
        return false;
    ISearchResultCommand* command = dynamic_cast<ISearchResultCommand*>(listener);
    // A command that does not implement the search interface cannot be registered as a listener,
    // so no lock is taken.
    if (!command)
        return false;
    MutexGuard guard(lock_);
    // Collected first: the lock is left around each Cancel, and the map may change meanwhile.
    std::vector<std::pair<uint32_t, SearchPtr>> holding;
    for (const auto& [group, search] : searches_)
        if (search->HasListener(command))
            holding.emplace_back(group, search);
    bool result = false;
    for (const auto& [group, search] : holding) {
        if (search->IsActive()) {
            // A search's Cancel may wait for the worker, which may wait for this lock.
            guard.Unlock();
            search->Cancel();
            guard.Lock();
        }
        search->RemoveListener(command);
        result = true;
        // Asked with null, not with this command: on true the search stays registered, otherwise
        // its entry goes, and current_ too if it points to it.
        if (search->HasListener(nullptr))
            continue;
        if (current_.Get() == search.Get())
            current_ = {};
        const auto found = searches_.find(group);
        // The group may belong to a newer search by now; only the entry still pointing to this one
        // is erased.
        if (found != searches_.end() && found->second.Get() == search.Get())
            searches_.erase(found);
    }
    guard.Unlock();
    return result;
}

six::RefCntPtr<CSearchResultModel> CSearchSessionManager::GetCurrentSearch()
{
    // The caller gets its own reference, so the search stays valid even if it is removed right
    // afterwards.
    return LockedGet(lock_, current_);
}

bool CSearchSessionManager::HasCurrentSearch()
{
    MutexGuard guard(lock_);
    return static_cast<bool>(current_);
}

size_t CSearchSessionManager::GetActiveSearchCount()
{
    MutexGuard guard(lock_);
    return searches_.size();
}

// Only holds the model: it is not started and does not enter searches_, so AddSearch and the map
// change leave it alone.
void CSearchSessionManager::SetPendingSearch(std::unique_ptr<CSearchResultModel> search)
{
    std::unique_ptr<CSearchResultModel> old;
    {
        MutexGuard guard(lock_);
        old = std::exchange(pendingSearch_, std::move(search));
    }
    // Deleted outside the lock: a model's destructor releases its group in the handle table.
}

bool CSearchSessionManager::HasPendingSearch()
{
    MutexGuard guard(lock_);
    return pendingSearch_ != nullptr;
}

void CSearchSessionManager::SetResultFilter(std::shared_ptr<ISearchResultFilter> filter)
{
    // A lock of its own, so that asking for the filter never waits for lock_.
    std::lock_guard<std::mutex> guard(filterLock_);
    filter_ = std::move(filter);
}

std::shared_ptr<ISearchResultFilter> CSearchSessionManager::GetResultFilter()
{
    std::lock_guard<std::mutex> guard(filterLock_);
    return filter_;
}

bool CSearchSessionManager::IsFiltered(const ResultItemPtr& item)
{
    // The copy keeps the filter alive during the call, even if SetResultFilter replaces it
    // meanwhile, and the filter runs without filterLock_ held. With no filter set, the answer is
    // false.
    const std::shared_ptr<ISearchResultFilter> filter = GetResultFilter();
    return filter && filter->IsFiltered(item);
}

ResultItemPtr CSearchSessionManager::GetSelectedResult()
{
    return LockedGet(lock_, selectedResult_);
}

void CSearchSessionManager::SetSelectedResult(const ResultItemPtr& chain)
{
    // Declared before the guard, so it is destroyed after it: the old chain is released once the
    // lock has been left.
    ResultItemPtr old;
    MutexGuard guard(lock_);
    old = std::exchange(selectedResult_, chain);
}

void CSearchSessionManager::SetSearchContext(int32_t context)
{
    LockedSet(lock_, searchContext_, context);
}

GeoPoint CSearchSessionManager::GetNearbySearchCentre()
{
    return LockedGet(lock_, nearbyCentre_);
}

void CSearchSessionManager::SetNearbySearchCentre(const GeoPoint& centre)
{
    LockedSet(lock_, nearbyCentre_, centre);
}

std::vector<int32_t> CSearchSessionManager::GetNearbySearchRadii()
{
    // Returns a copy, which a later reload of the settings does not change under the caller.
    return LockedGet(lock_, radii_);
}

uint32_t CSearchSessionManager::GetNearbySearchRadiusIndex()
{
    return LockedGet(lock_, radiusIndex_);
}

bool CSearchSessionManager::SetNearbySearchRadiusIndex(uint32_t index)
{
    MutexGuard guard(lock_);
    // With five radii the indices 0 to 4 are accepted. While the list is empty every index is
    // refused and the old one stays.
    if (index >= radii_.size())
        return false;
    radiusIndex_ = index;
    return true;
}

void CSearchSessionManager::LoadNearbySearchSettings()
{
    // Read outside the lock (the settings store has its own), then swapped in whole: a reader
    // never sees the list half filled. The index stays as it was.
    std::vector<int32_t> radii;
    if (six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->GetIntList(kSettingsApplication, GetMapUnitSystem() == 1 ? kRadiusUsKey : kRadiusKey, radii);
    MutexGuard guard(lock_);
    // Without settings the local list is empty and so clears the radii. The old values end up in
    // the local vector, which is freed after the lock is left.
    radii_.swap(radii);
}

// Kind 0 takes the session's storage. Kinds 1 and 2 open the one at the path or, with an empty
// path, take the tour storage. The lookup is done before the lock is taken.
void CSearchSessionManager::SelectRouteStorage(int32_t kind, const std::wstring& path)
{
    std::shared_ptr<IRouteStorage> storage;
    if (kind == 0) {
        if (const std::shared_ptr<CNavSessionState> session = navmgmt::Session())
            storage = session->GetRouteStorage();
    } else if (kind == 1 || kind == 2) {
        if (!path.empty()) {
            if (six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core())
                storage = core->CreateRouteStorage(path.c_str());
        } else if (CPoiInfoTexts* texts = CPoiInfoTexts::Instance()) {
            storage = texts->GetTourStorage();
        }
    }
    MutexGuard guard(lock_);
    routeStorageKind_ = kind;
    // For kinds 0 to 2 the storage is replaced even if the lookup found none, so the old map's
    // routes do not linger. Any other kind is only recorded and the storage stays.
    if (kind >= 0 && kind <= 2)
        routeStorage_ = std::move(storage);
}

std::shared_ptr<IRouteStorage> CSearchSessionManager::GetRouteStorage()
{
    return LockedGet(lock_, routeStorage_);
}

int32_t CSearchSessionManager::GetRouteStorageKind()
{
    return LockedGet(lock_, routeStorageKind_);
}

// Restores the remembered country from its saved text. True means the text gave a usable target;
// otherwise a new, unfilled one takes its place, so the value from before the call never remains.
bool CSearchSessionManager::LoadLastCountryFederalState()
{
    std::wstring text;
    if (six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->GetString(kSettingsUserData, kLastCountryKey, text);
    TargetPtr target;
    bool loaded = false;
    if (!text.empty()) {
        TargetPtr parsed = NewTarget();
        // The text must parse, give a valid target and contain a country in its chain; a failure
        // at any of these counts as nothing saved.
        if (parsed && parsed->FromText(text) && parsed->IsValid() &&
            FindResultItemOfType(parsed->GetResultChain(true), kResultCountry)) {
            target = parsed->Clone();
            loaded = static_cast<bool>(target);
        }
    }
    if (!loaded)
        target = NewTarget();
    MutexGuard guard(lock_);
    lastCountry_ = std::move(target);
    return loaded;
}

// Remembers the chain's federal state, or its country if it has none, writes it to the settings
// and makes it the target unless the current target already lies there. False means no country in
// the chain or no target could be made.
bool CSearchSessionManager::StoreLastCountryFederalState(const ResultItemPtr& chain)
{
    // On a map without federal states nothing is stored, not even a country, and this counts as
    // success.
    if (!MapHasFederalStates())
        return true;
    const ResultItemPtr country = FindResultItemOfType(chain, kResultCountry);
    if (!country)
        return false;
    ResultItemPtr chosen = FindResultItemOfType(chain, kResultFederalState);
    if (!chosen)
        chosen = country;
    // Decides further down which element of the current target is compared: state with state, or
    // country with country.
    const int32_t type = chosen->GetType();

    TargetPtr stored;
    {
        MutexGuard guard(lock_);
        if (!lastCountry_)
            lastCountry_ = NewTarget();
        if (!lastCountry_)
            return false;
        lastCountry_->SetResultChain(chosen);
        // The clone is what gets written and set as the target, so the settings and the session
        // are called without lock_ held.
        stored = lastCountry_->Clone();
    }
    if (!stored)
        return false;
    if (six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->SetString(kSettingsUserData, kLastCountryKey, stored->ToText());

    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return true;
    const TargetPtr current = session->GetTarget();
    const ResultItemPtr currentElement =
        current ? FindResultItemOfType(current->GetResultChain(false), type) : ResultItemPtr();
    // Stays true when there is no target or it has no element of this type, so the stored place
    // then becomes the target.
    bool differ = true;
    if (currentElement) {
        if (type == kResultFederalState) {
            const int32_t a = PayloadNumber(chosen, kValueStateNumber, kNoStateNumber);
            const int32_t b = PayloadNumber(currentElement, kValueStateNumber, kNoStateNumber);
            // State 7 against 7 is the same place, 7 against 9 is not. 55 against 55 also counts
            // as different, because the number may be missing on both sides.
            differ = a != b || a == kNoStateNumber || b == kNoStateNumber;
        } else if (type == kResultCountry) {
            const int32_t a = PayloadNumber(chosen, kValueCountryNumber, kNoCountryNumber);
            const int32_t b = PayloadNumber(currentElement, kValueCountryNumber, kNoCountryNumber);
            differ = a != b || a == kNoCountryNumber || b == kNoCountryNumber;
        }
    }
    // If the target is an address in the very state just chosen, it is kept; setting the bare
    // state would lose the street and house number.
    if (differ)
        session->SetTarget(stored);
    return true;
}

// Gives out the chain of a clone, so the caller does not work on the target kept here. On the
// early false returns the argument is left untouched.
bool CSearchSessionManager::GetLastCountryFederalState(ResultItemPtr& chain)
{
    TargetPtr copy;
    {
        MutexGuard guard(lock_);
        if (!lastCountry_ || !lastCountry_->GetResultChain(false))
            return false;
        copy = lastCountry_->Clone();
    }
    if (!copy)
        return false;
    chain = copy->GetResultChain(false);
    return static_cast<bool>(chain);
}

// Does nothing without a core, so it has to be called once the core exists.
void CSearchSessionManager::ConnectListeners()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    if (!core)
        return;
    // Makes a repeated call harmless: without it each notification would be connected a second
    // time and each result delivered twice.
    DisconnectListeners();
    if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl())
        ConnectListener(maps->MapChangedList(), this, &CSearchSessionManager::OnMapChanged);
    if (six::RefCntPtr<AddressSearchImpl> search = core->GetAddressSearch(true)) {
        ConnectListener(search->ResultFound(), this, &CSearchSessionManager::OnSearchResult);
        ConnectListener(search->SearchStarted(), this, &CSearchSessionManager::OnSearchRestarted);
        ConnectListener(search->SearchFinished(), this, &CSearchSessionManager::OnSearchFinished);
    }
}

// Each source is handled by itself, so a missing map part does not keep the address search from
// being disconnected.
void CSearchSessionManager::DisconnectListeners()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    if (!core)
        return;
    if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl())
        DisconnectListener(maps->MapChangedList(), this);
    if (six::RefCntPtr<AddressSearchImpl> search = core->GetAddressSearch(false)) {
        DisconnectListener(search->ResultFound(), this);
        DisconnectListener(search->SearchStarted(), this);
        DisconnectListener(search->SearchFinished(), this);
    }
}

void CSearchSessionManager::OnSearchResult(const AddressResultEvent& event)
{
    // The event's holder stays the address search's; the search keeps a clone.
    ResultItemPtr item(event.item ? event.item->Clone() : nullptr);
    MutexGuard guard(lock_);
    // A result that arrives after the current search was removed is dropped here, and its clone
    // with it.
    if (current_)
        current_->AddResult(std::move(item), event.highlight);
}

void CSearchSessionManager::OnSearchRestarted()
{
    MutexGuard guard(lock_);
    // The same search object stays current, so the results of the restarted run go into it.
    if (current_)
        current_->Reset();
}

void CSearchSessionManager::OnSearchFinished()
{
    MutexGuard guard(lock_);
    // current_ stays set, so the finished search can still be fetched through GetCurrentSearch.
    if (current_)
        current_->Finish();
}

void CSearchSessionManager::OnMapChanged()
{
    // Under the lock: the worker delivers into the current search under it and the interface
    // reads the selection. The searches go without Cancel (the old map's search has ended),
    // and before the table is cleared, so their groups are released while still their own.
    ResultItemPtr selected;
    MutexGuard guard(lock_);
    // Moved into a local declared before the guard, so the old chain is released only after the
    // lock has been left.
    selected = std::exchange(selectedResult_, ResultItemPtr());
    selectedIndex_ = 0;
    // Has to go together with the map's entries: current_ holds a reference of its own and would
    // keep its search alive past the clearing of the table.
    current_ = {};
    searches_.clear();
    if (table_)
        table_->Clear();
}

int32_t CSearchSessionManager::GetMapUnitSystem()
{
    return navmgmt::MapUnitSystem();
}

bool CSearchSessionManager::MapHasFederalStates()
{
    // The address search the search models drive: the dialogs and the store read one flag.
    return navmgmt::MapHasGeoStreets();
}
