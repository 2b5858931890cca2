#pragma once
// The onboard navigation server: the one object through which the navigation library reaches
// route calculation, positioning, the street index and traffic information. It builds its
// components once and opens and closes only their map data with the chosen map database.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/datasets.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "base/worker_thread.h"
#include "navilib/advice_service.h"
#include "navilib/job_holder.h"
#include "navilib/navigation_server_config.h"
#include "navilib/route_tracker.h"
#include "navilib/server_parts.h"
#include "navilib/traffic_route_observer.h"
#include "positioning/positioning_system.h"
#include "routing/route_planner.h"
#include "routing/route_result.h"

namespace MapDrawer {
class IMapDrawer;
}
class IRetrievalEngine;
struct PositionInfo;

namespace Onboard {

using MapDrawer::IMapDrawer;

constexpr int32_t kServerComponent = 102;
enum ServerError : int32_t {
    kServerNoRetrievalEngine = 3,
    kServerNoDatabase = 4,
    kServerCloseFailed = 6,
    kServerNoAdvisor = 7,
    kServerNoRequestThread = 8,
    kServerNoTmcJob = 9,
};

// Progress of the background calculations; the planner polls IsCancelled on the request
// thread while the positioning thread may set the flag.
class CalculationProgress : public RouteProgressListener {
public:
    bool IsCancelled() override;
    void OnProgress(int32_t percent) override { SetProgress(percent); }
    virtual void SetProgress(int32_t percent);
    virtual void SetCancel(bool cancel);
    virtual int32_t GetProgress();

private:
    CountedMutex lock_;
    bool cancel_ = false;
    int32_t percent_ = 0;
};

// The seven lists subscribers connect to. Events: advice (advice reference), position
// (const PositionInfo*), recalculation started (uint32_t 0), recalculation finished (none),
// route calculated (WordAndFlag<const RouteResult*>), traffic on and off route (uint32_t id).
class IOnboardServer : public IVersionInfo {
public:
    static constexpr wchar_t kVersion[] = L"6.2.10";

    virtual bool Open(const wchar_t* mapPath) = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual int32_t Reserved() { return 0; }
    virtual void GetStreetIndex(six::RefCntPtr<IServerStreetIndex>& out) = 0;
    virtual void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) = 0;
    // Made ready for calculations first when a map is open.
    virtual void GetRoutePlanner(RoutePlannerPtr& out) = 0;
    virtual void GetPositioningSystem(PositioningSystemPtr& out) = 0;
    virtual void GetTmcEngine(six::RefCntPtr<ITmcEngine>& out) = 0;
    virtual void GetDatabaseList(std::shared_ptr<DatabaseList>& out, bool refresh) = 0;
    virtual int32_t GetLanguage() = 0;
    virtual bool SetTmcLanguage(int32_t language) = 0;
    virtual int32_t GetTmcLanguage() = 0;
    virtual bool Reset(bool reopen) = 0;
    // The decoding jobs exclude each other: starting one stops the other.
    virtual void StartTmcEventJob(six::RefCntPtr<ITmcDecodingJob>& out) = 0;
    virtual void StartTmcStreamJob(six::RefCntPtr<ITmcDecodingJob>& out) = 0;
    virtual void StartTunerJob(six::RefCntPtr<ITunerJob>& out) = 0;
    // False while there is no advice service (no map opened yet).
    virtual bool SetGuidanceSettings(const GuidanceSettings& settings) = 0;
    virtual bool SetAdviceVariant(int32_t value) = 0;
    // 0 while there is no advice service.
    virtual int32_t GetAdviceVariant() = 0;

