/*
 * Runs route calculation, guidance and simulated drives by passing work between the onboard
 * server, the route planner, the GPS manager and the speech output. Positions, advices and new
 * routes come in through the server's listeners. OnAdvice takes an "@" in an advice text as an
 * arrival: it marks the stop reached and queues the notification and the end of guidance on the
 * worker, and the next CalculateRouteAndGuide waits for the car to be at that stop. stateLock_
 * guards the data shown to callers and stopLock_ the stop being awaited; neither is held while
 * listeners are notified.
 */
#include "navilib/routing_impl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "base/system.h"
#include "navilib/component_context_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/onboard_server.h"
#include "navilib/routing_advice.h"
#include "navilib/target.h"
#include "platform/clock.h"
#include "routing/position_info.h"
#include "routing/route_simulation_writer.h"
#include "speech/app_functionality_impl.h"

namespace {

// The speech output of the core: its AppFunctionality.
class CoreSpeech : public IRoutingSpeech {
public:
    explicit CoreSpeech(six::IntfPtr<IComponentContext> context) : context_(std::move(context)) {}
    void ReleaseCaches() override
    {
        if (auto app = GetAppFunctionality())
            app->ReleaseCaches();
    }
    void SetTravelMode(int32_t vehicleType) override
    {
        if (auto app = GetAppFunctionality())
            app->SetTravelProfile(vehicleType);
    }
    void Speak(const std::wstring& text, SpeakOptions options) override
    {
        if (auto app = GetAppFunctionality())
            app->Speak(text.c_str(), options);
    }
    std::shared_ptr<AppFunctionalityImpl> GetAppFunctionality() override
    {
        // Looked up for every call instead of being kept. Without a context, or when the cast
        // fails, the result is null and the three methods above do nothing, so speech is optional
        // for the routing code.
        return context_ ? std::dynamic_pointer_cast<AppFunctionalityImpl>(context_->GetAppFunctionality()) : nullptr;
    }

private:
    six::IntfPtr<IComponentContext> context_;
};

constexpr int32_t kPlaceholderStart = kTargetCurrentPosition;
constexpr float kPedestrianSearch = 0.0001f; // degrees around the destination
constexpr int32_t kRoadTypeFirst = 1001;
constexpr int32_t kRoadTypeEnd = 1100;

bool FailsAtDestination(int32_t status)
{
    return status == 3 || status == 5 || status == 14 || status == 19 || status == 20 || status == 21;
}

bool FailsAtStart(int32_t status)
{
    return status == 2 || status == 5 || status == 13 || status == 16 || status == 17 || status == 18;
}

RoutePointListPtr RoutePointOf(const TargetPtr& target, RoutePlanner& planner)
{
    // An empty result covers a target for which AsTarget gives null. Callers take it as a start or
    // destination that cannot be routed, not as a reason to try another way.
    Target* own = AsTarget(target);
    return own ? own->GetRoutePoint(&planner) : RoutePointListPtr();
}

void StartProgress(IRouteCalculationDrawer* progress, int32_t legs, int32_t leg, const TargetPtr& start,
                   const TargetPtr& end)
{
    if (!progress)
        return;
    progress->SetLegCount(legs);
    progress->SetCurrentLeg(leg);
    progress->SetLegEndpoints(start, end);
    progress->SetProgress(0);
}

} // namespace

IRouting::IRouting()
{
    ListenerList::Create(settingsChanged);
    ListenerList::Create(mapObjectChanged);
    ListenerList::Create(roadAttributesChanged);
    ListenerList::Create(adviceShapeChanged);
    ListenerList::Create(adviceReceived);
    ListenerList::Create(preRecalculation);
    ListenerList::Create(postRecalculation);
}

IRouting::~IRouting()
{
    ListenerList::Delete(postRecalculation);
    ListenerList::Delete(preRecalculation);
    ListenerList::Delete(adviceReceived);
    ListenerList::Delete(adviceShapeChanged);
    ListenerList::Delete(roadAttributesChanged);
    ListenerList::Delete(mapObjectChanged);
    ListenerList::Delete(settingsChanged);
}

RoutingImpl::RoutingImpl(const six::IntfPtr<IComponentContext>& context, std::shared_ptr<IRoutingSpeech> speech,
                         uint32_t workerIdleMs)
    : BasicComp(context), speech_(speech ? std::move(speech) : std::make_shared<CoreSpeech>(context)),
      worker_(workerIdleMs)
{
    // This is the one place that subscribes: built without an open core or without a server, the
    // component still answers calls but gets no positions, advices or routes. The server is
    // remembered in subscribed_ so that the destructor disconnects from this very one without
    // asking the core again.
    if (IsNaviLibOpen(GetContext())) {
        if (six::RefCntPtr<Onboard::IOnboardServer> server = Server()) {
            ConnectListener(server->positionList, this, &RoutingImpl::OnPosition);
            ConnectListener(server->adviceList, this, &RoutingImpl::OnAdvice);
            ConnectListener(server->routeCalculatedList, this, &RoutingImpl::OnRoute);
            ConnectListener(server->recalculationStartedList, this, &RoutingImpl::OnPreRecalculation);
            ConnectListener(server->recalculationFinishedList, this, &RoutingImpl::OnPostRecalculation);
            subscribed_ = server;
        }
    }
    DebugTrace("Constructor RoutingImpl\n");
}

