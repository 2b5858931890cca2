#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/wait_until.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "navilib/onboard_server.h"
#include "navilib/tests/fake_advisor.h"
#include "navilib/tmc_parts.h"
#include "platform/clock.h"
#include "routing/link_length.h"
#include "tmc/tmc_tables.h"
#include "tools/mapgen/tmc_files.h"
#include "navilib/tests/matched_position.h"
#include "navilib/tests/town_database.h"

using namespace Onboard;

namespace {

// Stands in for the positioning system: the test sets the current position and hands it to
// the position listeners as the positioning thread would.
class FakePositioning : public PositioningSystem {
public:
    explicit FakePositioning(six::IntfPtr<IRetrievalEngine> engine) : PositioningSystem(std::move(engine), L"") {}
    bool GetPosition(PositionInfo& out) override
    {
        std::unique_lock<std::mutex> guard(lock);
        // Other threads than the test's (the request thread) wait while held.
        released.wait(guard, [&] { return !hold || std::this_thread::get_id() == testThread; });
        if (override_) {
            out = *override_;
            return true;
        }
        out = current;
        return true;
    }
    void SetRoute(const RouteResult& route) override
    {
        std::lock_guard<std::mutex> guard(lock);
        routeStatuses.push_back(route.status);
    }
    void SetRouteSource(RoutePlannerPtr source) override
    {
        std::lock_guard<std::mutex> guard(lock);
        routeSource = std::move(source);
    }
    void Drive(const PositionInfo& position)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            current = position;
        }
        const PositionInfo* event = &position;
        NotifyListeners(PositionListeners(), event);
    }
    // What GetPosition answers from now on, whatever is driven; empty: the driven position.
    void Answer(std::optional<PositionInfo> position)
    {
        std::lock_guard<std::mutex> guard(lock);
        override_ = std::move(position);
    }

    void Hold(bool on)
    {
        std::lock_guard<std::mutex> guard(lock);
        hold = on;
        released.notify_all();
    }

    std::mutex lock;
    std::condition_variable released;
    bool hold = false;
    const std::thread::id testThread = std::this_thread::get_id();
    PositionInfo current;
    std::optional<PositionInfo> override_;
    std::vector<int32_t> routeStatuses;
    RoutePlannerPtr routeSource;
};

class MessageEngine : public ITmcEngine {
public:
    ~MessageEngine() override { DisconnectAll(); }
    int32_t GetTableNumber() override { return 1; }
    void OnDecodedData(const TmcDecodedData*) override {}
    bool IsOpen() override { return true; }
    bool Open(const std::wstring&, const std::wstring&, six::IntfPtr<IRetrievalEngine>,
              six::RefCntPtr<IServerStreetIndex>, int32_t) override
    {
        return true;
    }
    void Close() override {}
    std::shared_ptr<const TmcMessage> GetMessage(uint32_t id) override
    {
        auto found = messages.find(id);
        return found == messages.end() ? nullptr : std::make_shared<const TmcMessage>(found->second);
    }

    void Add(const TmcMessage& m)
    {
        messages[m.id] = m;
        NotifyListeners(messageAddedList, &m);
    }
    void Change(const TmcMessage& m)
    {
        const TmcMessageChange change{std::make_shared<const TmcMessage>(messages[m.id]),
                                      std::make_shared<const TmcMessage>(m)};
        messages[m.id] = m;
        NotifyListeners(messageChangedList, &change);
    }
    void Remove(uint32_t id)
    {
        TmcMessage m = messages[id];
        messages.erase(id);
        NotifyListeners(messageRemovedList, &m);
    }

    std::map<uint32_t, TmcMessage> messages;
};

// The real clock moved on by a shift the test sets.
class ShiftedClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return plat::SystemTimeSource().PerformanceCounter(); }
    uint64_t PerformanceFrequency() override { return plat::SystemTimeSource().PerformanceFrequency(); }
    uint64_t MonotonicMilliseconds() override { return plat::SystemTimeSource().MonotonicMilliseconds() + shift; }
    void Sleep(uint32_t ms) override { plat::SystemTimeSource().Sleep(ms); }
    std::atomic<uint64_t> shift{0};
};

// What the server's listeners saw, in order.
class EventLog : public ListenerTarget {
public:
    ~EventLog() { DisconnectAll(); }
    void Started(uint32_t) { Add("started"); }
    void Finished() { Add("finished"); }
    void Calculated(const RouteResult* route, bool recalculated)
    {
        Add(std::string(recalculated ? "recalculated " : "first ") + std::to_string(route->status));
    }
    void Advice(const AdviceIteratorPtr&) { ++advices; }
    void TrafficOn(uint32_t id) { Add("on " + std::to_string(id)); }
    void TrafficOff(uint32_t id) { Add("off " + std::to_string(id)); }

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
        changed.notify_all();
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        events.clear();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::atomic<int> advices{0};
};

using Events = std::vector<std::string>;