    // Route calculation and guidance. guidance: track the route, recalculate in the
    // background; otherwise one calculation. The result becomes the current route.
    // freeStart: the car stands at a reached stop and may leave it either way, as the plan's
    // leg from there does; otherwise the guided route starts in the car's heading.
    virtual void CalculateRoute(RouteResult& out, const PositionInfo& start, RoutePointListPtr destination,
                                uint8_t reuse, RouteProgressListener* listener, uint8_t guidance, uint8_t compare,
                                uint8_t speedData, uint8_t freeStart) = 0;
    // One route through the list's points in order; trim: drop the points already passed.
    virtual void CalculateRouteThroughList(RouteResult& out, const PositionInfo& start,
                                           const std::vector<RoutePointListPtr>& destinations, uint8_t trim,
                                           int32_t& reached, RouteProgressListener* listener, uint8_t forwardOnly) = 0;
    virtual bool Recalculate(RouteProgressListener* listener) = 0;
    // Closes the route's links for distance metres ahead (0: opens them again).
    virtual const std::vector<AvoidedLink>& BlockRouteAhead(int32_t distance, RouteProgressListener* listener,
                                                            uint8_t recalculate) = 0;
    virtual void StopGuidance() = 0;
    // The traffic route observer's mode (0 off, 1 automatic, 2 manual) and, in the manual
    // mode, the messages whose links the route planner avoids; true when the planner's links
    // changed.
    virtual void SetTrafficAvoidanceMode(int32_t mode) = 0;
    virtual bool AvoidTrafficMessage(uint32_t id) = 0;
    virtual bool RestoreTrafficMessage(uint32_t id) = 0;
    // The route options' per-link speed data flag.
    virtual uint8_t GetRouteOptionFlag() = 0;
    virtual void SetRouteOptionFlag(uint8_t flag) = 0;
    // The advice at the current matched position on the current route; empty when there is
    // none (no route, no advisor, or the position is off the map).
    virtual AdviceIteratorPtr RequestAdvice() { return {}; }

    ListenerSlot adviceList;
    ListenerSlot positionList;
    ListenerSlot recalculationStartedList;
    ListenerSlot recalculationFinishedList;
    ListenerSlot routeCalculatedList;
    ListenerSlot trafficOnRouteList;
    ListenerSlot trafficOffRouteList;

    IOnboardServer();
    ~IOnboardServer() override;
};

class OnboardServer : public IOnboardServer, public ListenerTarget {
public:
    OnboardServer(six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<IDatasets> datasets, ServerParts parts);
    OnboardServer(six::IntfPtr<IMapDrawer> drawer, six::RefCntPtr<IDatasets> datasets, ServerParts parts);
    ~OnboardServer() override;

