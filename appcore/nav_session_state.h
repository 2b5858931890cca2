#pragma once
// The session state: the locked store of what the interface shows of the running navigation
// session (target, route, road, positions, stored targets, device states, junction view
// flags) and a few lists start-up collects. The event hub writes most of it from the
// navigation library's threads; commands, formatters and controls read it on theirs.
//
// Per map: when a map is opened it restores the last target and GPS position from the user
// data document and opens the recent and favourite target storages and the stored routes;
// when the map is closed it stores them back and forgets them.
//
// Lock order: the session lock before the navigation core's and its components' locks, the
// settings store's and the event hub's. The flags that the hub's junction view handler reads
// on the drawer's thread are atomic and take no lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/listener_list.h"
#include "base/services/session_state_interface.h"
#include "base/xml_path.h"
#include "mapdata/object_retrieval.h"
#include "navilib/advice_service.h"
#include "navilib/road_attributes.h"
#include "navilib/target.h"
#include "poi/poi_warner.h"
#include "positioning/gps_position.h"

class IRouteManager;
class IRouteStorage;
class ITargetStorage;

struct RoadInfo {
    RoadAttributes attributes;
    bool overLimit = false; // the speed excess is above the warning threshold
    bool warned = false;    // the warning was played for this excess
};

using GpsPositionPtr = six::IntfPtr<IGPSPosition>;

class CNavSessionState : public INavSessionState, public ListenerTarget {
public:
    // The process-wide session state, under the accessors' own lock; Create also installs
    // the accessor as the settings' INavSessionState. Instance is empty before Create and
    // after Release.
    static void Create();
    static std::shared_ptr<CNavSessionState> Instance();
    static void Release();

    CNavSessionState() = default;
    ~CNavSessionState() override;
    CNavSessionState(const CNavSessionState&) = delete;
    CNavSessionState& operator=(const CNavSessionState&) = delete;

    // Follows MapFunctionality's map opened and map closed events; restores at once when a
    // map is open.
    void Connect();
    void Disconnect();
    void RestoreMapState();
    void SaveMapState();

    void SetFirstStart(bool first);
    bool IsFirstStart();
    // The route as Routing last reported it: its current advice (empty: none).
    void SetRoute(const AdviceIteratorPtr& route);
    AdviceIteratorPtr GetRoute();
    void SetCurrentRoad(const MapObjectDescription& road);
    MapObjectDescription GetCurrentRoad();
    void SetCalculating(bool calculating);
    bool IsCalculating();
    void SetRecalculating(bool recalculating);
    bool IsRecalculating();
    void SetZoomStep(int32_t step);
    int32_t GetZoomStep();
    void SetCentreObject(const MapObjectPtr& object);
    MapObjectPtr GetCentreObject();
    void SetRoadInfo(const RoadInfo& info);
    RoadInfo GetRoadInfo();
    void SetPoiWarnings(const PoiWarningsPtr& warnings);
    PoiWarningsPtr GetPoiWarnings();
    // The two values the device services pass, stored unchanged.
    void SetPowerState(int32_t first, int32_t second);
    void GetPowerState(int32_t& first, int32_t& second);
    void SetBluetoothState(int32_t state);
    int32_t GetBluetoothState();
    void SetScreenLocked(bool locked);
    bool IsScreenLocked();
    // Result items of the types country, federal state and the two POI category levels are
    // no destination and change nothing.
    void SetTargetFromResult(const ResultItemPtr& item);
    // Keeps a copy of the target and puts it first among the recent targets.
    void SetTarget(const TargetPtr& target);
    TargetPtr GetTarget();
    std::shared_ptr<ITargetStorage> GetFavorites();
    std::shared_ptr<ITargetStorage> GetRecentTargets();
    void SetRouteManager(const std::shared_ptr<IRouteManager>& manager);
    // Made by the core on first request.
    std::shared_ptr<IRouteManager> GetRouteManager();
    // A valid fix inside the current map also becomes the last valid position, unless a
    // simulation drives the position.
    void SetPosition(const GpsPositionPtr& position);
    GpsPositionPtr GetPosition();
    GpsPositionPtr GetLastValidPosition();
    // Longitude and latitude in degrees; (0, 0) when none.
    GeoPoint GetLastGpsPosition();
    std::shared_ptr<IRouteStorage> GetRouteStorage();
    // The home target is the favourite of target kind 1; makes the target that favourite.
    void SetHomeTarget(const TargetPtr& target);
    TargetPtr GetHomeTarget();
    // Also forgets the position and the last valid one.
    void SetSimulationActive(bool active);
    bool IsSimulationActive();
    // Clears the flag and tells whether it was set: of the arrival and a Back that end a
    // simulated drive at once, only one stops its replay. The positions stay.
    bool EndSimulation();
    void SetDestinationReached(bool reached);
    bool IsDestinationReached();
    // Rows with "BatteryLife" and "WarnState".
    std::vector<XmlStringMap> GetPowerWarnings();
    void SetPowerWarnings(std::vector<XmlStringMap> warnings);
    void SetJunctionViewShown(bool shown);
    bool IsJunctionViewShown();
    void SetJunctionPictureAvailable(bool available);
    bool IsJunctionPictureAvailable();
    // Dismissing fires the junction view event (hub kind 23).
    void SetJunctionViewDismissed(bool dismissed);
    bool IsJunctionViewDismissed();
    // Rows with "Name" and "Path".
    void SetMapStyleList(const std::vector<XmlStringMap>& styles);
    std::vector<XmlStringMap> GetMapStyleList();