class Guidance : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        MakeTownDatabase(root_);
        parts.createPositioningSystem = [this](six::IntfPtr<IRetrievalEngine> engine, const std::wstring&) {
            positioning = six::RefCntPtr<FakePositioning>(new FakePositioning(std::move(engine)));
            return PositioningSystemPtr(positioning);
        };
        parts.createAdvisor = MakeFakeAdvisorFactory(&advisor);
        parts.createTmcEngine = [this] { return six::RefCntPtr<ITmcEngine>(tmc); };
        previousClock = plat::SetTimeSource(&clock);
    }
    void TearDown() override
    {
        server.Reset();
        positioning.Reset();
        plat::SetTimeSource(previousClock);
        TownRouting::TearDown();
    }
    OnboardServer& Make()
    {
        auto engine = six::IntfPtr<IRetrievalEngine>(MapDataset::Create(MapFileCache::Create(1024)));
        server = CreateIOnboardServer(engine, six::RefCntPtr<IDatasets>(), parts);
        EXPECT_TRUE(server);
        OnboardServer& s = static_cast<OnboardServer&>(*server);
        EXPECT_TRUE(s.Open(nullptr));
        s.GetRoutePlanner(planner);
        ConnectListener(s.recalculationStartedList, &log, &EventLog::Started);
        ConnectListener(s.recalculationFinishedList, &log, &EventLog::Finished);
        ConnectListener(s.routeCalculatedList, &log, &EventLog::Calculated);
        ConnectListener(s.adviceList, &log, &EventLog::Advice);
        ConnectListener(s.trafficOnRouteList, &log, &EventLog::TrafficOn);
        ConnectListener(s.trafficOffRouteList, &log, &EventLog::TrafficOff);
        return s;
    }
    std::vector<GeoPoint> RoadShape(size_t road) const
    {
        std::vector<GeoPoint> shape;
        for (const IntPoint& p : town_->roads[road].points)
            shape.push_back(MicroDegreesToDegrees(p));
        return shape;
    }
    // A car halfway along the middle segment of a road, in one of its two courses.
    struct CarMidRoad {
        size_t road;
        std::vector<GeoPoint> heading; // the road's shape in the car's course
        int32_t link;
        size_t segment;
        PositionInfo car;
    };
    // Such a car on every road before the last (the destination), both ways.
    std::vector<CarMidRoad> CarsMidRoad() const
    {
        std::vector<CarMidRoad> cars;
        for (size_t road = 0; road + 1 < town_->roads.size(); ++road) {
            const std::vector<GeoPoint> shape = RoadShape(road);
            if (shape.size() < 2)
                continue;
            for (const bool reversed : {false, true}) {
                CarMidRoad c{road, shape, files_->roadIds[road], (shape.size() - 1) / 2, {}};
                if (reversed)
                    std::reverse(c.heading.begin(), c.heading.end());
                c.car = OnShape(c.heading, c.segment, 0.5f, c.link);
                cars.push_back(std::move(c));
            }
        }
        return cars;
    }
    PositionInfo OnRoad(size_t road, bool onRoute = true) const
    {
        const auto shape = RoadShape(road);
        return OnShape(shape, (shape.size() - 1) / 2, 0.5f, files_->roadIds[road], onRoute);
    }
    RoutePointListPtr Destination(size_t road) const
    {
        const auto shape = RoadShape(road);
        return planner->ProjectPointOnLink(shape[shape.size() / 2], files_->roadIds[road]);
    }
    // The route's items with their shapes.
    static std::vector<RouteItem> Items(const RouteResult& route)
    {
        std::vector<RouteItem> items;
        for (RouteItemSequencePtr walk = route.GetObject(); walk && walk->IsValid(); walk->Next())
            items.push_back(walk->Current());
        return items;
    }
    static PositionInfo OnItem(const RouteItem& item, float t = 0.5f, bool onRoute = true)
    {
        return OnShape(item.geometry, 0, t, int32_t(item.linkId), onRoute);
    }
    // A position on the item the given metres before its end.
    static PositionInfo BeforeEnd(const RouteItem& item, double metres)
    {
        const std::vector<GeoPoint>& g = item.geometry;
        for (size_t i = g.size() - 1; i > 0; --i) {
            const double step = GeoDistance(g[i - 1].x, g[i - 1].y, g[i].x, g[i].y);
            if (metres <= step || i == 1)
                return OnShape(g, i - 1, float(std::max(0.0, 1.0 - metres / step)), int32_t(item.linkId));
            metres -= step;
        }
        return OnItem(item);
    }
    // A road of the town that the route does not use.
    size_t RoadOffTheRoute(const RouteResult& route) const
    {
        std::vector<RouteItem> items = Items(route);
        for (size_t r = 0; r < town_->roads.size(); ++r) {
            bool used = false;
            for (const RouteItem& item : items)
                used = used || int32_t(item.linkId) == files_->roadIds[r];
            if (!used && town_->roads[r].points.size() >= 2)
                return r;
        }
        return 0;
    }
    RouteResult Guide(OnboardServer& s, uint8_t guidance = 1)
    {
        RouteResult route;
        s.CalculateRoute(route, OnRoad(0), Destination(town_->roads.size() - 1), 0, nullptr, guidance, 1, 0, 0);
        EXPECT_EQ(route.status, kRouteStatusUsable);
        EXPECT_GE(Items(route).size(), 3u);
        return route;
    }

    ShiftedClock clock;
    plat::ITimeSource* previousClock = nullptr;
    FakeAdvisorSwitch advisor;
    six::RefCntPtr<FakePositioning> positioning;
    six::RefCntPtr<MessageEngine> tmc{new MessageEngine};
    ServerParts parts;
    six::RefCntPtr<IOnboardServer> server;
    RoutePlannerPtr planner;
    EventLog log;
};

