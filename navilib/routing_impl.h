#pragma once
// The Routing component: the one place where the application asks for a route, starts and
// stops guidance and the route simulation, and learns about the route, the current advice,
// the road under the vehicle and the arrival at a destination. The onboard server does the
// heavy work; the component subscribes to its position, advice, route and recalculation
// lists and hands the spoken advices to the speech output.
//
// Calculations run synchronously on the caller's thread; the worker runs only the
// asynchronous stop of guidance, the advice requests and the destination notifications.
// The state flags are atomic: they are read and written from the interface thread, the
// calculating threads and the server's threads.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/job_queue_thread.h"
#include "base/listener_list.h"
#include "navilib/advice_service.h"
#include "navilib/avoided_sections.h"
#include "navilib/core_components.h"
#include "navilib/road_attributes.h"
#include "navilib/route_description.h"
#include "navilib/route_calculation_drawer.h"
#include "navilib/route_manager.h"
#include "navilib/routing_preferences.h"
#include "routing/route_planner.h"
#include "routing/route_search_engine.h"
#include "routing/sim_route_data.h"
#include "speech/speak_options.h"

class AppFunctionalityImpl;
class GPSManagerImpl;
class NaviLibCoreImpl;
namespace Onboard {
class IOnboardServer;
}

using AdviceShape = SimRouteData;
using AdviceShapeHolder = SimRouteDataHolder;
using RouteManagerPtr = std::shared_ptr<IRouteManager>;

// What the component asks of the speech output. Empty in RoutingImpl's construction: the
// core's AppFunctionality.
class IRoutingSpeech {
public:
    virtual ~IRoutingSpeech() = default;
    virtual void ReleaseCaches() = 0;
    virtual void SetTravelMode(int32_t vehicleType) = 0;
    virtual void Speak(const std::wstring& text, SpeakOptions options) = 0;
    // For the route description's settings; null when there is none.
    virtual std::shared_ptr<AppFunctionalityImpl> GetAppFunctionality() { return nullptr; }
};

// A guided calculation from the car: the route server's pass-through flag, U-turns allowed, a
// destination in a pedestrian zone taken at the road nearest to it, the avoided sections left
// out.
struct GuidedRouteOptions {
    bool passThrough = false;
    bool allowUTurn = false;
    bool pedestrianZone = false;
    bool useAvoidances = false;
};

// A simulated drive: it stops when guidance stops, leaves the avoided sections out and skips a
// placeholder start's leg.
struct SimulationOptions {
    bool stopWithGuidance = false;
    bool useAvoidances = false;
    bool skipPlaceholderLeg = false;
};

// Status values besides the route calculation's own.
constexpr int32_t kRoutingNothingCalculated = 1;
constexpr int32_t kRoutingNoStartPoint = 2;
constexpr int32_t kRoutingNoDestination = 3;

// One lane of the current lane information: the lane type (0..8 drawn, 9 and up none) and
// whether the route takes it.
struct RoutingLane {
    int32_t type = 9;
    bool taken = false;
};

class IRouting : public ICoreRouting {
public:
    IRouting();
    ~IRouting() override;

    virtual bool SetRouteTypeWeight(const RouteTypeWeight& weight) = 0;
    virtual RouteTypeWeight GetRouteTypeWeight() = 0;
    virtual void SetRouteProfile(const RouteProfile& profile) = 0;
    virtual RouteProfile GetRouteProfile() = 0;
    virtual void SetPreferenceFactors(const PreferenceFactors& factors) = 0;
    virtual PreferenceFactors GetPreferenceFactors() = 0;
    virtual void SetPreferenceFactor(int32_t index, float value) = 0;
    virtual float GetPreferenceFactor(int32_t index) = 0;
    virtual bool ArePreferenceFactorsSet() = 0;
    virtual AdviceShapeHolder& GetAdviceShapeHolder() = 0;
    virtual int32_t CalculateRouteAndGuide(const RouteManagerPtr& points, TargetPtr* failed,
                                           IRouteCalculationDrawer* progress, GuidedRouteOptions options) = 0;
    virtual int32_t CalculateRoute(const RouteManagerPtr& points, TargetPtr* failed, IRouteCalculationDrawer* progress,
                                   bool guidance, bool skipPlaceholderStart) = 0;
    virtual bool StartSimulation(const RouteManagerPtr& points, int32_t maximumLength,
                                 IRouteCalculationDrawer* progress, SimulationOptions options) = 0;
    virtual bool CalculateDetour(int32_t length, IRouteCalculationDrawer* progress, bool flag, bool show) = 0;
    virtual bool IsDetourActive() = 0;
    using ICoreRouting::StopGuidance;
    virtual void StopGuidance(bool synchronous) = 0;
    virtual RouteDescriptionPtr GetRouteDescription(const RouteManagerPtr& points) = 0;
    virtual RouteDescriptionPtr GetCurrentRouteDescription() = 0;
    virtual bool AvoidRouteSection(const RouteDescriptionEntry& section, const RouteItemSequencePtr& routeItem,
                                   bool checkOnly) = 0;
    virtual bool ClearAvoidances(bool queryOnly) = 0;
    virtual void RequestAdvicesAsync(bool repeat) = 0;
    virtual void StopSimulation() = 0;
    // The lanes of the last advice received; false when it had none (or none came yet).
    virtual bool GetLaneInfo(std::vector<RoutingLane>& out) = 0;