RoutingImpl::~RoutingImpl()
{
    // Removed whether the core is still open or not: the server may outlive this component.
    if (subscribed_) {
        DisconnectListener(subscribed_->positionList, this);
        DisconnectListener(subscribed_->adviceList, this);
        DisconnectListener(subscribed_->routeCalculatedList, this);
        DisconnectListener(subscribed_->recalculationStartedList, this);
        DisconnectListener(subscribed_->recalculationFinishedList, this);
    }
    DebugTrace("Destructor RoutingImpl\n");
    // The jobs posted to the worker capture this, so the worker is stopped, with no time limit,
    // while the members still exist. The server's listeners are removed before it, so that no
    // advice can post another job afterwards.
    worker_.Stop(plat::kInfinite);
    DisconnectAll();
}

NaviLibCoreImpl* RoutingImpl::Core()
{
    // Null when the context is not a ComponentContextImpl. The accessors below turn that into
    // empty pointers, which is why their callers test each result before using it.
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    return context ? context->GetCoreImpl() : nullptr;
}

six::RefCntPtr<Onboard::IOnboardServer> RoutingImpl::Server()
{
    NaviLibCoreImpl* core = Core();
    return core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>();
}

RoutePlannerPtr RoutingImpl::Planner()
{
    RoutePlannerPtr planner;
    // The server is asked before stateLock_ is taken, so the lock is not held during a call into
    // it. An empty answer leaves planner_ as it was: CachedPlanner and ForgetRoute can still use
    // the last known one.
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->GetRoutePlanner(planner);
    std::lock_guard<std::mutex> guard(stateLock_);
    if (planner)
        planner_ = planner;
    return planner;
}

RoutePlannerPtr RoutingImpl::CachedPlanner()
{
    {
        // Used on the position path, where asking the server for each position would be wasteful.
        // The inner block ends the lock before Planner() is called, because Planner() takes the
        // same mutex and a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(stateLock_);
        if (planner_)
            return planner_;
    }
    return Planner();
}

six::RefCntPtr<GPSManagerImpl> RoutingImpl::GpsManager()
{
    NaviLibCoreImpl* core = Core();
    return core ? core->GetGPSManager(false) : six::RefCntPtr<GPSManagerImpl>();
}

six::RefCntPtr<ICoreTmcManager> RoutingImpl::TmcManager()
{
    NaviLibCoreImpl* core = Core();
    return core ? core->GetTMCManagerImpl(false) : six::RefCntPtr<ICoreTmcManager>();
}

six::RefCntPtr<ICoreMapControl> RoutingImpl::MapControl()
{
    NaviLibCoreImpl* core = Core();
    return core ? core->GetMapControlImpl(false) : six::RefCntPtr<ICoreMapControl>();
}

six::IntfPtr<IRetrievalEngine> RoutingImpl::Engine()
{
    six::IntfPtr<IRetrievalEngine> engine;
    if (GetContext())
        GetContext()->GetRetrievalEngine(engine);
    return engine;
}

void RoutingImpl::ApplyOptions(RoutePlanner& planner, bool guidance)
{
    planner.SetRouteOptions(preferences_.PrepareForCalculation(guidance));
}

void RoutingImpl::SetCurrentRoutePoints(const RouteManagerPtr& points)
{
    std::lock_guard<std::mutex> guard(stateLock_);
    // The plan is shared with the caller, not copied: OnAdvice later marks stops as reached in
    // this same object, and OnRoute stores recalculated routes in its targets.
    currentPoints_ = points;
}

RouteManagerPtr RoutingImpl::GetCurrentRoutePoints()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    return currentPoints_;
}

RoadAttributes RoutingImpl::GetRoadAttributes()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    return roadAttributes_;
}

MapObjectDescription RoutingImpl::GetCurrentMapObject()
{
    std::lock_guard<std::mutex> guard(stateLock_);
    return currentObject_;
}

// Preferences: the holder answers whether SettingsChanged is due.
bool RoutingImpl::SetRouteTypeWeight(const RouteTypeWeight& weight)
{
    const bool changed = preferences_.SetRouteTypeWeight(weight);
    if (changed)
        NotifyListeners(settingsChanged);
    return changed;
}