TEST_F(Guidance, AGuidedDriveWithAWrongTurnLeavesTheRouteAndTakesANewRoute)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s);
    EXPECT_TRUE(s.IsRequestThreadRunning());
    EXPECT_EQ(positioning->routeSource, planner);
    EXPECT_EQ(positioning->routeStatuses, (std::vector<int32_t>{kRouteStatusUsable}));
    const std::vector<RouteItem> items = Items(route);
    for (size_t i = 0; i < 2; ++i)
        positioning->Drive(OnItem(items[i]));
    EXPECT_EQ(log.Events(), (Events{"first 8"}));
    EXPECT_EQ(log.advices, 2);

    const size_t wrong = RoadOffTheRoute(route);
    positioning->Drive(OnRoad(wrong, false));
    EXPECT_EQ(log.Events(), (Events{"first 8", "started", "first 8", "finished"}));
    const RouteResult now = s.GetCurrentRoute();
    ASSERT_EQ(now.status, kRouteStatusUsable);
    EXPECT_NE(now.route, route.route);
    EXPECT_EQ(int32_t(Items(now).front().linkId), files_->roadIds[wrong]);
    EXPECT_EQ(s.GetRouteTracker()->GetRoute().route, now.route);
    // Driving on along the new route is progress again.
    log.Clear();
    const std::vector<RouteItem> next = Items(now);
    positioning->Drive(OnItem(next[0], 0.8f));
    positioning->Drive(OnItem(next[1]));
    EXPECT_TRUE(log.Events().empty());
}

// At a reached stop the drive goes on along the plan's leg from the stop, which may leave it
// either way; a guided route searched only in the car's heading looped round the block while
// the car turned back.
TEST_F(Guidance, TheRouteFromAReachedStopLeavesItAsThePlansLegDoesInEitherHeading)
{
    OnboardServer& s = Make();
    const size_t destination = town_->roads.size() - 1;
    size_t stops = 0;
    for (size_t road = 0; road < destination && stops < 4; ++road) {
        std::vector<GeoPoint> shape = RoadShape(road);
        if (shape.size() < 2)
            continue;
        ++stops;
        const int32_t link = files_->roadIds[road];
        const size_t segment = (shape.size() - 1) / 2;
        const GeoPoint at = OnShape(shape, segment, 0.5f, link).matchedPosition;
        RouteResult leg;
        planner->CalculateRoute(leg, planner->ProjectPointOnLink(at, link), Destination(destination), nullptr);
        ASSERT_EQ(leg.status, kRouteStatusUsable) << "road " << road;
        for (const bool reversed : {false, true}) {
            std::vector<GeoPoint> heading = shape;
            if (reversed)
                std::reverse(heading.begin(), heading.end());
            // The same point on the road, driven the other way when reversed.
            const PositionInfo car = OnShape(heading, reversed ? shape.size() - 2 - segment : segment, 0.5f, link);
            positioning->Drive(car);
            RouteResult route;
            s.CalculateRoute(route, car, Destination(destination), 0, nullptr, 1, 1, 0, 1);
            ASSERT_EQ(route.status, kRouteStatusUsable) << "road " << road << " reversed " << reversed;
            EXPECT_EQ(route.length, leg.length) << "road " << road << " reversed " << reversed;
            std::vector<uint32_t> driven, planned;
            for (const RouteItem& item : Items(route))
                driven.push_back(item.linkId);
            for (const RouteItem& item : Items(leg))
                planned.push_back(item.linkId);
            EXPECT_EQ(driven, planned) << "road " << road << " reversed " << reversed;
            s.StopGuidance();
        }
    }
    EXPECT_GT(stops, 0u);
}

// Mended: a car at a stop still rolling on in its course, before it turns to take the route
// that leaves the stop the other way, was taken off the route at once, and the route anew went
// on in its course round the block while the car turned back. Until the car has been on the
// route, a course against its first road is no leaving of it; once it has, it is again.
TEST_F(Guidance, ACarTurningOnTheFirstRoadOfTheRouteFromAStopHasNotLeftIt)
{
    OnboardServer& s = Make();
    const size_t destination = town_->roads.size() - 1;
    for (const CarMidRoad& c : CarsMidRoad()) {
        positioning->Drive(c.car);
        RouteResult ahead, free;
        s.CalculateRoute(ahead, c.car, Destination(destination), 0, nullptr, 1, 1, 0, 0);
        s.StopGuidance();
        s.CalculateRoute(free, c.car, Destination(destination), 0, nullptr, 1, 1, 0, 1);
        const std::vector<RouteItem> items = Items(free);
        // A route that turns back on the car's road.
        if (free.status != kRouteStatusUsable || ahead.status != kRouteStatusUsable || free.length >= ahead.length ||
            items.empty() || int32_t(items[0].linkId) != c.link) {
            s.StopGuidance();
            continue;
        }
        log.Clear();
        // Rolling on in its course, against the route, before it turns.
        positioning->Drive(OnShape(c.heading, c.segment, 0.8f, c.link, false));
        EXPECT_EQ(log.Events(), Events{}) << "road " << c.road;
        EXPECT_EQ(s.GetCurrentRoute().route, free.route);
        // Turned and on the route; against it again, it has left it.
        positioning->Drive(OnItem(items[0], 0.5f));
        positioning->Drive(OnShape(c.heading, c.segment, 0.9f, c.link, false));
        EXPECT_EQ(log.Events().empty() ? "" : log.Events().front(), "started") << "road " << c.road;
        s.StopGuidance();
        return;
    }
    FAIL() << "no road of the town where the route from a stop turns back";
}