    const wchar_t* GetVersion() override { return kVersion; }
    const ComponentError* GetLastError() override;
    bool Open(const wchar_t* mapPath) override;
    bool Close() override;
    bool IsOpen() override;
    void GetStreetIndex(six::RefCntPtr<IServerStreetIndex>& out) override { out = streetIndex_; }
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = engine_; }
    void GetRoutePlanner(RoutePlannerPtr& out) override;
    void GetPositioningSystem(PositioningSystemPtr& out) override { out = positioning_; }
    void GetTmcEngine(six::RefCntPtr<ITmcEngine>& out) override { out = tmcEngine_; }
    void GetDatabaseList(std::shared_ptr<DatabaseList>& out, bool refresh) override;
    int32_t GetLanguage() override { return config_.GetLanguage(); }
    bool SetTmcLanguage(int32_t language) override;
    int32_t GetTmcLanguage() override { return tmcLanguage_; }
    bool Reset(bool reopen) override;
    void StartTmcEventJob(six::RefCntPtr<ITmcDecodingJob>& out) override;
    void StartTmcStreamJob(six::RefCntPtr<ITmcDecodingJob>& out) override;
    void StartTunerJob(six::RefCntPtr<ITunerJob>& out) override;
    bool SetGuidanceSettings(const GuidanceSettings& settings) override;
    bool SetAdviceVariant(int32_t value) override;
    int32_t GetAdviceVariant() override;
    bool HasAdviceService();

    void CalculateRoute(RouteResult& out, const PositionInfo& start, RoutePointListPtr destination, uint8_t reuse,
                        RouteProgressListener* listener, uint8_t guidance, uint8_t compare, uint8_t speedData,
                        uint8_t freeStart) override;
    void CalculateRouteThroughList(RouteResult& out, const PositionInfo& start,
                                   const std::vector<RoutePointListPtr>& destinations, uint8_t trim, int32_t& reached,
                                   RouteProgressListener* listener, uint8_t forwardOnly) override;
    bool Recalculate(RouteProgressListener* listener) override;
    const std::vector<AvoidedLink>& BlockRouteAhead(int32_t distance, RouteProgressListener* listener,
                                                    uint8_t recalculate) override;
    void StopGuidance() override;
    void SetTrafficAvoidanceMode(int32_t mode) override;
    bool AvoidTrafficMessage(uint32_t id) override;
    bool RestoreTrafficMessage(uint32_t id) override;
    uint8_t GetRouteOptionFlag() override;
    void SetRouteOptionFlag(uint8_t flag) override;
    AdviceIteratorPtr RequestAdvice() override;

    RouteTracker* GetRouteTracker() { return tracker_.get(); }
    TrafficRouteObserver* GetTrafficRouteObserver() { return observer_.get(); }
    CalculationProgress& Progress() { return progress_; }
    // Whether the request thread runs.
    bool IsRequestThreadRunning() const { return requestRunning_; }
    // Whether a background route waits to be taken over.
    bool HasBackgroundRoute();
    // The result of the last background calculation that failed.
    RouteResult GetFailedBackgroundRoute();

    // How long an off-route handling waits for a background calculation before it gives up
    // on it and calculates anew.
    static constexpr uint32_t kBackgroundWaitMs = 30000;
    void SetBackgroundWaitLimit(uint32_t milliseconds) { backgroundWaitMs_ = milliseconds; }

    NavigationServerConfig& Configuration() { return config_; }
    // The current route (status 1 when there is none).
    RouteResult GetCurrentRoute();