RouteTypeWeight RoutingImpl::GetRouteTypeWeight()
{
    return preferences_.GetRouteTypeWeight();
}

void RoutingImpl::SetRouteProfile(const RouteProfile& profile)
{
    preferences_.SetRouteProfile(profile);
}

RouteProfile RoutingImpl::GetRouteProfile()
{
    return preferences_.GetRouteProfile();
}

void RoutingImpl::SetPreferenceFactors(const PreferenceFactors& factors)
{
    if (preferences_.SetPreferenceFactors(factors))
        NotifyListeners(settingsChanged);
}

PreferenceFactors RoutingImpl::GetPreferenceFactors()
{
    return preferences_.GetPreferenceFactors();
}

void RoutingImpl::SetPreferenceFactor(int32_t index, float value)
{
    if (preferences_.SetPreferenceFactor(index, value))
        NotifyListeners(settingsChanged);
}

float RoutingImpl::GetPreferenceFactor(int32_t index)
{
    return preferences_.GetPreferenceFactor(index);
}

bool RoutingImpl::ArePreferenceFactorsSet()
{
    return preferences_.ArePreferenceFactorsSet();
}

RoutePointListPtr RoutingImpl::RoadPointNear(const TargetPtr& target, RoutePlanner& planner)
{
    GeoPoint destination;
    six::IntfPtr<IRetrievalEngine> engine = Engine();
    if (!target || !engine || !target->GetPosition(destination))
        return {};
    // The box reaches 0.0001 degrees to each side, so it is 0.0002 degrees high, about 22 m from
    // south to north, and narrower from west to east away from the equator.
    const GeoRect rect{destination.x - kPedestrianSearch, destination.y - kPedestrianSearch,
                       destination.x + kPedestrianSearch, destination.y + kPedestrianSearch};
    ObjectIteratorPtr objects;
    engine->QueryObjects(objects, rect, kRoadTypeFirst, kRoadTypeEnd);
    MapObjectPtr best;
    GeoPoint bestPoint;
    double bestDistance = std::numeric_limits<double>::max();
    int candidates = 0;
    // The nearest of at most ten roads that are not pedestrian zones.
    while (objects && candidates < 10 && objects->Next()) {
        MapObjectPtr object;
        objects->GetCurrent(object);
        if (!object)
            continue;
        const int32_t type = object->GetTypeCode();
        if (type == 1005 || type == 1007)
            continue;
        // Counted after the checks above, so empty objects and the two excluded types do not use
        // up the limit of ten.
        ++candidates;
        // Distances are taken to the road's own points, not to the lines between them. On a tie
        // the point found first stays. An object without points counts as a candidate but can
        // never become the best.
        for (int32_t i = 0; i < object->GetPointCount(); ++i) {
            GeoPoint point;
            object->GetPoint(point, i);
            const double distance = GeoDistance(destination.x, destination.y, point.x, point.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = object;
                bestPoint = point;
            }
        }
    }
    if (!best)
        return {};
    return planner.ProjectPointOnLink(bestPoint, best->GetObjectId());
}