// Mended: a background route (a traffic recalculation) ready while the car at a stop still
// faced its old course was taken over there at once, from that course: it began with "Now make
// a U-turn", where the route from the stop leaves it either way. It is taken over once the car
// has been on the route.
TEST_F(Guidance, ABackgroundRouteWaitsUntilTheCarAtAStopIsOnTheRoute)
{
    OnboardServer& s = Make();
    const size_t destination = town_->roads.size() - 1;
    for (const CarMidRoad& c : CarsMidRoad()) {
        positioning->Drive(c.car);
        // With speed data the recalculation below runs in the background.
        s.SetRouteOptionFlag(1);
        RouteResult free;
        s.CalculateRoute(free, c.car, Destination(destination), 0, nullptr, 1, 1, 1, 1);
        const std::vector<RouteItem> items = Items(free);
        // A route that turns back on the car's road.
        if (free.status != kRouteStatusUsable || items.empty() || int32_t(items[0].linkId) != c.link ||
            CourseDifference(c.car.matchedCourse, OnItem(items[0], 0.5f).matchedCourse) < 90) {
            s.StopGuidance();
            continue;
        }
        log.Clear();
        ASSERT_TRUE(s.Recalculate(nullptr));
        ASSERT_TRUE(WaitUntil([&] { return s.HasBackgroundRoute(); })) << "road " << c.road;
        // Rolling on in its course before it turns.
        positioning->Drive(OnShape(c.heading, c.segment, 0.8f, c.link, false));
        EXPECT_EQ(log.Events(), Events{}) << "road " << c.road;
        EXPECT_EQ(s.GetCurrentRoute().route, free.route);
        // Turned and on the route; the next position takes the background route over.
        positioning->Drive(OnItem(items[0], 0.5f));
        positioning->Drive(OnItem(items[0], 0.6f));
        EXPECT_EQ(log.Events(), Events{"recalculated 8"}) << "road " << c.road;
        s.StopGuidance();
        return;
    }
    FAIL() << "no road of the town where the route from a stop turns back";
}

// A traffic recalculation taken over a few tens of metres before the arrival, whether it was
// asked for on the arrival's road or on the road before, leads on to the destination. Mended:
// on the route's last item, cut at the destination, a car driving against its road's shape was
// taken for one along it, and the route from it went round the block to arrive.
TEST_F(Guidance, ARouteTakenOverJustBeforeTheArrivalLeadsOnToIt)
{
    struct Case {
        int back = 0;          // items before the last where the recalculation is asked for
        double asked = 100;    // metres before that item's end
        double takenOver = 48; // metres before the destination
    };
    // The last item is about 95 m long: 100 m before its end is its first junction.
    const Case cases[] = {{}, {0, 60, 30}, {1, 20}, {0, 100, 20}};
    for (const Case& c : cases) {
        OnboardServer& s = Make();
        s.SetRouteOptionFlag(1);
        RouteResult route;
        // Half way along the last road's middle segment, some way from either junction.
        const size_t road = town_->roads.size() - 1;
        const RoutePointListPtr destination =
            planner->ProjectPointOnLink(OnRoad(road).matchedPosition, files_->roadIds[road]);
        s.CalculateRoute(route, OnRoad(0), destination, 0, nullptr, 1, 1, 1, 0);
        ASSERT_EQ(route.status, kRouteStatusUsable);
        const std::vector<RouteItem> items = Items(route);
        ASSERT_GE(items.size(), 3u);
        const RouteItem& last = items.back();
        const RouteItem& asked = items[items.size() - 1 - size_t(c.back)];
        for (size_t i = 0; i + 1 + size_t(c.back) < items.size(); ++i)
            positioning->Drive(OnItem(items[i]));
        positioning->Drive(BeforeEnd(asked, c.asked));
        log.Clear();
        ASSERT_TRUE(s.Recalculate(nullptr));
        ASSERT_TRUE(WaitUntil([&] { return s.HasBackgroundRoute(); }));
        for (double before = c.takenOver; before > 4; before -= 4)
            positioning->Drive(BeforeEnd(last, before));
        const Events events = log.Events();
        EXPECT_EQ(events.empty() ? "" : events.front(), "recalculated 8") << "asked " << c.asked << " back " << c.back;
        EXPECT_EQ(std::count(events.begin(), events.end(), "started"), 0)
            << "asked " << c.asked << " back " << c.back << " taken over " << c.takenOver;
        const RouteResult now = s.GetCurrentRoute();
        ASSERT_FALSE(Items(now).empty());
        EXPECT_EQ(Items(now).back().linkId, last.linkId);
        EXPECT_LE(now.length, int32_t(asked.length) + int32_t(last.length));
        s.StopGuidance();
        server.Reset();
    }
}