private:
    void BuildComponents();
    bool OpenTmcTables();
    void OnPosition(const PositionInfo* position);
    void OnRouteProgress(const RouteProgressEvent& event);
    void OnOffRoute(const PositionInfo* position);
    void OnTrafficOnRoute(uint32_t id, bool flag);
    void OnTrafficOffRoute(uint32_t id, bool flag);
    void HandleOffRoute(const PositionInfo* eventPosition);

    // All with serverLock_ held.
    bool AttachPlanner();
    void Distribute(const RouteResult& route, bool notify);
    int32_t RemainingTravelTime();
    void EnsureAdviceService();
    void CalculateOnRequest(const PositionInfo& position, RoutePointListPtr destination, uint8_t reuse,
                            RouteProgressListener* listener);
    void CalculateFirstGuidance(const PositionInfo& position, RouteProgressListener* listener, bool freeStart);
    void CalculateThroughListFrom(const PositionInfo& position, RouteProgressListener* listener);
    void ViaRouteFrom(RouteResult& out, const PositionInfo& position, std::vector<RoutePointListPtr> list,
                      int32_t& reached, RouteProgressListener* listener, uint8_t forwardOnly);
    // Releases the guard's lock for the planner call.
    void TakeOver(MutexGuard& guard);
    void RequestBackground();
    void NotifyRouteCalculated(const RouteResult& route, bool recalculated);
    void NotifyAdviceAt(const PositionInfo& position, const RouteItemSequencePtr& items);
    bool CurrentPosition(PositionInfo& out);
    RoutePointListPtr FirstDestination() const;

    bool StartRequestThread();
    void StopRequestThread();
    static uint32_t RequestThreadJob(void* self);
    void RequestLoop();
    void RunBackground();
    void OnDatabaseChange(bool* accepted);
    std::wstring MapFilePath() const;
    void StartDecodingJob(six::RefCntPtr<ITmcDecodingJob>& job, JobHolder<ITmcDecodingJob>& holder,
                          six::RefCntPtr<ITmcDecodingJob>& other, JobHolder<ITmcDecodingJob>& otherHolder,
                          bool stopTuner, const std::function<six::RefCntPtr<ITmcDecodingJob>()>& create);
    void ConnectDecodingJobs();
    void DisconnectDecodingJobs();

    ServerParts parts_;
    CountedMutex serverLock_; // the current route, Reset
    CountedMutex tmcLock_;    // opening the TMC engine and changing its language
    six::IntfPtr<IRetrievalEngine> engine_;
    six::RefCntPtr<IServerStreetIndex> streetIndex_;
    RoutePlannerPtr planner_;
    six::RefCntPtr<ITmcEngine> tmcEngine_;
    six::RefCntPtr<ITmcDecodingJob> eventJob_;
    six::RefCntPtr<ITmcDecodingJob> streamJob_;
    JobHolder<ITmcDecodingJob> eventHolder_;
    JobHolder<ITmcDecodingJob> streamHolder_;
    six::RefCntPtr<ITunerJob> tunerJob_;
    JobHolder<ITunerJob> tunerHolder_;
    std::unique_ptr<AdviceService> advice_; // under serverLock_
    int32_t tmcLanguage_ = -1;
    six::RefCntPtr<IDatasets> datasets_;
    NavigationServerConfig config_;
    PositioningSystemPtr positioning_;
    RouteResult currentRoute_{1}; // under serverLock_
    std::unique_ptr<RouteTracker> tracker_;
    std::unique_ptr<TrafficRouteObserver> observer_;

    // Route state, under serverLock_.
    bool guidance_ = false;
    bool delivered_ = false;
    bool routeCurrent_ = true;
    bool newRouteReady_ = false;
    uint32_t firstGuidanceTick_ = 0;
    uint32_t backgroundStartTick_ = 0;
    bool recalculated_ = true;
    // The route was taken at a stop with a free start and the car has not been on it yet: a
    // car that turns on the route's first road there is leaving as the route does.
    bool freeStartPending_ = false;
    bool forced_ = false;
    uint8_t speedData_ = 0;
    uint8_t compare_ = 1;
    bool listMode_ = false;
    uint8_t forwardOnly_ = 0;
    std::vector<RoutePointListPtr> destinations_;
    uint32_t offRouteTick_ = 0;
    bool plannerAttached_ = false;
    // A background calculation was asked for and its result not yet taken; its number tells
    // a result that is no longer awaited from the one that is.
    bool backgroundPending_ = false;
    uint32_t backgroundNumber_ = 0;
    // The last failed background result, kept apart so the working route stays.
    bool backgroundFailed_ = false;
    RouteResult failedRoute_{kRouteStatusNone};
    std::vector<AvoidedLink> blocked_;
    std::atomic<uint32_t> backgroundWaitMs_{kBackgroundWaitMs};

    CNavWorkerThread requestThread_;
    std::atomic<bool> requestRunning_{false};
    CountedMutex requestLock_; // held by the request thread while it calculates
    std::shared_ptr<plat::Event> requestEvent_;
    std::shared_ptr<plat::Event> stopEvent_;
    std::shared_ptr<plat::Event> failedEvent_;
    std::shared_ptr<plat::Event> readyEvent_;
    CalculationProgress progress_;
    std::wstring mapPath_;
    std::wstring tmcFolder_;
    six::IntfPtr<IMapDrawer> drawer_;
};

// Drops from the list the points that the route passed before the item nearest to the
// position, then those before the point nearest to the position; returns the route's point
// nearest to the position.
GeoPoint TrimDestinationList(std::vector<RoutePointListPtr>& list, const PositionInfo& position,
                             const RouteResult& route);

six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IMapDrawer>& drawer,
                                                    const six::RefCntPtr<IDatasets>& datasets, ServerParts parts = {});
six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IRetrievalEngine>& engine,
                                                    const six::RefCntPtr<IDatasets>& datasets, ServerParts parts = {});

} // namespace Onboard