// Plans from the car's present position to the plan's current destination and, with a usable
// route, makes guidance active. The checks come first, so an early return leaves the planner's
// options and the current plan as they were. It also leaves *failed untouched: that is set only
// for a status from the calculation itself.
int32_t RoutingImpl::CalculateRouteAndGuide(const RouteManagerPtr& points, TargetPtr* failed,
                                            IRouteCalculationDrawer* progress, GuidedRouteOptions options)
{
    if (!IsNaviLibOpen(GetContext()) || !points)
        return kRoutingNothingCalculated;
    six::RefCntPtr<GPSManagerImpl> gps = GpsManager();
    // A simulated car told of its stop drives on to it: the next leg starts where it stops.
    if (gps && simulationActive_)
        gps->WaitForSimulationHeld(kStopHoldWaitMs);
    else
        WaitForCarAtStop();
    if (!gps || !gps->HasFix())
        return kRoutingNothingCalculated;
    TargetPtr destination;
    if (!points->GetCurrentDestination(destination))
        return kRoutingNoDestination;
    RoutePlannerPtr planner = Planner();
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!planner || !server)
        return kRoutingNothingCalculated;
    RoutePointListPtr point = RoutePointOf(destination, *planner);
    Target* own = AsTarget(destination);
    const bool inPedestrianZone = own && own->IsInPedestrianZone(planner.get());
    // The road point replaces the destination's own point and does not fall back to it: if no road
    // is found nearby, nothing is calculated.
    if (options.pedestrianZone && inPedestrianZone)
        point = RoadPointNear(destination, *planner);
    if (!point)
        return kRoutingNothingCalculated;

    ApplyOptions(*planner, true);
    std::shared_ptr<IRoutingSpeech> speech = speech_;
    speech->ReleaseCaches();
    speech->SetTravelMode(preferences_.GetVehicleType());
    // Stored before the server calculates, since OnAdvice and OnRoute read the current plan as
    // soon as the server reports something for the new route.
    SetCurrentRoutePoints(points);
    PositionInfo position;
    gps->GetCurrentPosition(position);
    StartProgress(progress, 1, 1, destination, TargetPtr());
    six::RefCntPtr<ICoreTmcManager> tmc = TmcManager();
    if (tmc)
        tmc->PrepareGuidedCalculation();

    RouteResult result(kRoutingNothingCalculated);
    // Position processing is paused so that the car's state does not move on while the server
    // plans from the position read above. It must be resumed on every path from here on, which is
    // why there is no return before that.
    gps->Suspend(true);
    // Read and cleared in one step, so a stop reached frees the start of one calculation only; a
    // second attempt after a failure goes without it. It cannot be cleared earlier, because
    // WaitForCarAtStop above still needs it.
    const bool freeStart = atReachedStop_.exchange(false);
    server->CalculateRoute(result, position, point, options.passThrough ? 1 : 0, progress, 1,
                           options.allowUTurn ? 1 : 0, options.useAvoidances ? 1 : 0, freeStart ? 1 : 0);
    // Active before the positions come again: the first advice may come with the first of them.
    if (result.status == kRouteStatusUsable) {
        guidanceEnded_ = false;
        guidanceActive_ = true;
    }
    gps->Suspend(false);
    // The hold is lifted only once there is a route. After a failure the simulated car stays where
    // it is, so StartSimulation can try again from the same position.
    if (result.status == kRouteStatusUsable && simulationActive_)
        gps->HoldSimulation(false);
    destination->SetRouteResult(result, false);

    if (result.status == kRouteStatusUsable) {
        NotifyListeners(guidanceStateChanged, true);
        if (tmc && preferences_.GetRouteTypeWeight().flag)
            tmc->ApplyTrafficMode();
        if (inPedestrianZone)
            speech->Speak(L"[Attention] [DestinationInPedestrianZone]", {});
    } else if (FailsAtDestination(result.status) && failed) {
        *failed = destination;
    }
    NotifyListeners(routeUpdated);
    return result.status;
}

// Plans the legs of a list without starting guidance. Each result is stored at the leg's end
// point: 4 points give legs 0 to 2, stored at points 1 to 3. The first leg without a usable route
// ends the loop, and the points after it keep the results they had.
int32_t RoutingImpl::CalculateRoute(const RouteManagerPtr& points, TargetPtr* failed, IRouteCalculationDrawer* progress,
                                    bool guidance, bool skipPlaceholderStart)
{
    if (!IsNaviLibOpen(GetContext()) || !points)
        return kRoutingNothingCalculated;
    const int32_t count = points->GetCount();
    if (count < 2)
        return kRoutingNothingCalculated;
    RoutePlannerPtr planner = Planner();
    if (!planner)
        return kRoutingNothingCalculated;
    ApplyOptions(*planner, guidance);
    speech_->ReleaseCaches();
    if (progress)
        progress->SetLegCount(count - 1);
    six::RefCntPtr<GPSManagerImpl> gps = GpsManager();
    if (gps)
        gps->Suspend(true);
    int32_t leg = 0;
    if (skipPlaceholderStart) {
        TargetPtr first;
        points->GetAt(first, 0);
        // Leg 0 is left out, but the progress still counts it: with 4 points it was told of 3 legs
        // and starts at number 2. With just 2 points no leg remains, and the initial usable status
        // is returned.
        if (first && first->GetKind() == kPlaceholderStart)
            leg = 1;
    }
    int32_t status = kRouteStatusUsable;
    for (; status == kRouteStatusUsable && leg < count - 1; ++leg) {
        TargetPtr start, end;
        points->GetAt(start, leg);
        points->GetAt(end, leg + 1);
        RoutePointListPtr from = start ? RoutePointOf(start, *planner) : RoutePointListPtr();
        // The end is looked up only when the start gave a route point. An empty "from" therefore
        // means that the start failed, and otherwise it was the end; the choice of *failed and of
        // the return value below relies on this.
        RoutePointListPtr to = from && end ? RoutePointOf(end, *planner) : RoutePointListPtr();
        if (!from || !to) {
            if (failed)
                *failed = from ? end : start;
            // The position processing resumes also when the end fails: it used to stay paused.
            if (gps)
                gps->Suspend(false);
            return from ? kRoutingNoDestination : kRoutingNoStartPoint;
        }
        if (progress) {
            progress->SetCurrentLeg(leg + 1);
            progress->SetLegEndpoints(start, end);
            progress->SetProgress(0);
        }
        RouteResult result(kRoutingNothingCalculated);
        planner->CalculateRoute(result, from, to, progress);
        end->SetRouteResult(result, true);
        status = result.status;
        // Status 5 belongs to both sets. The start is tested first, so for 5 the start is reported
        // here, while CalculateRouteAndGuide, which tests only the destination's set, reports the
        // destination.
        if (failed && FailsAtStart(status))
            *failed = start;
        else if (failed && FailsAtDestination(status))
            *failed = end;
    }
    // Options stay on the planner after a calculation, so the guidance variant set above is
    // replaced by the plain one once the legs are done.
    if (guidance)
        ApplyOptions(*planner, false);
    NotifyListeners(routeUpdated);
    if (gps)
        gps->Suspend(false);
    return status;
}