TEST_F(Guidance, ThePeriodicBackgroundRouteIsTakenOverOnceAtTheNextPosition)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s);
    const std::vector<RouteItem> items = Items(route);
    positioning->Drive(OnItem(items[0], 0.2f));
    clock.shift += 31000;
    positioning->Drive(OnItem(items[0], 0.4f)); // asks for the background calculation
    float t = 0.4f;
    ASSERT_TRUE(WaitUntil([&] {
        t += 0.0005f;
        positioning->Drive(OnItem(items[0], t));
        return log.Events().size() >= 2;
    }));
    EXPECT_EQ(log.Events(), (Events{"first 8", "recalculated 8"}));
    EXPECT_EQ(s.GetCurrentRoute().status, kRouteStatusUsable);
    // Mended: the new route's advisor said the manoeuvre's middle phase again. It takes over
    // what the one before it said.
    EXPECT_EQ(advisor.carried, 1);
    // Once only: the period starts again with the next first guidance calculation.
    clock.shift += 31000;
    for (int i = 0; i < 20; ++i) {
        t += 0.0005f;
        positioning->Drive(OnItem(items[0], t));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(log.Events().size(), 2u);
}

// A failed background result used to replace the working route, and only status 0 led to a
// new calculation: the next off-route handling then waited for nothing.
TEST_F(Guidance, AFailedBackgroundCalculationKeepsTheRouteAndTheNextOffRouteCalculatesAnew)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s);
    const std::vector<RouteItem> items = Items(route);
    PositionInfo nowhere = OnRoad(0);
    nowhere.gps.longitude = nowhere.matchedPosition.x = 170.0f;
    nowhere.gps.latitude = nowhere.matchedPosition.y = -80.0f;
    nowhere.linkNumber = -1;
    positioning->Answer(nowhere);
    clock.shift += 31000;
    positioning->Drive(OnItem(items[0], 0.3f));
    ASSERT_TRUE(WaitUntil([&] { return s.GetFailedBackgroundRoute().status != kRouteStatusNone; }));
    EXPECT_NE(s.GetFailedBackgroundRoute().status, kRouteStatusUsable);
    EXPECT_NE(s.GetFailedBackgroundRoute().status, 0);
    EXPECT_EQ(s.GetCurrentRoute().route, route.route);
    positioning->Answer(std::nullopt);

    const auto before = std::chrono::steady_clock::now();
    positioning->Drive(OnRoad(RoadOffTheRoute(route), false));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(log.Events(), (Events{"first 8", "started", "first 8", "finished"}));
    EXPECT_EQ(s.GetCurrentRoute().status, kRouteStatusUsable);
    EXPECT_NE(s.GetCurrentRoute().route, route.route);
    // A route from where the car left the old one starts its advice afresh.
    EXPECT_EQ(advisor.carried, 0);
}

// The off-route handling used to wait without a limit for the background result.
TEST_F(Guidance, AnOffRouteHandlingGivesUpOnABackgroundCalculationThatDoesNotEnd)
{
    OnboardServer& s = Make();
    s.SetBackgroundWaitLimit(200);
    const RouteResult route = Guide(s);
    const std::vector<RouteItem> items = Items(route);
    positioning->Hold(true);
    clock.shift += 31000;
    positioning->Drive(OnItem(items[0], 0.3f));
    const auto before = std::chrono::steady_clock::now();
    positioning->Drive(OnRoad(RoadOffTheRoute(route), false));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(log.Events(), (Events{"first 8", "started", "first 8", "finished"}));
    const RouteResult now = s.GetCurrentRoute();
    EXPECT_TRUE(s.Progress().IsCancelled());
    // The late result is dropped: it is not taken over.
    positioning->Hold(false);
    const std::vector<RouteItem> next = Items(now);
    for (int i = 0; i < 30; ++i) {
        positioning->Drive(OnItem(next[0], 0.1f + 0.01f * float(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(log.Events().size(), 4u);
    EXPECT_EQ(s.GetCurrentRoute().route, now.route);
}

TEST_F(Guidance, AnInvalidAdviceLeadsToOneOffRouteHandling)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s);
    const std::vector<RouteItem> items = Items(route);
    advisor.valid = false;
    positioning->Drive(OnItem(items[0], 0.3f));
    // Within two seconds of that handling no advice is asked for.
    positioning->Drive(OnItem(items[0], 0.4f));
    EXPECT_EQ(log.Events(), (Events{"first 8", "started", "first 8", "finished"}));
    EXPECT_EQ(log.advices, 0);
}

TEST_F(Guidance, BlockingTheRoadAheadAvoidsTheLinksAfterTheVehiclesItem)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s, 0);
    EXPECT_FALSE(s.IsRequestThreadRunning());
    const std::vector<RouteItem> items = Items(route);
    positioning->Drive(OnItem(items[0], 0.1f));
    EXPECT_TRUE(s.BlockRouteAhead(0, nullptr, 0).empty());

    std::vector<AvoidedLink> blocked = s.BlockRouteAhead(1000000, nullptr, 0);
    ASSERT_EQ(blocked.size(), items.size() - 1);
    for (size_t i = 0; i < blocked.size(); ++i) {
        EXPECT_EQ(blocked[i].link >> 30, 2u);
        EXPECT_EQ(blocked[i].link & 0x0FFFFFFFu, items[i + 1].linkId & 0x0FFFFFFFu);
    }
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);
    // Shorter than the rest of the current link: nothing, and the old block is lifted.
    EXPECT_TRUE(s.BlockRouteAhead(1, nullptr, 0).empty());
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u);

    // Blocking the next link with a recalculation: a new route that leaves it out.
    log.Clear();
    six::IntfPtr<IRetrievalEngine> engine;
    s.GetRetrievalEngine(engine);
    blocked = s.BlockRouteAhead(LinkLengthAhead(engine.Get(), OnItem(items[0], 0.1f)) + 1, nullptr, 1);
    ASSERT_FALSE(blocked.empty());
    EXPECT_EQ(log.Events(), (Events{"recalculated 8"}));
    for (const RouteItem& item : Items(s.GetCurrentRoute()))
        EXPECT_NE(item.linkId, items[1].linkId);
}