    // Besides ICoreRouting's GuidanceStateChanged, RouteUpdated and DestinationReached.
    ListenerSlot settingsChanged;       // nothing
    ListenerSlot mapObjectChanged;      // const MapObjectDescription*
    ListenerSlot roadAttributesChanged; // const RoadAttributes*
    ListenerSlot adviceShapeChanged;    // AdviceShapeHolder*
    ListenerSlot adviceReceived;        // AdviceIteratorPtr
    ListenerSlot preRecalculation;      // uint32_t
    ListenerSlot postRecalculation;     // nothing
};

class RoutingImpl : public IRouting, public BasicComp, public ListenerTarget {
public:
    static constexpr uint32_t kWorkerIdleMs = 600000;
    static constexpr uint32_t kFirstSimulatedPositionMs = 10000;
    static constexpr uint32_t kSimulationRetryMs = 2000;
    static constexpr int kSimulationAttempts = 4;
    // How long the route after a stop waits at most for the simulated car to come to the stop.
    static constexpr uint32_t kStopHoldWaitMs = 10000;
    // A driven car told of its stop is there once this near to it, or once it has gone this
    // much further from it again.
    static constexpr double kAtStopMetres = 10.0;
    static constexpr double kPastStopMetres = 10.0;
    static constexpr const wchar_t* kSimulationFile = L"\\My Documents\\SimTemp.gps";

    // speech: empty for the core's AppFunctionality; workerIdleMs for tests.
    explicit RoutingImpl(const six::IntfPtr<IComponentContext>& context, std::shared_ptr<IRoutingSpeech> speech = {},
                         uint32_t workerIdleMs = kWorkerIdleMs);
    ~RoutingImpl() override;

    // ICoreRouting
    bool IsGuidanceActive() override { return guidanceActive_; }
    void StopGuidance() override { StopGuidance(true); }
    void ForgetRoute() override;

    // IRouting
    bool SetRouteTypeWeight(const RouteTypeWeight& weight) override;
    RouteTypeWeight GetRouteTypeWeight() override;
    void SetRouteProfile(const RouteProfile& profile) override;
    RouteProfile GetRouteProfile() override;
    void SetPreferenceFactors(const PreferenceFactors& factors) override;
    PreferenceFactors GetPreferenceFactors() override;
    void SetPreferenceFactor(int32_t index, float value) override;
    float GetPreferenceFactor(int32_t index) override;
    bool ArePreferenceFactorsSet() override;
    AdviceShapeHolder& GetAdviceShapeHolder() override { return shapeHolder_; }
    int32_t CalculateRouteAndGuide(const RouteManagerPtr& points, TargetPtr* failed, IRouteCalculationDrawer* progress,
                                   GuidedRouteOptions options) override;
    int32_t CalculateRoute(const RouteManagerPtr& points, TargetPtr* failed, IRouteCalculationDrawer* progress,
                           bool guidance, bool skipPlaceholderStart) override;
    bool StartSimulation(const RouteManagerPtr& points, int32_t maximumLength, IRouteCalculationDrawer* progress,
                         SimulationOptions options) override;
    bool CalculateDetour(int32_t length, IRouteCalculationDrawer* progress, bool flag, bool show) override;
    bool IsDetourActive() override { return detourActive_; }
    void StopGuidance(bool synchronous) override;
    RouteDescriptionPtr GetRouteDescription(const RouteManagerPtr& points) override;
    RouteDescriptionPtr GetCurrentRouteDescription() override;
    bool AvoidRouteSection(const RouteDescriptionEntry& section, const RouteItemSequencePtr& routeItem,
                           bool checkOnly) override;
    bool ClearAvoidances(bool queryOnly) override;
    void RequestAdvicesAsync(bool repeat) override;
    void StopSimulation() override;
    bool GetLaneInfo(std::vector<RoutingLane>& out) override;