bool RoutingImpl::StartSimulation(const RouteManagerPtr& points, int32_t maximumLength,
                                  IRouteCalculationDrawer* progress, SimulationOptions options)
{
    if (!IsNaviLibOpen(GetContext()) || guidanceActive_ || !points)
        return false;
    six::RefCntPtr<GPSManagerImpl> gps = GpsManager();
    if (!gps)
        return false;
    const int32_t total = points->GetTotalLength();
    // A total of exactly maximumLength is still accepted; -1 is refused whatever the maximum is.
    if (total == -1 || total > maximumLength)
        return false;
    std::vector<RouteResult> legs;
    int32_t from = 0;
    int32_t startIndex = -1;
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TargetPtr point;
        points->GetAt(point, i);
        if (!point)
            continue;
        if (options.skipPlaceholderLeg && point->GetKind() == kPlaceholderStart) {
            // A leg's route is stored at its end point, so the leg that leaves a placeholder at i
            // is found at i + 1, and i + 2 is the first point whose leg is recorded. With the
            // placeholder at 0 and usable routes at points 1 to 3, the legs of points 2 and 3 are
            // taken and startIndex becomes 1.
            from = i + 2;
            continue;
        }
        if (i < from)
            continue;
        RouteResult result = point->GetRouteResult();
        if (result.status != kRouteStatusUsable)
            continue;
        legs.push_back(result);
        if (startIndex < 0)
            startIndex = i - 1;
    }
    if (legs.empty())
        return false;
    // A guidance stop still waiting on the worker could end the drive that is about to begin, so
    // the worker is stopped before the simulation file is written and started.
    worker_.Stop();
    RouteSimulationWriter writer(kSimulationFile, std::move(legs));
    if (writer.Write() != 0)
        return false;
    stopSimulationWithGuidance_ = options.stopWithGuidance;
    atReachedStop_ = false; // the drive starts at the plan's start
    {
        std::lock_guard<std::mutex> guard(stopLock_);
        stopAhead_ = false;
    }
    points->ResetReached();
    if (gps->IsRunning())
        gps->SetActive(false);
    // The car waits at its first position until guidance has its route: a starved program
    // would otherwise find it far along the drive, past the advice due on the way.
    gps->StartSimulationAndWait(kSimulationFile, kFirstSimulatedPositionMs, true);
    // Set before the first calculation: CalculateRouteAndGuide then waits for the simulation to be
    // held, not for a real car at a stop, and lifts the hold when it has a route.
    simulationActive_ = true;
    // Legs before the first simulated one count as driven. Bounded: a list whose points do
    // not take the reached flag cannot hold this loop.
    for (int32_t guard = points->GetCount(); guard > 0; --guard) {
        // With startIndex 1 and a current index of 1, one point is marked as reached; when the
        // index is 2 the loop ends, and guidance begins with the end point of the first recorded
        // leg. With startIndex 0 nothing is marked.
        const int32_t current = points->GetCurrentIndex();
        if (current <= 0 || current > startIndex)
            break;
        points->SetCurrentReached();
    }
    for (int attempt = 1; attempt <= kSimulationAttempts; ++attempt) {
        if (CalculateRouteAndGuide(points, nullptr, progress,
                                   {.allowUTurn = true, .useAvoidances = options.useAvoidances}) == kRouteStatusUsable)
            return true;
        plat::Sleep(kSimulationRetryMs);
    }
    // No attempt lifted the hold, so it is done here. The stop queued next also ends the
    // simulation, but only if options.stopWithGuidance was set.
    gps->HoldSimulation(false);
    StopGuidance(false);
    return false;
}