TEST_F(Guidance, StoppingGuidanceEndsTheRequestThreadAndClearsTheTrackedRoute)
{
    OnboardServer& s = Make();
    Guide(s, 0);
    s.StopGuidance();
    EXPECT_FALSE(s.IsRequestThreadRunning());
    Guide(s, 1);
    EXPECT_TRUE(s.IsRequestThreadRunning());
    s.StopGuidance();
    EXPECT_FALSE(s.IsRequestThreadRunning());
    EXPECT_EQ(positioning->routeStatuses.back(), kRouteStatusNone);
    EXPECT_EQ(s.GetRouteTracker()->GetRoute().status, kRouteStatusNone);
    EXPECT_EQ(s.GetCurrentRoute().status, kRouteStatusUsable);
    // Guidance again starts a new thread.
    Guide(s, 1);
    EXPECT_TRUE(s.IsRequestThreadRunning());
}

// The off-route handling of a list route that is not usable used to end without telling that
// the recalculation it announced had finished.
TEST_F(Guidance, AnUnusableListRouteStillEndsTheOffRouteHandling)
{
    OnboardServer& s = Make();
    RoutePointListPtr nowhere = planner->ProjectPointOnLink(GeoPoint{170.0f, -80.0f}, -1);
    RouteResult route;
    int32_t reached = -1;
    s.CalculateRouteThroughList(route, OnRoad(0), {Destination(3), nowhere}, 0, reached, nullptr, 0);
    ASSERT_NE(route.status, kRouteStatusUsable);
    EXPECT_EQ(reached, 0);
    log.Clear();
    positioning->Drive(OnRoad(1));
    EXPECT_EQ(log.Events(), (Events{"started", "finished"}));
}

TEST_F(Guidance, AListRouteIsRecalculatedThroughThePointsNotYetReached)
{
    OnboardServer& s = Make();
    RouteResult route;
    int32_t reached = -1;
    const size_t last = town_->roads.size() - 1;
    s.CalculateRouteThroughList(route, OnRoad(0), {Destination(last / 2), Destination(last)}, 0, reached, nullptr, 0);
    ASSERT_EQ(route.status, kRouteStatusUsable);
    log.Clear();
    positioning->Drive(OnRoad(RoadOffTheRoute(route), false));
    EXPECT_EQ(log.Events(), (Events{"started", "recalculated 8", "finished"}));
}

