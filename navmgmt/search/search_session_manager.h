#pragma once
// CSearchSessionManager: the process-wide object that ties the destination dialogs' searches
// to the interface. It keeps the searches alive by their handle group, which one is current,
// and the search state several dialogs share (selected result and index, search context and
// mode, the nearby search's mode, centre and radii, the route storage a route list shows, the
// last chosen country or federal state). It forwards the address search worker's results to
// the current search and drops every search when the map changes.
//
// Threads: the interface thread calls everything but the notifications; the address search
// worker delivers results, restarts and ends under the manager's lock, which it holds while
// the current search takes its own lock and posts its listeners; the map-changed notification
// comes on the thread that switches the map. Lock order: the manager's lock, then a search's,
// then the command queue's. The lock is left around every Cancel and Start of a search, since
// a search's Cancel may wait for the worker, which may be waiting for this lock.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/search_session_interface.h"
#include "navilib/target.h"
#include "poi/geo_result_proxy.h"
#include "poi/search_model_services.h"
#include "poi/search_result_model.h"

class CGUICommand;
class IRouteStorage;
struct AddressResultEvent;

class CSearchSessionManager : public ListenerTarget {
public:
    // Made on the first call unless released; the first one also installs the manager as the
    // settings store's search session manager, the event hub's listener release, the search
    // models' result filter, selection and wait animation, and the result lists' choice
    // command. Empty after ReleaseInstance.
    static six::RefCntPtr<CSearchSessionManager> Instance();
    // Drops the process-wide reference for good; the last holder destroys the manager.
    static void ReleaseInstance();
    // Tests only: a released manager may be made again.
    static void RestartForTesting();

    CSearchSessionManager();
    virtual ~CSearchSessionManager();
    CSearchSessionManager(const CSearchSessionManager&) = delete;
    CSearchSessionManager& operator=(const CSearchSessionManager&) = delete;

    // Makes the search current and starts it; the previous current search is cancelled, and
    // loses its listeners and its entry once the new one has started. Always true.
    bool AddSearch(six::RefCntPtr<CSearchResultModel> search);
    // The search owning the handle's group; false when no active search has that group.
    bool RemoveSearch(uint32_t handle);
    // Detaches the listener (a filler) from every search; a search left without listeners
    // goes. False for null or when no search had it.
    virtual bool ReleaseListener(CGUICommand* listener);
    six::RefCntPtr<CSearchResultModel> GetCurrentSearch();
    bool HasCurrentSearch();
    size_t GetActiveSearchCount();

    // A search object held aside until the next one replaces it (null drops it).
    void SetPendingSearch(std::unique_ptr<CSearchResultModel> search);
    bool HasPendingSearch();

    // Consulted by every search's AddResult, on the worker thread: true drops the item. None
    // by default.
    void SetResultFilter(std::shared_ptr<ISearchResultFilter> filter);
    std::shared_ptr<ISearchResultFilter> GetResultFilter();
    bool IsFiltered(const ResultItemPtr& item);

    // Selection state, shared between the dialogs.
    ResultItemPtr GetSelectedResult();
    void SetSelectedResult(const ResultItemPtr& chain);
    int32_t GetSelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int32_t index) { selectedIndex_ = index; }
    // 1 while a search dialog serves the parameters 111, 115, 232 and 382, else 0.
    int32_t GetSearchContext() const { return searchContext_; }
    void SetSearchContext(int32_t context);
    // 0 recent destinations, 1 favourites.
    int32_t GetSearchMode() const { return searchMode_; }
    void SetSearchMode(int32_t mode) { searchMode_ = mode; }

    // Nearby search: 0 around the vehicle, 1 around the stored centre ((0, 0): none).
    int32_t GetNearbySearchMode() const { return nearbyMode_; }
    void SetNearbySearchMode(int32_t mode) { nearbyMode_ = mode; }
    GeoPoint GetNearbySearchCentre();
    void SetNearbySearchCentre(const GeoPoint& centre);
    // A copy: the list is replaced on every map selection and settings reload while the
    // worker's models read it.
    std::vector<int32_t> GetNearbySearchRadii();
    uint32_t GetNearbySearchRadiusIndex();
    // False and the old index kept when the index is not below the number of radii.
    bool SetNearbySearchRadiusIndex(uint32_t index);
    // The radii (metres) of the current map's unit system from ApplicationSettings.xml.
    void LoadNearbySearchSettings();

    // Kind 0: the session's route storage; 1 and 2: the one at the path, or the ExtPoi route
    // storage without one; any other kind keeps the storage.
    void SelectRouteStorage(int32_t kind, const std::wstring& path);
    std::shared_ptr<IRouteStorage> GetRouteStorage();
    int32_t GetRouteStorageKind();

    bool LoadLastCountryFederalState();
    bool StoreLastCountryFederalState(const ResultItemPtr& chain);
    bool GetLastCountryFederalState(ResultItemPtr& chain);

    // Wires the manager to the map's changes and the address search's three lists (once,
    // however often called).
    void ConnectListeners();
    void DisconnectListeners();

    // Notifications.
    void OnSearchResult(const AddressResultEvent& event);
    void OnSearchRestarted();
    void OnSearchFinished();
    void OnMapChanged();

protected:
    // 1: the current map uses the US settings (miles).
    virtual int32_t GetMapUnitSystem();
    // Flag 2 of the current map's address format: its addresses carry a federal state level.
    virtual bool MapHasFederalStates();

private:
    using SearchPtr = six::RefCntPtr<CSearchResultModel>;

    CountedMutex lock_;
    // Guarded by lock_.
    TargetPtr lastCountry_;
    SearchPtr current_;
    std::map<uint32_t, SearchPtr> searches_; // by handle group, visited in ascending order
    six::RefCntPtr<GeoResultProxy> table_;
    int32_t routeStorageKind_ = 0;
    ResultItemPtr selectedResult_;
    GeoPoint nearbyCentre_{0.0f, 0.0f};
    std::vector<int32_t> radii_;
    uint32_t radiusIndex_ = 0;
    std::shared_ptr<IRouteStorage> routeStorage_;
    std::unique_ptr<CSearchResultModel> pendingSearch_;

    // Written by the map change and the interface, read by the models on the worker.
    std::atomic<int32_t> selectedIndex_{0};
    std::atomic<int32_t> searchContext_{0};
    std::atomic<int32_t> searchMode_{1};
    std::atomic<int32_t> nearbyMode_{0};

    // A lock of its own: the filter is asked under a search's lock, which the worker may take
    // after the manager's.
    std::mutex filterLock_;
    std::shared_ptr<ISearchResultFilter> filter_; // guarded by filterLock_
};