bool RoutingImpl::CalculateDetour(int32_t length, IRouteCalculationDrawer* progress, bool flag, bool show)
{
    // A length of 0 or less is accepted only while a detour is active, and serves to end it.
    if ((length <= 0 && !detourActive_) || !IsNaviLibOpen(GetContext()))
        return false;
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return false;
    if (progress) {
        progress->SetLegCount(1);
        progress->SetCurrentLeg(1);
    }
    const std::vector<AvoidedLink> sections = server->BlockRouteAhead(length, progress, flag ? 1 : 0);
    // An empty list goes to the map control even when show is false, so the map also learns that
    // no section is blocked.
    if (show || sections.empty()) {
        if (six::RefCntPtr<ICoreMapControl> control = MapControl())
            control->ShowDetour(sections);
    }
    // Length 500 with blocked sections makes the detour active and returns true; length 500
    // without any leaves it inactive and returns false. Length 0 always ends inactive and returns
    // true, whatever the server gave back.
    detourActive_ = length >= 1 && !sections.empty();
    return !(length > 0 && sections.empty());
}

void RoutingImpl::StopGuidance(bool synchronous)
{
    // The flags change at once on the caller's thread, while the server may be told later by the
    // worker. From here on OnAdvice drops what the server still sends. OnAdvice itself uses the
    // queued form, so the server is not stopped from within its own callback.
    guidanceActive_ = false;
    guidanceEnded_ = true;
    if (synchronous)
        StopGuidanceJob();
    else
        worker_.Post([this] { StopGuidanceJob(); });
}

void RoutingImpl::StopGuidanceJob()
{
    // Tested in the job and not when it is posted, because the core may close in between. In that
    // case the listeners are not told of the end of guidance either.
    if (!IsNaviLibOpen(GetContext()))
        return;
    if (simulationActive_ && stopSimulationWithGuidance_)
        StopSimulation();
    if (six::RefCntPtr<Onboard::IOnboardServer> server = Server())
        server->StopGuidance();
    NotifyListeners(guidanceStateChanged, false);
}

void RoutingImpl::StopSimulation()
{
    if (!IsNaviLibOpen(GetContext()))
        return;
    six::RefCntPtr<GPSManagerImpl> gps = GpsManager();
    if (!gps)
        return;
    gps->StopSimulation();
    simulationActive_ = false;
    stopSimulationWithGuidance_ = true;
}

RouteDescriptionPtr RoutingImpl::GetRouteDescription(const RouteManagerPtr& points)
{
    std::shared_ptr<AppFunctionalityImpl> app = speech_->GetAppFunctionality();
    // The leading :: is needed to reach the free function, since the plain name would find this
    // member. The local app pointer keeps the object alive while its raw pointer is in use.
    return ::GetRouteDescription(GetContext(), app.get(), points.get(), preferences_.GetVehicleType());
}

RouteDescriptionPtr RoutingImpl::GetCurrentRouteDescription()
{
    return GetRouteDescription(GetCurrentRoutePoints());
}

bool RoutingImpl::AvoidRouteSection(const RouteDescriptionEntry& section, const RouteItemSequencePtr& routeItem,
                                    bool checkOnly)
{
    if (!IsNaviLibOpen(GetContext()))
        return false;
    RoutePlannerPtr planner = Planner();
    return avoided_.Avoid(section, routeItem, checkOnly, planner.get());
}

bool RoutingImpl::ClearAvoidances(bool queryOnly)
{
    if (!IsNaviLibOpen(GetContext()))
        return false;
    // A mere query passes no planner and so does not ask the server for one.
    RoutePlannerPtr planner = queryOnly ? RoutePlannerPtr() : Planner();
    return avoided_.Clear(queryOnly, planner.get());
}

void RoutingImpl::ForgetRoute()
{
    if (RouteManagerPtr points = GetCurrentRoutePoints())
        points->Clear();
    // The planner the component last used: the server's is not asked while the map changes.
    RoutePlannerPtr planner;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        planner = planner_;
    }
    avoided_.Forget(planner.get());
}

void RoutingImpl::RequestAdvicesAsync(bool repeat)
{
    if (guidanceActive_)
        worker_.Post([this, repeat] { RequestAdvices(repeat); });
}

void RoutingImpl::RequestAdvices(bool repeat)
{
    if (!IsNaviLibOpen(GetContext()))
        return;
    DebugTrace("RequestAdvices() - querying OnboardServer\n");
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    const AdviceFacts facts = ReadAdviceFacts(server ? server->RequestAdvice() : AdviceIteratorPtr());
    if (facts.valid && !facts.text.empty())
        speech_->Speak(facts.text, {.abortFirst = true, .noBeep = true, .force = repeat});
    DebugTrace("RequestAdvices() - finished.\n");
}

void RoutingImpl::NotifyDestinationReached(bool final)
{
    NotifyListeners(destinationReached, final);
}