TEST_F(Guidance, TrafficMessagesOnTheRouteAreReportedAndAvoided)
{
    OnboardServer& s = Make();
    const RouteResult route = Guide(s, 0);
    const std::vector<RouteItem> items = Items(route);
    TrafficRouteObserver& observer = *s.GetTrafficRouteObserver();
    GeoRect box{items[1].x - 0.001f, items[1].y - 0.001f, items[1].x + 0.001f, items[1].y + 0.001f};
    const auto message = [&](uint32_t id, bool flag, GeoRect at, uint32_t link) {
        TmcMessage m;
        m.id = id;
        m.flag = flag;
        m.rect[0] = at.x1;
        m.rect[1] = at.y1;
        m.rect[2] = at.x2;
        m.rect[3] = at.y2;
        m.links.push_back(AvoidedLink{(link & 0x0FFFFFFFu) | (2u << 30), {-1, -1, -1}});
        m.avoidance.value = 4;
        return m;
    };
    tmc->Add(message(1, 1, box, items[1].linkId));
    tmc->Add(message(2, 1, GeoRect{-10.0f, -10.0f, -9.0f, -9.0f}, items[1].linkId)); // far from the route
    tmc->Add(message(3, 0, box, items[2].linkId));
    log.Clear();
    EXPECT_FALSE(observer.AvoidMessage(3));

    observer.SetMode(kTrafficAutomatic);
    EXPECT_EQ(log.Events(), (Events{"on 1", "on 3"}));
    EXPECT_TRUE(observer.HasTrafficOnRoute());
    // Every message with the flag is avoided, on the route or not.
    EXPECT_TRUE(observer.IsAvoided(1));
    EXPECT_TRUE(observer.IsAvoided(2));
    EXPECT_FALSE(observer.IsAvoided(3));
    observer.SetMode(kTrafficAutomatic);
    EXPECT_FALSE(observer.AvoidMessage(3));
    EXPECT_EQ(log.Events().size(), 2u);

    tmc->Remove(1);
    EXPECT_EQ(log.Events().back(), "off 1");
    EXPECT_FALSE(observer.IsAvoided(1));
    // A flag that changes in the automatic mode avoids or restores the message; a message that
    // moves off the route is reported so.
    TmcMessage changed = tmc->messages[3];
    changed.flag = true;
    tmc->Change(changed);
    EXPECT_TRUE(observer.IsAvoided(3));
    changed.flag = false;
    changed.links[0].link = (2u << 30) | 0x0FFFFFFu;
    tmc->Change(changed);
    EXPECT_FALSE(observer.IsAvoided(3));
    EXPECT_EQ(log.Events().back(), "off 3");
    changed.links[0].link = (items[2].linkId & 0x0FFFFFFFu) | (2u << 30);
    tmc->Change(changed);
    EXPECT_EQ(log.Events().back(), "on 3");

    // Manual mode: the message is avoided on request, and the answer says so.
    observer.SetMode(kTrafficManual);
    EXPECT_TRUE(observer.AvoidMessage(3));
    EXPECT_TRUE(observer.IsAvoided(3));
    EXPECT_FALSE(observer.AvoidMessage(3));
    EXPECT_TRUE(observer.RestoreMessage(3));
    EXPECT_FALSE(observer.IsAvoided(3));

    // A route that is not usable reports nothing.
    log.Clear();
    EXPECT_FALSE(observer.SetRoute(RouteResult(3), true, false));
    tmc->Add(message(4, 0, box, items[1].linkId));
    EXPECT_TRUE(log.Events().empty());
}

// Writes the engine's list events into the log after the observer has handled each, with
// whether the observer and the planner then avoid the message's links.
struct AvoidanceProbe : ListenerTarget {
    ~AvoidanceProbe() { DisconnectAll(); }
    void Added(const TmcMessage* m) { Note("+", *m); }
    void Removed(const TmcMessage* m) { Note("-", *m); }
    void Changed(const TmcMessageChange* c) { Note("~", *c->after); }
    void Note(const std::string& what, const TmcMessage& m)
    {
        const bool avoided = observer->IsAvoided(m.id);
        const bool planned = planner->GetAvoidanceByte(m.links) >= 0;
        log->Add(what + std::to_string(m.id) + (avoided ? " avoided" : "") + (planned ? " planned" : ""));
    }
    EventLog* log = nullptr;
    TrafficRouteObserver* observer = nullptr;
    RoutePlannerPtr planner;
};

