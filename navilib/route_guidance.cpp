// The onboard server's route state: calculations on request and for guidance, the request
// thread that recalculates in the background, and the reactions to positions, route progress
// and leaving the route.
#include <array>

#include "base/component_error.h"
#include "navilib/onboard_server.h"
#include "platform/clock.h"
#include "routing/link_length.h"
#include "routing/position_info.h"

namespace Onboard {
namespace {

constexpr int32_t kSeverityError = 2;
void Raise(int32_t code)
{
    RaiseComponentError(kServerComponent, code, kSeverityError, L"");
}

// The route when the planner cannot be attached: the planner's status without routing data.
constexpr int32_t kStatusNoRoutingData = 6;
constexpr int32_t kStatusCancelled = 0;
// Counted from the end of the last off-route handling: until it has passed, OnRouteProgress asks
// for no advice.
constexpr uint32_t kAdviceSpacingMs = 2000;
constexpr uint32_t kPeriodicRecalculationMs = 30000;
constexpr uint32_t kTakeOverWaitMs = 100;
constexpr uint32_t kRequestPollMs = 500;
// A background calculation is cancelled at an off-route handling when it is this old and has
// not got this far; forced ones are given longer.
constexpr uint32_t kSlowCalculationMs = 15000;
constexpr int32_t kSlowCalculationPercent = 80;
constexpr uint32_t kSlowForcedCalculationMs = 30000;
constexpr int32_t kSlowForcedCalculationPercent = 98;
// The shift gives 0x80000000, the top bit alone. BlockRouteAhead clears the top four bits of a
// link id before adding it, so the two cannot overlap.
constexpr uint32_t kBlockedBothDirections = 2u << 30;
constexpr uint32_t kBlockWeight = 2;

// Planner request kinds.
constexpr int32_t kKindOnRequest = 0;
constexpr int32_t kKindFirstGuidance = 1;
constexpr int32_t kKindBackground = 2;
constexpr int32_t kKindTakeOver = 3;

bool IsSignalled(plat::Event* event, uint32_t milliseconds)
{
    return event && plat::WaitForObject(event, milliseconds) == plat::kWaitObject0;
}

} // namespace

// Does its work once: a failure leaves plannerAttached_ false, so the next call tries again, and
// an already open planner is not opened a second time. The positioning gets the planner as route
// source before the server counts as attached.
bool OnboardServer::AttachPlanner()
{
    if (plannerAttached_)
        return true;
    if (!planner_)
        return false;
    if (!planner_->IsOpen() && !planner_->Open(config_.GetKwaPath()))
        return false;
    if (positioning_)
        positioning_->SetRouteSource(planner_);
    plannerAttached_ = true;
    return true;
}

// Leaves out the advice service, whose route the callers set themselves beforehand. notify reaches
// the observer alone.
void OnboardServer::Distribute(const RouteResult& route, bool notify)
{
    if (tracker_)
        tracker_->SetRoute(route);
    if (observer_)
        observer_->SetRoute(route, notify, false);
    if (positioning_)
        positioning_->SetRoute(route);
}

// -1 means no route items at all, 0 a sequence already at its end. Otherwise the times from the
// current item on are added up: 40, 25 and 60 give 125.
int32_t OnboardServer::RemainingTravelTime()
{
    RouteItemSequencePtr items = tracker_ ? tracker_->GetRouteItems() : RouteItemSequencePtr();
    if (!items)
        return -1;
    int32_t seconds = 0;
    for (bool more = items->IsValid(); more; more = items->Next())
        seconds += int32_t(items->Current().time);
    return seconds;
}

void OnboardServer::EnsureAdviceService()
{
    if (!advice_)
        advice_ = std::make_unique<AdviceService>(engine_, &config_, parts_.createAdvisor);
}

RoutePointListPtr OnboardServer::FirstDestination() const
{
    return destinations_.empty() ? RoutePointListPtr() : destinations_.front();
}

bool OnboardServer::CurrentPosition(PositionInfo& out)
{
    return positioning_ && positioning_->GetPosition(out);
}

void OnboardServer::NotifyRouteCalculated(const RouteResult& route, bool recalculated)
{
    NotifyListeners(routeCalculatedList, WordAndFlag<const RouteResult*>{&route, recalculated});
}

void OnboardServer::NotifyAdviceAt(const PositionInfo& position, const RouteItemSequencePtr& items)
{
    if (!advice_)
        return;
    advice_->NotifyAdvice(position, items, false, adviceList);
}

void OnboardServer::CalculateOnRequest(const PositionInfo& position, RoutePointListPtr destination, uint8_t reuse,
                                       RouteProgressListener* listener)
{
    // Taken before planning, while the tracker still holds the old route; Distribute below
    // replaces it.
    const int32_t remaining = RemainingTravelTime();
    EnsureAdviceService();
    advice_->ClearRoute();
    planner_->CalculateFromPosition(currentRoute_, position, std::move(destination), reuse, listener, remaining,
                                    kKindOnRequest, compare_);
    advice_->SetRoute(currentRoute_);
    // A failed result reaches the advice service and the listeners, but tracker, observer and
    // positioning keep the route they had.
    if (currentRoute_.status == kRouteStatusUsable)
        Distribute(currentRoute_, true);
    // While no list is followed, HandleOffRoute now plans with CalculateOnRequest instead of
    // starting guidance afresh.
    recalculated_ = true;
    routeCurrent_ = true;
    NotifyRouteCalculated(currentRoute_, true);
}

void OnboardServer::CalculateFirstGuidance(const PositionInfo& position, RouteProgressListener* listener,
                                           bool freeStart)
{
    recalculated_ = false;
    forced_ = false;
    freeStartPending_ = freeStart;
    EnsureAdviceService();
    // A free start hands over a bare point on the link and so leaves out the car's course; the
    // other call passes the whole position.
    if (freeStart)
        planner_->CalculateRoute(currentRoute_,
                                 planner_->ProjectPointOnLink(position.matchedPosition, position.linkNumber),
                                 FirstDestination(), listener);
    else
        planner_->CalculateFromPosition(currentRoute_, position, FirstDestination(), 0, listener, -1,
                                        kKindFirstGuidance, compare_);
    advice_->SetRoute(currentRoute_);
    if (currentRoute_.status == kRouteStatusUsable) {
        if (tracker_)
            tracker_->SetRoute(currentRoute_);
        if (observer_)
            observer_->SetRoute(currentRoute_, false, true);
        if (positioning_)
            positioning_->SetRoute(currentRoute_);
        NotifyRouteCalculated(currentRoute_, recalculated_);
    }
    // Set for an unusable result too. Together with the tick they let OnRouteProgress ask for a
    // background calculation once more than 30000 ms have passed.
    routeCurrent_ = true;
    delivered_ = true;
    firstGuidanceTick_ = plat::GetTickCount();
}

void OnboardServer::ViaRouteFrom(RouteResult& out, const PositionInfo& position, std::vector<RoutePointListPtr> list,
                                 int32_t& reached, RouteProgressListener* listener, uint8_t forwardOnly)
{
    // list is a copy, so putting the position in front leaves destinations_ alone; otherwise each
    // recalculation would add one more start.
    list.insert(list.begin(), planner_->ProjectPointOnLink(position.matchedPosition, -1));
    planner_->CalculateViaRoute(out, list, reached, listener, forwardOnly);
}

void OnboardServer::CalculateThroughListFrom(const PositionInfo& position, RouteProgressListener* listener)
{
    int32_t reached = 0;
    RouteResult result;
    ViaRouteFrom(result, position, destinations_, reached, listener, forwardOnly_);
    EnsureAdviceService();
    advice_->SetRoute(result);
    // A cancelled plan is not handed to tracker, observer or positioning, whereas other failures
    // are. The listeners hear of the result either way, and currentRoute_ takes it.
    if (result.status != kStatusCancelled) {
        Distribute(result, false);
        recalculated_ = true;
        routeCurrent_ = true;
    }
    NotifyRouteCalculated(result, recalculated_);
    currentRoute_ = result;
}

// Also refreshes speedData_ from the planner, so it is more than a reading call. CalculateRoute
// calls it with serverLock_ held, which relies on the same thread being able to enter that lock
// again.
uint8_t OnboardServer::GetRouteOptionFlag()
{
    MutexGuard guard(serverLock_);
    if (planner_)
        speedData_ = planner_->GetRouteOptions()->perLinkSpeedData;
    return speedData_;
}

void OnboardServer::SetRouteOptionFlag(uint8_t flag)
{
    MutexGuard guard(serverLock_);
    if (!planner_)
        return;
    RouteOptions options = *planner_->GetRouteOptions();
    options.perLinkSpeedData = flag;
    planner_->SetRouteOptions(options);
}

void OnboardServer::GetRoutePlanner(RoutePlannerPtr& out)
{
    MutexGuard guard(serverLock_);
    if (IsOpen())
        AttachPlanner();
    out = planner_;
}

AdviceIteratorPtr OnboardServer::RequestAdvice()
{
    PositionInfo position;
    if (!CurrentPosition(position) || position.linkNumber < 0)
        return {};
    MutexGuard guard(serverLock_);
    RouteItemSequencePtr items = tracker_ ? tracker_->GetRouteItems() : RouteItemSequencePtr();
    if (!advice_ || !items)
        return {};
    return advice_->GetAdvice(position, items, true);
}

void OnboardServer::CalculateRoute(RouteResult& out, const PositionInfo& start, RoutePointListPtr destination,
                                   uint8_t reuse, RouteProgressListener* listener, uint8_t guidance, uint8_t compare,
                                   uint8_t speedData, uint8_t freeStart)
{
    MutexGuard guard(serverLock_);
    guidance_ = guidance != 0;
    listMode_ = false;
    // Old signals are cleared together with the flags below; backgroundPending_ set to false also
    // makes a background run that is still planning drop its result.
    for (const auto& event : {requestEvent_, stopEvent_, failedEvent_, readyEvent_})
        event->Reset();
    newRouteReady_ = false;
    backgroundPending_ = false;
    backgroundFailed_ = false;
    if (!AttachPlanner()) {
        out = RouteResult(kStatusNoRoutingData);
        return;
    }
    progress_.SetCancel(false);
    // Keeps the planner's present option before the next line overwrites it; StopGuidance writes
    // the kept value back.
    speedData_ = GetRouteOptionFlag();
    SetRouteOptionFlag(speedData);
    destinations_.assign(1, std::move(destination));
    compare_ = compare;
    EnsureAdviceService();
    if (guidance_) {
        CalculateFirstGuidance(start, listener, freeStart != 0);
        // The driver hears where the route goes at its start, however far its first manoeuvre.
        advice_->AnnounceAhead();
        if (!advice_->HasAdvisor())
            Raise(kServerNoAdvisor);
        if (!StartRequestThread())
            Raise(kServerNoRequestThread);
    } else {
        CalculateOnRequest(start, FirstDestination(), reuse, listener);
    }
    out = currentRoute_;
}

void OnboardServer::CalculateRouteThroughList(RouteResult& out, const PositionInfo& start,
                                              const std::vector<RoutePointListPtr>& destinations, uint8_t trim,
                                              int32_t& reached, RouteProgressListener* listener, uint8_t forwardOnly)
{
    MutexGuard guard(serverLock_);
    reached = 0;
    listMode_ = true;
    std::vector<RoutePointListPtr> kept = destinations;
    destinations_ = kept;
    if (!AttachPlanner()) {
        out = RouteResult(kStatusNoRoutingData);
        return;
    }
    // The first pass plans the whole list to give TrimDestinationList a route to measure start
    // against. That route is then dropped, but reached keeps the count from this pass, since
    // CalculateThroughListFrom counts into a variable of its own.
    if (trim) {
        RouteResult whole;
        planner_->CalculateViaRoute(whole, kept, reached, listener, forwardOnly);
        if (whole.status != kRouteStatusUsable) {
            out = whole;
            return;
        }
        const GeoPoint nearest = TrimDestinationList(kept, start, whole);
        // ViaRouteFrom will put the position in front of this point, so the order becomes
        // position, nearest point, remaining destinations.
        kept.insert(kept.begin(), planner_->ProjectPointOnLink(nearest, -1));
        destinations_ = kept;
    }
    forwardOnly_ = forwardOnly;
    EnsureAdviceService();
    CalculateThroughListFrom(start, listener);
    advice_->AnnounceAhead();
    out = currentRoute_;
}

bool OnboardServer::Recalculate(RouteProgressListener* listener)
{
    MutexGuard guard(serverLock_);
    if (!AttachPlanner())
        return false;
    PositionInfo position;
    CurrentPosition(position);
    if (guidance_) {
        SetRouteOptionFlag(speedData_);
        // When routeCurrent_ is already false or speedData_ is 0, nothing is requested and the
        // call goes straight on to the advice below.
        if (routeCurrent_ && speedData_) {
            forced_ = true;
            // The forced result is taken over at the next position like a periodic one.
            routeCurrent_ = false;
            delivered_ = false;
            RequestBackground();
        }
    } else {
        const uint8_t reuse = speedData_ ? 0 : 1;
        SetRouteOptionFlag(speedData_ ? 1 : 0);
        CalculateOnRequest(position, tracker_ ? tracker_->GetRoute().destination : RoutePointListPtr(), reuse,
                           listener);
    }
    if (RouteItemSequencePtr items = tracker_ ? tracker_->GetRouteItems() : RouteItemSequencePtr()) {
        CurrentPosition(position);
        NotifyAdviceAt(position, items);
    }
    return true;
}

const std::vector<AvoidedLink>& OnboardServer::BlockRouteAhead(int32_t distance, RouteProgressListener* listener,
                                                               uint8_t recalculate)
{
    MutexGuard guard(serverLock_);
    if (!AttachPlanner())
        return blocked_;
    // Earlier blocks are lifted first, so they do not add up over several calls. A distance below
    // 1 therefore just clears them.
    if (!blocked_.empty())
        planner_->RestoreLinks(blocked_);
    blocked_.clear();
    if (distance >= 1) {
        SetRouteOptionFlag(1);
        PositionInfo position;
        CurrentPosition(position);
        int32_t covered = LinkLengthAhead(engine_.Get(), position);
        RouteItemSequencePtr items = tracker_ ? tracker_->GetRouteItems() : RouteItemSequencePtr();
        if (items && items->IsValid()) {
            // Next comes first, so the item the sequence stands at stays open. Example: distance
            // 500 with 120 left on the current link and following items of 200, 250 and 300 blocks
            // the first two, as covered goes 120, 320, 570.
            while (items->Next() && covered < distance) {
                const RouteItem& item = items->Current();
                AvoidedLink link;
                link.link = (item.linkId & 0x0FFFFFFFu) | kBlockedBothDirections;
                blocked_.push_back(link);
                covered += int32_t(item.length);
            }
        }
        if (!blocked_.empty())
            planner_->AvoidLinks(blocked_, kBlockWeight);
    }
    if (recalculate)
        Recalculate(listener);
    return blocked_;
}

void OnboardServer::StopGuidance()
{
    MutexGuard guard(serverLock_);
    const RouteResult none(kRouteStatusNone);
    if (tracker_)
        tracker_->SetRoute(none);
    if (observer_)
        observer_->SetRoute(none, false, false);
    if (positioning_)
        positioning_->SetRoute(none);
    if (advice_)
        advice_->ClearRoute();
    // Asks a background planner run to stop early, so that it does not hold up the join below.
    progress_.SetCancel(true);
    SetRouteOptionFlag(speedData_);
    destinations_.clear();
    if (!guidance_)
        return;
    routeCurrent_ = false;
    delivered_ = false;
    forced_ = false;
    recalculated_ = false;
    backgroundPending_ = false;
    // RunBackground needs serverLock_ to finish, so joining the thread while holding it would wait
    // for ever.
    guard.Unlock();
    StopRequestThread();
}

bool OnboardServer::HasBackgroundRoute()
{
    MutexGuard guard(serverLock_);
    return newRouteReady_;
}

RouteResult OnboardServer::GetFailedBackgroundRoute()
{
    MutexGuard guard(serverLock_);
    return failedRoute_;
}

// Called with serverLock_ held. The new number makes a run already under way drop its result, and
// the event is set last, when the thread can find the state complete.
void OnboardServer::RequestBackground()
{
    backgroundPending_ = true;
    ++backgroundNumber_;
    backgroundStartTick_ = plat::GetTickCount();
    backgroundFailed_ = false;
    newRouteReady_ = false;
    failedEvent_->Reset();
    readyEvent_->Reset();
    requestEvent_->Set();
}

bool OnboardServer::StartRequestThread()
{
    // A thread left from an earlier guidance calculation serves on.
    if (requestRunning_)
        return true;
    requestThread_.Join();
    // The end signal of the last thread must not end the new one at its first look.
    if (plat::Event* own = requestThread_.GetEvent())
        own->Reset();
    stopEvent_->Reset();
    // Set before the start, because RequestLoop clears it at its end and a later true could
    // overwrite that.
    requestRunning_ = true;
    if (!requestThread_.Start(&OnboardServer::RequestThreadJob, this)) {
        requestRunning_ = false;
        return false;
    }
    return true;
}

void OnboardServer::StopRequestThread()
{
    if (requestRunning_) {
        if (plat::Event* own = requestThread_.GetEvent())
            own->Set();
        // Wakes the thread out of its wait; its own event alone would be seen up to 500 ms later.
        stopEvent_->Set();
    }
    requestThread_.Join();
}

uint32_t OnboardServer::RequestThreadJob(void* self)
{
    static_cast<OnboardServer*>(self)->RequestLoop();
    return 0;
}

void OnboardServer::RequestLoop()
{
    for (;;) {
        if (IsSignalled(requestThread_.GetEvent(), 0))
            break;
        std::array<plat::WaitObject*, 2> events{stopEvent_.get(), requestEvent_.get()};
        const uint32_t result = plat::WaitForObjects(events, kRequestPollMs);
        if (result == plat::kWaitObject0) {
            readyEvent_->Reset();
            break;
        }
        if (result == plat::kWaitObject0 + 1) {
            MutexGuard requestGuard(requestLock_);
            RunBackground();
        }
    }
    requestRunning_ = false;
}

// Works in three steps: copy the request under serverLock_, plan without the lock, then enter it
// again to post the outcome. Planning with the lock held would stop positions and off-route
// handling for as long as it takes.
void OnboardServer::RunBackground()
{
    PositionInfo position;
    CurrentPosition(position);
    MutexGuard guard(serverLock_);
    const uint32_t number = backgroundNumber_;
    const bool forced = forced_;
    const bool listMode = listMode_;
    const std::vector<RoutePointListPtr> destinations = destinations_;
    const uint8_t forwardOnly = forwardOnly_;
    const uint8_t compare = compare_;
    backgroundStartTick_ = plat::GetTickCount();
    // Without a pending request the cancel stays set, for example the one from StopGuidance.
    if (backgroundPending_ && number == backgroundNumber_)
        progress_.SetCancel(false); // a cancel meant for an earlier run
    if (forced)
        SetRouteOptionFlag(speedData_);
    progress_.SetProgress(0);
    guard.Unlock();

    RouteResult result(kStatusNoRoutingData);
    if (planner_) {
        if (listMode) {
            int32_t reached = 0;
            ViaRouteFrom(result, position, destinations, reached, &progress_, forwardOnly);
        } else {
            planner_->CalculateFromPosition(result, position,
                                            destinations.empty() ? RoutePointListPtr() : destinations.front(),
                                            forced ? 0 : 1, &progress_, -1, kKindBackground, compare);
        }
    }

    guard.Lock();
    // Example: the run copied number 4 and RequestBackground made it 5 meanwhile; this result is
    // dropped and the new request gets its own run.
    if (!backgroundPending_ || number != backgroundNumber_)
        return; // given up on, or asked for again meanwhile
    forced_ = false;
    backgroundPending_ = false;
    // A usable route is not kept: the flag and the event just say that one was found, and TakeOver
    // plans again from where the car is by then.
    if (result.status == kRouteStatusUsable) {
        newRouteReady_ = true;
        readyEvent_->Set();
    } else {
        failedRoute_ = result;
        backgroundFailed_ = true;
        failedEvent_->Set();
    }
}

void OnboardServer::OnPosition(const PositionInfo* position)
{
    if (!position)
        return;
    {
        MutexGuard guard(serverLock_);
        // Not while a car at a stop has yet to take the route that may leave it the other way:
        // from its course there, the route taken over began with a U-turn.
        if (!delivered_ && guidance_ && newRouteReady_ && !freeStartPending_ &&
            IsSignalled(readyEvent_.get(), kTakeOverWaitMs)) {
            TakeOver(guard);
            readyEvent_->Reset();
        }
    }
    if (tracker_)
        tracker_->OnPosition(*position);
    NotifyListeners(positionList, position);
}

// Enter with guard holding serverLock_; it is released for the planning and held again on return,
// so callers must expect shared state to have changed.
void OnboardServer::TakeOver(MutexGuard& guard)
{
    // Cleared before the lock is given up, so that a second thread does not take over the same
    // route.
    newRouteReady_ = false;
    PositionInfo position;
    CurrentPosition(position);
    const RoutePointListPtr destination = FirstDestination();
    guard.Unlock();
    RouteResult result;
    if (planner_)
        planner_->CalculateFromPosition(result, position, destination, 1, nullptr, -1, kKindTakeOver, 1);
    guard.Lock();
    currentRoute_ = result;
    EnsureAdviceService();
    // The background route follows on from where the car is: what was said stays said.
    advice_->SetRoute(currentRoute_, true);
    Distribute(currentRoute_, true);
    recalculated_ = true;
    routeCurrent_ = true;
    // With traffic on the new route and speedData_ set, the next background run counts as forced:
    // it plans with reuse 0 and has the longer time limits.
    if (observer_ && observer_->HasTrafficOnRoute() && speedData_)
        forced_ = true;
    NotifyRouteCalculated(currentRoute_, true);
}

void OnboardServer::OnRouteProgress(const RouteProgressEvent& event)
{
    if (!event.position)
        return;
    MutexGuard guard(serverLock_);
    // The free start counts as over with the first progress event, which lets OnPosition take over
    // routes and OnOffRoute handle a wrong course again.
    freeStartPending_ = false;
    const uint32_t now = plat::GetTickCount();
    // The unsigned difference also holds when the tick count wraps: from 4294967000 to 2000 it is
    // 2296, so the 2000 ms have passed.
    if (now - offRouteTick_ > kAdviceSpacingMs && advice_) {
        // With an advisor present, a false answer is treated like leaving the route; without one
        // it has no effect.
        if (!advice_->NotifyAdvice(*event.position, event.items, false, adviceList) && advice_->HasAdvisor()) {
            // HandleOffRoute lets go of the lock once while it waits for the background thread.
            // Were it still held here, that one release would not free it.
            guard.Unlock();
            HandleOffRoute(event.position);
            guard.Lock();
        }
    }
    if (delivered_ && guidance_ && routeCurrent_ &&
        plat::GetTickCount() - firstGuidanceTick_ > kPeriodicRecalculationMs) {
        routeCurrent_ = false;
        delivered_ = false;
        RequestBackground();
    }
}

void OnboardServer::OnOffRoute(const PositionInfo* position)
{
    {
        // A car at a stop turns on its road to take the route that leaves it the other way:
        // until it has, its course against the route's first road is no leaving of the route.
        MutexGuard guard(serverLock_);
        // Without a pending free start items stays empty and the check is skipped. With it, a car
        // still on the link at which the route stands is not taken as having left.
        const RouteItemSequencePtr items = freeStartPending_ ? currentRoute_.GetObject() : RouteItemSequencePtr();
        if (position && items && items->IsValid() &&
            static_cast<int32_t>(items->Current().linkId) == position->linkNumber)
            return;
    }
    HandleOffRoute(position);
}

void OnboardServer::HandleOffRoute(const PositionInfo* eventPosition)
{
    MutexGuard guard(serverLock_);
    // No branch below returns early, so this is matched by the finished notice at the end, also
    // without a planner.
    NotifyListeners(recalculationStartedList, uint32_t(0));
    PositionInfo position;
    if (!CurrentPosition(position) && eventPosition)
        position = *eventPosition;
    if (!planner_) {
        // Nothing to calculate with; the listeners still see the handling end.
    } else if (!guidance_ || routeCurrent_) {
        // Guidance is off or the route still current: there is no background result to wait for,
        // so the new route is planned here on the calling thread.
        if (listMode_) {
            if (currentRoute_.status == kRouteStatusUsable) {
                TrimDestinationList(destinations_, position, currentRoute_);
                CalculateThroughListFrom(position, nullptr);
            }
            // A list route that is not usable is left as it is, but the handling still ends.
        } else if (recalculated_) {
            if (observer_ && observer_->HasTrafficOnRoute())
                SetRouteOptionFlag(speedData_);
            CalculateOnRequest(position, tracker_ ? tracker_->GetRoute().destination : FirstDestination(), 1, nullptr);
        } else {
            SetRouteOptionFlag(0);
            routeCurrent_ = false;
            delivered_ = false;
            CalculateFirstGuidance(position, nullptr, false);
        }
    } else {
        const bool slowLimitForced = forced_;
        const uint32_t age = plat::GetTickCount() - backgroundStartTick_;
        // Example: at 60 per cent after 16000 ms an ordinary calculation is cancelled (below 80,
        // above 15000), while a forced one goes on until it is older than 30000.
        if (backgroundPending_ &&
            progress_.GetProgress() < (slowLimitForced ? kSlowForcedCalculationPercent : kSlowCalculationPercent) &&
            age > (slowLimitForced ? kSlowForcedCalculationMs : kSlowCalculationMs))
            progress_.SetCancel(true);
        // RunBackground posts its outcome under serverLock_; holding it here would make the wait
        // run to its full length.
        if (backgroundPending_ && !newRouteReady_ && !backgroundFailed_) {
            // The wait is bounded: the positioning thread waits here.
            guard.Unlock();
            std::array<plat::WaitObject*, 2> events{failedEvent_.get(), readyEvent_.get()};
            plat::WaitForObjects(events, backgroundWaitMs_);
            guard.Lock();
        }
        if (newRouteReady_) {
            progress_.SetCancel(false);
            TakeOver(guard);
            readyEvent_->Reset();
        } else {
            // Failed with any status, given up on after the wait, or nothing pending: calculate
            // anew. A calculation still running is cancelled and its result dropped.
            progress_.SetCancel(backgroundPending_);
            backgroundPending_ = false;
            backgroundFailed_ = false;
            failedEvent_->Reset();
            routeCurrent_ = false;
            delivered_ = false;
            CalculateFirstGuidance(position, nullptr, false);
        }
    }
    NotifyListeners(recalculationFinishedList);
    // Taken at the end, so the 2000 ms pause before the next advice does not shrink by the time
    // spent planning.
    offRouteTick_ = plat::GetTickCount();
}

void OnboardServer::SetTrafficAvoidanceMode(int32_t mode)
{
    if (observer_)
        observer_->SetMode(mode);
}

bool OnboardServer::AvoidTrafficMessage(uint32_t id)
{
    return observer_ && observer_->AvoidMessage(id);
}

bool OnboardServer::RestoreTrafficMessage(uint32_t id)
{
    return observer_ && observer_->RestoreMessage(id);
}

// Passes on the id alone; the flag is dropped.
void OnboardServer::OnTrafficOnRoute(uint32_t id, bool)
{
    NotifyListeners(trafficOnRouteList, id);
}

void OnboardServer::OnTrafficOffRoute(uint32_t id, bool)
{
    NotifyListeners(trafficOffRouteList, id);
}

} // namespace Onboard