    // For the TMC manager: recalculates the current route with the traffic data.
    void RecalculateForTraffic(IRouteCalculationDrawer* progress);
    bool IsSimulationActive() const { return simulationActive_; }
    RoadAttributes GetRoadAttributes();
    MapObjectDescription GetCurrentMapObject();
    RouteManagerPtr GetCurrentRoutePoints();
    std::vector<AvoidedLink> GetAvoidedSections() { return avoided_.Get(); }
    JobQueueThread& Worker() { return worker_; }
    // The route after a stop waits for the driven car to come to the stop.
    bool IsWaitingForCarAtStop();

private:
    // Handlers of the server's lists.
    void OnPosition(const PositionInfo* position);
    void OnAdvice(const AdviceIteratorPtr& advice);
    void HoldAtReachedStop(GPSManagerImpl& gps, const RouteManagerPtr& points);
    // A driven (not simulated) car is told of its stop some way before it: the next leg waits,
    // at most kStopHoldWaitMs, until the car is at the stop or has passed it.
    void ExpectCarAtStop(const RouteManagerPtr& points);
    void WaitForCarAtStop();
    void OnRoute(const RouteResult* route, bool second);
    void OnPreRecalculation(uint32_t value);
    void OnPostRecalculation();
    // Worker jobs.
    void StopGuidanceJob();
    void RequestAdvices(bool repeat);
    void NotifyDestinationReached(bool final);

    six::RefCntPtr<Onboard::IOnboardServer> Server();
    RoutePlannerPtr Planner();
    RoutePlannerPtr CachedPlanner();
    six::RefCntPtr<GPSManagerImpl> GpsManager();
    six::RefCntPtr<ICoreTmcManager> TmcManager();
    six::RefCntPtr<ICoreMapControl> MapControl();
    NaviLibCoreImpl* Core();
    six::IntfPtr<IRetrievalEngine> Engine();
    std::shared_ptr<IRoutingSpeech> Speech();
    void ApplyOptions(RoutePlanner& planner, bool guidance);
    // The route point on a road near a destination in a pedestrian zone, or none.
    RoutePointListPtr RoadPointNear(const TargetPtr& target, RoutePlanner& planner);
    void OfferShape(const AdviceShape& shape);
    void SetCurrentRoutePoints(const RouteManagerPtr& points);

    std::shared_ptr<IRoutingSpeech> speech_;
    std::atomic<bool> guidanceActive_{false};
    // Set by a stop of guidance until the next start: the server's advices are late ones.
    std::atomic<bool> guidanceEnded_{false};
    std::atomic<bool> simulationActive_{false};
    // An intermediate stop was reached: the next guided route leaves it either way, as the
    // plan's leg from it (and the simulation driving that leg) does.
    std::atomic<bool> atReachedStop_{false};
    std::atomic<bool> stopSimulationWithGuidance_{true};
    std::atomic<bool> detourActive_{false};
    RoutingPreferences preferences_;
    AvoidedSections avoided_;
    AdviceShapeHolder shapeHolder_;

    std::mutex stopLock_; // the stop a driven car is told of, and its wait
    std::condition_variable stopChanged_;
    bool stopAhead_ = false;
    bool carAtStop_ = false;
    bool waitingAtStop_ = false;
    GeoPoint stopPoint_;
    double stopLeast_ = 0.0; // the car's least distance to the stop so far
    GeoPoint lastPoint_;     // the car's last matched position
    bool hasLastPoint_ = false;

    std::mutex stateLock_; // the fields below
    RouteManagerPtr currentPoints_;
    MapObjectDescription currentObject_;
    RoadAttributes roadAttributes_;
    RoutePlannerPtr planner_;        // the last one the server handed out
    std::vector<RoutingLane> lanes_; // of the last advice received

    six::RefCntPtr<Onboard::IOnboardServer> subscribed_; // the server whose lists it listens to
    JobQueueThread worker_;
};

// The core's Routing when its factory is empty.
six::RefCntPtr<ICoreRouting> CreateRoutingImpl(const six::IntfPtr<IComponentContext>& context);