// The TMC parts on a guided route: a station sends a queue on the route, a closure elsewhere,
// the queue again, its update to stationary traffic (with a detour advised), the same grown
// by one more road, and the queue's end.
TEST_F(Guidance, AReplayedStationsMessagesOnAndOffTheRouteReachTheObserverThroughTheTmcParts)
{
    std::string error;
    ASSERT_TRUE(mapgen::WriteTmcFiles(*town_, files_->roadIds, {3, 0}, root_ / "Town", &error)) << error;
    six::IntfPtr<ITunerDriver> driver;
    CreateTmcTunerDriver(driver);
    ASSERT_TRUE(driver);
    AddTmcParts(parts, [driver] { return driver; });
    OnboardServer& s = Make();
    const std::vector<RouteItem> items = Items(Guide(s));

    // A stretch between two neighbouring locations that the rest of the route drives after the
    // vehicle's item, and one whose road the route does not use in either direction: the
    // primary location and the direction.
    const auto locations = mapgen::TownLocations(*town_, files_->roadIds);
    const auto driven = [&](const std::vector<std::pair<uint32_t, bool>>& links, bool eitherWay) {
        for (const auto& [link, along] : links)
            for (size_t i = eitherWay ? 0 : 1; i < items.size(); ++i)
                if (eitherWay ? (items[i].linkId & 0x0FFFFFFFu) == link
                              : MessageLinkMatches(MakeLinkWord(along ? kLinkAlong : kLinkAgainst, link), items[i]))
                    return true;
        return false;
    };
    std::pair<uint16_t, bool> queue{0, false}, closure{0, false};
    const tmcwriter::LocationRow* closedFrom = nullptr;
    for (const auto& l : locations) {
        for (const bool negative : {false, true}) {
            const uint16_t next = negative ? l.negative : l.positive;
            const auto& links = negative ? l.negativeLinks : l.positiveLinks;
            if (next == 0 || links.empty())
                continue;
            const uint16_t back = negative ? l.positive : l.negative; // where the queue grows
            if (!queue.first && driven(links, false) && back != 0 &&
                !(negative ? locations[back - 1].negativeLinks : locations[back - 1].positiveLinks).empty())
                queue = {next, negative};
            else if (!closure.first && !negative && l.negative != 0 && !driven(links, true) &&
                     !locations[next - 1].positiveLinks.empty() && !locations[l.negative - 1].positiveLinks.empty()) {
                closure = {next, negative};
                closedFrom = &l;
            }
        }
    }
    ASSERT_NE(queue.first, 0);
    ASSERT_NE(closure.first, 0);
    // The drive along the street through the closed road, from the road before to the road after.
    const auto roadOf = [&](uint16_t location) {
        const uint32_t link = locations[location - 1].positiveLinks[0].first;
        return size_t(std::find(files_->roadIds.begin(), files_->roadIds.end(), int32_t(link)) -
                      files_->roadIds.begin());
    };
    const uint32_t closedLink = closedFrom->positiveLinks[0].first;
    // Searches that read the traffic avoidance (the guided route was calculated without).
    s.SetRouteOptionFlag(1);
    const auto drivesThrough = [&](bool back) {
        const size_t before = roadOf(closedFrom->negative), after = roadOf(closure.first);
        RouteResult r;
        planner->CalculateRoute(r, Destination(back ? after : before), Destination(back ? before : after), nullptr);
        EXPECT_EQ(r.status, kRouteStatusUsable);
        for (const RouteItem& item : Items(r))
            if ((item.linkId & 0x0FFFFFFFu) == closedLink)
                return true;
        return false;
    };
    ASSERT_TRUE(drivesThrough(false));
    ASSERT_TRUE(drivesThrough(true));

    constexpr uint16_t kPi = 0x1234;
    std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(kPi, "TOWN FM");
    records.push_back(tmcwriter::SystemInfoGroup(kPi, 3));
    const auto send = [&](uint16_t event, std::pair<uint16_t, bool> at, uint8_t extent = 1) {
        tmcwriter::MessageFields m;
        m.event = event;
        m.location = at.first;
        m.negative = at.second;
        m.extent = extent;
        for (const auto& g : tmcwriter::MessageGroups(kPi, m))
            records.push_back(g);
        records.push_back(tmcwriter::SystemInfoGroup(kPi, 3));
    };
    send(108, queue);
    send(401, closure);
    send(108, queue);
    send(101, queue);
    send(101, queue, 2);
    send(115, queue);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].time = uint32_t(300 + 10 * i);
    ASSERT_TRUE(
        tmcwriter::WriteFile((root_ / "My Documents" / "SIMULATE.RDS").string(), tmcwriter::FormatRecording(records)));

    // The observer compares with the rest of the route the tracker reports.
    positioning->Drive(OnItem(items[0]));
    TrafficRouteObserver& observer = *s.GetTrafficRouteObserver();
    observer.SetMode(kTrafficAutomatic);
    six::RefCntPtr<ITmcEngine> engine;
    s.GetTmcEngine(engine);
    ASSERT_TRUE(engine && engine->IsOpen());
    AvoidanceProbe probe;
    probe.log = &log;
    probe.observer = &observer;
    probe.planner = planner;
    ConnectListener(engine->messageAddedList, &probe, &AvoidanceProbe::Added);
    ConnectListener(engine->messageRemovedList, &probe, &AvoidanceProbe::Removed);
    ConnectListener(engine->messageChangedList, &probe, &AvoidanceProbe::Changed);
    log.Clear();
    six::RefCntPtr<ITmcDecodingJob> job;
    s.StartTmcEventJob(job);
    ASSERT_TRUE(job);
    plat::Sleep(50);
    ASSERT_TRUE(driver->Open(0, 38400, nullptr, false));
    // A flagged message's update with more links has the planner avoid the new links.
    const Events expected{"on 1",  "+1", "+2 avoided planned", "~1 avoided planned", "~1 avoided planned",
                          "off 1", "-1"};
    WaitUntil([&] { return log.Events().size() >= expected.size(); });
    // Give a late, unwanted event the time to come.
    plat::Sleep(200);
    EXPECT_EQ(log.Events(), expected);
    ASSERT_TRUE(engine->GetMessage(2));
    EXPECT_EQ(engine->GetMessage(2)->event, 401);
    EXPECT_TRUE(observer.IsAvoided(2));
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);
    // The closure stays, in its direction only: the street is left for a detour one way, even
    // though the last route before it drove the road the other way.
    EXPECT_FALSE(drivesThrough(false));
    EXPECT_TRUE(drivesThrough(true));
    server.Reset();
    driver->Close();
}

TEST(TrafficLinks, DirectionCodesMatchTheItemsTravelDirection)
{
    RouteItem along;
    along.linkId = 77;
    RouteItem against = along;
    against.routeFlags = 1u << 27;
    struct Case {
        uint32_t code;
        bool along, against;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, false, true}}) {
        EXPECT_EQ(MessageLinkMatches((c.code << 30) | 77u, along), c.along) << c.code;
        EXPECT_EQ(MessageLinkMatches((c.code << 30) | 77u, against), c.against) << c.code;
    }
    EXPECT_FALSE(MessageLinkMatches((2u << 30) | 78u, along));
}

} // namespace