void RoutingImpl::RecalculateForTraffic(IRouteCalculationDrawer* progress)
{
    if (!IsNaviLibOpen(GetContext()) || !guidanceActive_)
        return;
    RouteManagerPtr points = GetCurrentRoutePoints();
    TargetPtr destination;
    // Without a destination still to be reached there is nothing to recalculate. The destination
    // itself goes only to the progress display; the server is not given the plan again.
    if (!points || !points->GetCurrentDestination(destination))
        return;
    six::RefCntPtr<Onboard::IOnboardServer> server = Server();
    if (!server)
        return;
    StartProgress(progress, 1, 1, destination, TargetPtr());
    server->Recalculate(progress);
}

void RoutingImpl::OfferShape(const AdviceShape& shape)
{
    if (shapeHolder_.Set(shape))
        NotifyListeners(adviceShapeChanged, &shapeHolder_);
}

void RoutingImpl::OnPosition(const PositionInfo* position)
{
    if (!position)
        return;
    {
        std::lock_guard<std::mutex> guard(stopLock_);
        lastPoint_ = position->matchedPosition;
        hasLastPoint_ = true;
        if (stopAhead_ && !carAtStop_) {
            const double distance = GeoDistance(lastPoint_.x, lastPoint_.y, stopPoint_.x, stopPoint_.y);
            // The least distance is brought up to date before the test, so a car still coming
            // closer never counts as having passed. A car that came within 30 m, outside
            // kAtStopMetres, counts as past the stop once it is more than 30 + kPastStopMetres
            // away, which covers one that never drives right up to it.
            stopLeast_ = std::min(stopLeast_, distance);
            if (distance <= kAtStopMetres || distance > stopLeast_ + kPastStopMetres) {
                carAtStop_ = true;
                stopChanged_.notify_all();
            }
        }
    }
    // Fetched before the block below, because CachedPlanner takes stateLock_ itself and would
    // block forever if this thread already held it.
    RoutePlannerPtr planner = CachedPlanner();
    const six::IntfPtr<IRetrievalEngine> engine = Engine();
    RoadAttributes attributes;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        UpdateRoadAttributes(roadAttributes_, *position, engine, planner.get());
        // Listeners get this copy after the lock is released, so they may call GetRoadAttributes,
        // which takes it. The pointer they receive is to a local and must not be kept.
        attributes = roadAttributes_;
    }
    NotifyListeners(roadAttributesChanged, &attributes);
}

void RoutingImpl::HoldAtReachedStop(GPSManagerImpl& gps, const RouteManagerPtr& points)
{
    TargetPtr reached;
    GeoPoint end;
    // Called after SetCurrentReached has moved the plan on, so the stop just reached is the one
    // before the current index: with index 2 it is point 1. If that point has no route with an
    // end, the car is held where it is.
    if (points && points->GetCurrentIndex() > 0)
        points->GetAt(reached, points->GetCurrentIndex() - 1);
    if (reached && RouteSimulationWriter::LegEnd(reached->GetRouteResult(), end))
        gps.HoldSimulationAt(end);
    else
        gps.HoldSimulation(true);
}

void RoutingImpl::ExpectCarAtStop(const RouteManagerPtr& points)
{
    TargetPtr reached;
    GeoPoint end;
    if (points && points->GetCurrentIndex() > 0)
        points->GetAt(reached, points->GetCurrentIndex() - 1);
    std::lock_guard<std::mutex> guard(stopLock_);
    // False when there is no reached point or its route gives no end. OnPosition and
    // WaitForCarAtStop then ignore the other stop fields, so the next leg starts without waiting.
    stopAhead_ = reached && RouteSimulationWriter::LegEnd(reached->GetRouteResult(), end);
    stopPoint_ = end;
    // From where the stop is told: a car that then leaves it far behind has passed it.
    stopLeast_ =
        hasLastPoint_ ? GeoDistance(lastPoint_.x, lastPoint_.y, end.x, end.y) : std::numeric_limits<double>::max();
    // A car already within range counts as there at once and needs no further position. If no
    // position is known yet, the maximum distance set above keeps this false.
    carAtStop_ = stopLeast_ <= kAtStopMetres;
}

void RoutingImpl::WaitForCarAtStop()
{
    std::unique_lock<std::mutex> lock(stopLock_);
    if (!stopAhead_ || !atReachedStop_)
        return;
    waitingAtStop_ = true;
    // The lock is released during the wait, so OnPosition can set carAtStop_; a car that is
    // already there is seen without waiting. When the time runs out the next leg goes ahead
    // anyway. On the thread that delivers the positions this would always last the full time,
    // unless the car was already there.
    stopChanged_.wait_for(lock, std::chrono::milliseconds(kStopHoldWaitMs), [this] { return carAtStop_; });
    waitingAtStop_ = false;
    stopAhead_ = false;
}