    // Not locked. The junction view and route option flags are atomic: they are written on
    // the interface thread and read by the hub's handlers on other threads.
    void SetJunctionViewActive(bool active) { junctionViewActive_ = active; }
    bool IsJunctionViewActive() const { return junctionViewActive_; }
    // The voice list and languages are written by the voice scan at start-up and read on
    // the interface thread afterwards; the list is handed out itself.
    void SetVoiceList(const std::vector<XmlStringMap>& voices) { voices_ = voices; }
    std::vector<XmlStringMap>& GetVoiceList() { return voices_; }
    void AddVoiceLanguage(const std::wstring& language) { voiceLanguages_.insert(language); }
    std::vector<std::wstring> GetVoiceLanguages() const { return {voiceLanguages_.begin(), voiceLanguages_.end()}; }
    void SetJunctionViewReady(bool ready) { junctionViewReady_ = ready; }
    bool IsJunctionViewReady() const { return junctionViewReady_; }
    void SetRouteOptionsChanged(bool changed) { routeOptionsChanged_ = changed; }
    bool AreRouteOptionsChanged() const { return routeOptionsChanged_; }

    // The route manager's number of points.
    int32_t GetRoutePointCount();
    // Moves the target (a copy) to the front of the recent targets, keeping at most
    // "/Settings/RecentTargets/MaxNumber" of them, and saves them.
    void AddToRecentTargets(const TargetPtr& target);

    // INavSessionState
    std::vector<std::map<std::wstring, std::wstring>> GetBatteryTable() override { return GetPowerWarnings(); }

private:
    void OnMapOpened(const std::wstring* folder);
    bool IsInMapLocked(const GeoPoint& point);

    CountedMutex lock_;
    // Guarded by lock_.
    AdviceIteratorPtr route_;
    MapObjectDescription currentRoad_;
    bool recalculating_ = false;
    bool calculating_ = false;
    int32_t zoomStep_ = 0;
    MapObjectPtr centreObject_;
    TargetPtr target_;
    RoadInfo roadInfo_;
    PoiWarningsPtr poiWarnings_;
    int32_t powerState_[2] = {0, 0};
    int32_t bluetoothState_ = 0;
    bool screenLocked_ = false;
    std::shared_ptr<ITargetStorage> recentTargets_;
    std::shared_ptr<ITargetStorage> favorites_;
    std::shared_ptr<IRouteManager> routeManager_;
    GpsPositionPtr position_;
    GpsPositionPtr lastValidPosition_;
    GeoPoint lastGpsPosition_;
    std::shared_ptr<IRouteStorage> routeStorage_;
    bool firstStart_ = false;
    bool simulationActive_ = false;
    bool destinationReached_ = false;
    bool junctionViewShown_ = false;
    bool junctionPictureAvailable_ = false;
    bool junctionViewDismissed_ = false;
    std::vector<XmlStringMap> mapStyles_;
    std::vector<XmlStringMap> powerWarnings_;

    // Not locked (see above).
    std::atomic<bool> junctionViewActive_{true};
    std::vector<XmlStringMap> voices_;
    std::set<std::wstring> voiceLanguages_;
    std::atomic<bool> junctionViewReady_{false};
    std::atomic<bool> routeOptionsChanged_{false};
};