bool RoutingImpl::IsWaitingForCarAtStop()
{
    std::lock_guard<std::mutex> guard(stopLock_);
    return waitingAtStop_;
}

void RoutingImpl::OnAdvice(const AdviceIteratorPtr& advice)
{
    // Guidance ended (the arrival, a stop) while the server, whose stop is still queued, went
    // on advising: a late advice would speak after the arrival and bring back the route box.
    if (!IsNaviLibOpen(GetContext()) || guidanceEnded_)
        return;
    const AdviceFacts facts = ReadAdviceFacts(advice);
    if (!facts.valid)
        return;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        // Replaced with each valid advice, so one without lanes empties the list and GetLaneInfo
        // then returns false.
        lanes_.clear();
        for (const auto& [type, taken] : facts.lanes)
            lanes_.push_back(RoutingLane{type, taken});
    }
    // The text before the "@" is spoken, and the sign marks an arrival. "Stop@1" speaks "Stop";
    // "@1" speaks nothing but still counts as an arrival. Without the sign, find gives npos and
    // substr returns the whole text.
    const size_t sign = facts.text.find(L'@');
    const std::wstring spoken = facts.text.substr(0, sign);
    if (!spoken.empty())
        speech_->Speak(spoken, {.noBeep = true});
    // Sent before the stop is marked, so listeners that look at the plan during this call still
    // find the reached stop as its current destination.
    NotifyListeners(adviceReceived, advice);
    if (sign != std::wstring::npos) {
        RouteManagerPtr points = GetCurrentRoutePoints();
        bool final = true;
        if (points) {
            points->SetCurrentReached();
            TargetPtr next;
            // The arrival is final when no destination is left after marking this one, and also
            // when there is no plan at all. A finished plan loses its reached marks and its
            // routes.
            final = !points->GetCurrentDestination(next);
            if (final) {
                points->ResetReached();
                points->ForgetRoutes();
            }
        }
        // Set before the notification is posted, because a listener may calculate the next leg in
        // reply, and that calculation reads and clears the flag.
        atReachedStop_ = !final;
        // A simulated car waits at the stop until the next leg's guidance takes it on: at the
        // end of its leg's recording, where the stop lies, rather than where its arrival is said.
        if (!final && simulationActive_) {
            if (six::RefCntPtr<GPSManagerImpl> gps = GpsManager())
                HoldAtReachedStop(*gps, points);
        } else if (!final) {
            ExpectCarAtStop(points);
        }
        // Posted and not called directly: a listener that calculates the next leg may have to wait
        // there for the car, which must not happen inside the server's callback.
        worker_.Post([this, final] { NotifyDestinationReached(final); });
        StopGuidance(false);
    }
    const six::IntfPtr<IRetrievalEngine> engine = Engine();
    bool changed = false;
    MapObjectDescription description;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        changed = UpdateMapObjectFromAdvice(currentObject_, advice, engine);
        description = currentObject_;
    }
    if (changed)
        NotifyListeners(mapObjectChanged, &description);
    OfferShape(facts.shape);
}

void RoutingImpl::OnRoute(const RouteResult* route, bool /*second*/)
{
    MapObjectDescription description;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        // What was read from earlier advices no longer fits a new route, so the map object and the
        // shape are emptied first, and listeners hear of the empty object even if it was empty
        // before.
        currentObject_ = MapObjectDescription();
        description = currentObject_;
    }
    NotifyListeners(mapObjectChanged, &description);
    OfferShape(AdviceShape());
    RouteManagerPtr points = GetCurrentRoutePoints();
    TargetPtr destination;
    // Stores routes the server makes while guidance runs; the route that starts guidance is stored
    // by CalculateRouteAndGuide itself. With a null route or no destination left, the plan stays
    // unchanged.
    if (route && guidanceActive_ && points && points->GetCurrentDestination(destination)) {
        destination->SetRouteResult(*route, false);
        NotifyListeners(routeUpdated);
    }
}

void RoutingImpl::OnPreRecalculation(uint32_t value)
{
    NotifyListeners(preRecalculation, value);
}

void RoutingImpl::OnPostRecalculation()
{
    NotifyListeners(postRecalculation);
}

six::RefCntPtr<ICoreRouting> CreateRoutingImpl(const six::IntfPtr<IComponentContext>& context)
{
    // If memory runs out, the caller gets an empty pointer and no exception from the allocation.
    return six::RefCntPtr<ICoreRouting>(new (std::nothrow) RoutingImpl(context));
}

bool RoutingImpl::GetLaneInfo(std::vector<RoutingLane>& out)
{
    std::lock_guard<std::mutex> guard(stateLock_);
    // The output is overwritten in either case; with false it is an empty list.
    out = lanes_;
    return !lanes_.empty();
}
