#include "navilib/routing_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mapdata/tests/kwa_dataset_fixture.h"
#include "mapview/tests/recording_canvas.h"
#include "navilib/core_view_drawers.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/onboard_server.h"
#include "navilib/target.h"
#include "navilib/tests/matched_position.h"
#include "navilib/tests/scripted_advisor.h"
#include "navilib/tests/town_database.h"
#include "base/tests/wait_until.h"
#include "base/service_slot.h"
#include "poi/place_result_items.h"
#include "positioning/positioning_system.h"
#include "routing/position_info.h"
#include "routing/route_simulation_writer.h"

namespace {

using Events = std::vector<std::string>;

// Stands in for the positioning system: the test hands positions to the listeners as the
// positioning thread would; a start of the receiver simulation drives the first one.
class FakePositioning : public PositioningSystem {
public:
    FakePositioning(six::IntfPtr<IRetrievalEngine> engine, const std::wstring& ini)
        : PositioningSystem(std::move(engine), ini)
    {}
    bool GetPosition(PositionInfo& out) override
    {
        std::lock_guard<std::mutex> guard(lock);
        out = current;
        return true;
    }
    void SetRoute(const RouteResult&) override {}
    void SetRouteSource(RoutePlannerPtr) override {}
    bool Control(int32_t command) override
    {
        std::function<void()> start;
        {
            std::lock_guard<std::mutex> guard(lock);
            commands.push_back(command);
            if (command == kPosSysStart)
                start = onStart;
        }
        if (start)
            start();
        return true;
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
    std::vector<int32_t> Commands()
    {
        std::lock_guard<std::mutex> guard(lock);
        return commands;
    }
    // Each hold of a replay, and each release with whether guidance was on by then.
    void HoldReplay(bool hold) override
    {
        PositioningSystem::HoldReplay(hold);
        const bool guided = guidance && guidance();
        std::lock_guard<std::mutex> guard(lock);
        holds.push_back(hold ? "hold" : guided ? "release, guided" : "release");
    }
    void HoldReplayAt(const GeoPoint& point) override
    {
        PositioningSystem::HoldReplayAt(point);
        std::lock_guard<std::mutex> guard(lock);
        holds.push_back("hold at a point");
        holdPoint = point;
    }
    // Held at once unless the test drives the car to its hold.
    bool IsReplayHeld() const override
    {
        ++heldAsked;
        return held;
    }
    Events Holds()
    {
        std::lock_guard<std::mutex> guard(lock);
        return holds;
    }

    std::mutex lock;
    PositionInfo current;
    std::vector<int32_t> commands;
    std::function<void()> onStart;
    std::function<bool()> guidance;
    Events holds;
    GeoPoint holdPoint;
    std::atomic<bool> held{true};
    mutable std::atomic<int> heldAsked{0};
};

struct FakeSpeech : IRoutingSpeech {
    void ReleaseCaches() override { ++releases; }
    void SetTravelMode(int32_t type) override { travelModes.push_back(type); }
    void Speak(const std::wstring& text, SpeakOptions options) override
    {
        std::lock_guard<std::mutex> guard(lock);
        spoken.push_back(text);
        flags.push_back({options.abortFirst, options.noBeep, options.force});
    }
    std::vector<std::wstring> Spoken()
    {
        std::lock_guard<std::mutex> guard(lock);
        return spoken;
    }
    std::mutex lock;
    std::vector<std::wstring> spoken;
    std::vector<std::array<bool, 3>> flags;
    std::atomic<int> releases{0};
    std::vector<int32_t> travelModes;
};

struct FakeMapControl : ICoreMapControl {
    ~FakeMapControl() override { DisconnectAll(); }
    bool IsNightDisplay() override { return false; }
    void OnPosition(const PositionInfo*) override {}
    void OnGuidanceState(bool active) override { guidance.push_back(active); }
    void OnRouteUpdated() override { ++routeUpdates; }
    void ClearRoute() override {}
    void SuspendDrawing() override {}
    void ReloadAfterMapChange() override {}
    void SetLandmarkFile(const std::wstring&) override {}
    void ShowDetour(const std::vector<AvoidedLink>& sections) override { detours.push_back(sections); }
    std::vector<bool> guidance;
    std::atomic<int> routeUpdates{0};
    std::vector<std::vector<AvoidedLink>> detours;
};

struct FakeTmc : ICoreTmcManager {
    ~FakeTmc() override { DisconnectAll(); }
    int32_t ControlTuner(int32_t, int32_t, int32_t) override { return 0; }
    void SetLanguage(int32_t) override {}
    void SaveState() override {}
    void SetMapChanging(bool) override {}
    // Guidance stopped on its job's thread tells it there.
    void OnGuidanceState(bool active) override { Note(active ? "guidance on" : "guidance off"); }
    void PrepareGuidedCalculation() override { Note("prepare"); }
    void ApplyTrafficMode() override { Note("traffic mode"); }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.clear();
    }

private:
    void Note(std::string call)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(std::move(call));
    }
    std::mutex lock;
    std::vector<std::string> calls; // guarded by lock
};

// What the Routing component's lists said, in order.
struct RoutingEvents : ListenerTarget {
    ~RoutingEvents() { DisconnectAll(); }
    void Connect(RoutingImpl& r)
    {
        ConnectListener(r.guidanceStateChanged, this, &RoutingEvents::Guidance);
        ConnectListener(r.routeUpdated, this, &RoutingEvents::Route);
        ConnectListener(r.destinationReached, this, &RoutingEvents::Destination);
        ConnectListener(r.adviceReceived, this, &RoutingEvents::Advice);
        ConnectListener(r.mapObjectChanged, this, &RoutingEvents::MapObject);
        ConnectListener(r.roadAttributesChanged, this, &RoutingEvents::Road);
        ConnectListener(r.adviceShapeChanged, this, &RoutingEvents::Shape);
        ConnectListener(r.settingsChanged, this, &RoutingEvents::Settings);
    }
    void Guidance(bool on) { Add(on ? "guidance on" : "guidance off"); }
    void Route() { Add("route"); }
    void Destination(bool final) { Add(final ? "final destination" : "destination"); }
    void Advice(const AdviceIteratorPtr&) { Add("advice"); }
    void MapObject(const MapObjectDescription*) { ++mapObjects; }
    void Road(const RoadAttributes* attributes)
    {
        ++roads;
        lastSpeed = attributes->currentSpeed;
    }
    void Shape(AdviceShapeHolder*) { ++shapes; }
    void Settings() { ++settings; }
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }
    Events Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    std::mutex lock;
    Events events;
    std::atomic<int> mapObjects{0}, roads{0}, shapes{0}, settings{0}, lastSpeed{-1};
};

struct Progress : IRouteCalculationDrawer {
    void SetLegCount(int32_t legs) override { calls.push_back("legs " + std::to_string(legs)); }
    void SetCurrentLeg(int32_t leg) override { calls.push_back("leg " + std::to_string(leg)); }
    void SetLegEndpoints(const TargetPtr& start, const TargetPtr& end) override
    {
        calls.push_back(std::string("ends ") + (start ? "s" : "-") + (end ? "e" : "-"));
    }
    void SetProgress(int32_t) override {}
    std::vector<std::string> calls;
};

class RoutingOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        LayOutTownDatabaseFolder(root_);
        namespace fs = std::filesystem;
        fs::create_directories(root_ / "Nav");
        fs::create_directories(root_ / "My Documents");
        std::ofstream(root_ / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        std::ofstream(root_ / "Nav" / "spgps.ini")
            << "[NMEA]\r\nInput1=GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,\r\n"
               "Input2=GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,\r\n";

        core = CreateNaviLibCoreImpl(CoreSetup());
        ASSERT_TRUE(core);
        ASSERT_TRUE(core->Open());
        ASSERT_TRUE(core->GetMapControlImpl(true));
        auto made = core->GetRouting(true);
        ASSERT_TRUE(made);
        routing = &static_cast<RoutingImpl&>(*made);
        events.Connect(*routing);
        core->GetOnboardServer()->GetRoutePlanner(planner);
        ASSERT_TRUE(planner);
    }
    NaviLibCoreSetup CoreSetup()
    {
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.serverParts.createPositioningSystem = [this](six::IntfPtr<IRetrievalEngine> engine,
                                                           const std::wstring& ini) {
            positioning = six::RefCntPtr<FakePositioning>(new FakePositioning(std::move(engine), ini));
            return PositioningSystemPtr(positioning);
        };
        setup.serverParts.createAdvisor = MakeScriptedAdvisorFactory(&script);
        CoreFactories& f = setup.factories;
        f.createRouting = [this](const CoreContext& context) {
            return six::RefCntPtr<ICoreRouting>(new RoutingImpl(context, speech, 50));
        };
        f.createMapControl = [this](const CoreContext&) {
            mapControl = six::RefCntPtr<FakeMapControl>(new FakeMapControl);
            return six::RefCntPtr<ICoreMapControl>(mapControl);
        };
        f.createTmcManager = [this](const CoreContext&, const std::wstring&) {
            tmc = six::RefCntPtr<FakeTmc>(new FakeTmc);
            return six::RefCntPtr<ICoreTmcManager>(tmc);
        };
        f.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        return setup;
    }
    void TearDown() override
    {
        events.DisconnectAll();
        routing = nullptr;
        if (core)
            core->Close();
        core.Reset();
        mapControl.Reset();
        tmc.Reset();
        positioning.Reset();
        TownRouting::TearDown();
    }

    std::vector<GeoPoint> RoadShape(size_t road) const
    {
        std::vector<GeoPoint> shape;
        for (const IntPoint& p : town_->roads[road].points)
            shape.push_back(MicroDegreesToDegrees(p));
        return shape;
    }
    GeoPoint Middle(size_t road) const
    {
        const auto shape = RoadShape(road);
        const GeoPoint a = shape[(shape.size() - 1) / 2], b = shape[(shape.size() - 1) / 2 + 1];
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    PositionInfo OnRoad(size_t road) const
    {
        const auto shape = RoadShape(road);
        const size_t i = (shape.size() - 1) / 2;
        return OnShape(shape, i, 0.5f, files_->roadIds[road]);
    }
    static PositionInfo OnItem(const RouteItem& item, float t = 0.5f)
    {
        return OnShape(item.geometry, 0, t, int32_t(item.linkId));
    }
    static std::vector<RouteItem> Items(const RouteResult& route)
    {
        std::vector<RouteItem> items;
        for (RouteItemSequencePtr walk = route.GetObject(); walk && walk->IsValid(); walk->Next())
            items.push_back(walk->Current());
        return items;
    }
    TargetPtr At(GeoPoint at)
    {
        six::RefCntPtr<CoordinateResultItem> item(new CoordinateResultItem);
        item->SetFilter(core->GetContext());
        item->SetPosition(at.x, at.y);
        TargetPtr target = CreateTarget(core->GetContext());
        target->SetResultChain(MakeResultItemPtr(item));
        return target;
    }
    // A route point list over the middles of the roads; the first one the placeholder start.
    RouteManagerPtr Points(const std::vector<size_t>& roads)
    {
        RouteManagerPtr points = core->CreateRouteManager();
        for (size_t road : roads) {
            TargetPtr target;
            if (points->GetCount() == 0) {
                target = CreateTarget(core->GetContext());
                const GeoPoint at = Middle(road);
                target->SetKind(kTargetCurrentPosition, &at);
            } else {
                target = At(Middle(road));
            }
            EXPECT_TRUE(points->Insert(target, points->GetCount()));
        }
        return points;
    }
    size_t LastRoad() const { return town_->roads.size() - 1; }
    // A calculated plan from the first road to the last with a stop on the middle one.
    struct PlanWithAStop {
        RouteManagerPtr points;
        TargetPtr stop;
        TargetPtr last;
        int32_t lastLeg = 0; // the last leg's length as planned
    };
    void CalculatePlanWithAStop(PlanWithAStop& plan)
    {
        plan.points = Points({0, LastRoad() / 2, LastRoad()});
        ASSERT_EQ(routing->CalculateRoute(plan.points, nullptr, nullptr, false, false), kRouteStatusUsable);
        plan.points->GetAt(plan.stop, 1);
        plan.points->GetAt(plan.last, 2);
        plan.lastLeg = plan.last->GetRouteResult().length;
    }
    // A fix on the first road and a guided calculation to the last one.
    RouteResult Guide(const RouteManagerPtr& points)
    {
        positioning->Drive(OnRoad(0));
        EXPECT_EQ(routing->CalculateRouteAndGuide(points, nullptr, nullptr, {.allowUTurn = true}), kRouteStatusUsable);
        TargetPtr destination;
        EXPECT_TRUE(points->GetCurrentDestination(destination));
        return destination ? destination->GetRouteResult() : RouteResult();
    }

    AdviceScript script;
    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    six::RefCntPtr<FakePositioning> positioning;
    six::RefCntPtr<FakeMapControl> mapControl;
    six::RefCntPtr<FakeTmc> tmc;
    six::RefCntPtr<NaviLibCoreImpl> core;
    RoutingImpl* routing = nullptr;
    RoutePlannerPtr planner;
    RoutingEvents events;
};

TEST_F(RoutingOnTown, PlanningCalculatesEveryLegAndReportsWhatFails)
{
    Progress progress;
    RouteManagerPtr points = Points({0, LastRoad() / 2, LastRoad()});
    TargetPtr failed;
    EXPECT_EQ(routing->CalculateRoute(points, &failed, &progress, false, false), kRouteStatusUsable);
    EXPECT_FALSE(failed);
    for (int32_t i = 1; i < 3; ++i) {
        TargetPtr point;
        points->GetAt(point, i);
        EXPECT_EQ(point->GetRouteResult().status, kRouteStatusUsable) << i;
    }
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"legs 2", "leg 1", "ends se", "leg 2", "ends se"}));
    EXPECT_EQ(events.Get(), (Events{"route"}));
    EXPECT_FALSE(routing->IsGuidanceActive());
    EXPECT_GE(speech->releases, 1);

    // A placeholder start is skipped: the first leg runs from point 1.
    Progress skipped;
    RouteManagerPtr three = Points({0, 1, LastRoad()});
    EXPECT_EQ(routing->CalculateRoute(three, nullptr, &skipped, false, true), kRouteStatusUsable);
    EXPECT_EQ(skipped.calls, (std::vector<std::string>{"legs 2", "leg 2", "ends se"}));

    // One point: nothing calculated, nothing notified.
    EXPECT_EQ(routing->CalculateRoute(Points({0}), nullptr, nullptr, false, false), kRoutingNothingCalculated);
    EXPECT_EQ(routing->CalculateRoute(nullptr, nullptr, nullptr, false, false), kRoutingNothingCalculated);
    // A destination off the map: 3 and the failed point, without RouteUpdated.
    RouteManagerPtr nowhere = Points({0});
    TargetPtr far = CreateTarget(core->GetContext()); // no chain: no route point
    nowhere->Insert(far, 1);
    EXPECT_EQ(routing->CalculateRoute(nowhere, &failed, nullptr, false, false), kRoutingNoDestination);
    EXPECT_EQ(failed.Get(), far.Get());
    EXPECT_EQ(events.Get(), (Events{"route", "route"}));
}

TEST_F(RoutingOnTown, AGuidedCalculationNeedsAFixAndACurrentDestination)
{
    RouteManagerPtr points = Points({0, LastRoad()});
    EXPECT_EQ(routing->CalculateRouteAndGuide(points, nullptr, nullptr, {.allowUTurn = true}),
              kRoutingNothingCalculated); // no fix yet
    positioning->Drive(OnRoad(0));
    TargetPtr destination;
    points->GetAt(destination, 1);
    destination->SetReached(true);
    EXPECT_EQ(routing->CalculateRouteAndGuide(points, nullptr, nullptr, {.allowUTurn = true}), kRoutingNoDestination);
    EXPECT_TRUE(events.Get().empty());
    EXPECT_TRUE(tmc->Calls().empty());

    destination->SetReached(false);
    Progress progress;
    EXPECT_EQ(routing->CalculateRouteAndGuide(points, nullptr, &progress, {.allowUTurn = true}), kRouteStatusUsable);
    EXPECT_TRUE(routing->IsGuidanceActive());
    EXPECT_EQ(destination->GetRouteResult().status, kRouteStatusUsable);
    EXPECT_EQ(routing->GetCurrentRoutePoints(), points);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"legs 1", "leg 1", "ends s-"}));
    EXPECT_EQ(events.Get(), (Events{"guidance on", "route"}));
    EXPECT_EQ(tmc->Calls(), (std::vector<std::string>{"prepare", "guidance on", "traffic mode"}));
    EXPECT_EQ(mapControl->guidance, (std::vector<bool>{true}));
    EXPECT_EQ(speech->travelModes, (std::vector<int32_t>{1}));
    EXPECT_GE(events.mapObjects, 1); // the server's new route empties the description

    // Without the weight's flag the TMC manager is not told that guidance started.
    routing->SetRouteTypeWeight({0.1f, false});
    tmc->ClearCalls();
    EXPECT_EQ(routing->CalculateRouteAndGuide(points, nullptr, nullptr, {.allowUTurn = true}), kRouteStatusUsable);
    EXPECT_EQ(tmc->Calls(), (std::vector<std::string>{"prepare", "guidance on"}));

    // The TMC manager's recalculation goes to the server only while guiding.
    Progress traffic;
    routing->RecalculateForTraffic(&traffic);
    EXPECT_EQ(traffic.calls, (std::vector<std::string>{"legs 1", "leg 1", "ends s-"}));

    routing->StopGuidance(true);
    EXPECT_FALSE(routing->IsGuidanceActive());
    EXPECT_EQ(mapControl->guidance, (std::vector<bool>{true, true, false}));
    Progress idle;
    routing->RecalculateForTraffic(&idle);
    EXPECT_TRUE(idle.calls.empty());
}

TEST_F(RoutingOnTown, AdvicesAreSpokenUpToTheDestinationSignWhichEndsGuidance)
{
    RouteManagerPtr points = Points({0, LastRoad() / 2, LastRoad()});
    const RouteResult route = Guide(points);
    const std::vector<RouteItem> items = Items(route);
    ASSERT_GE(items.size(), 2u);
    script.Set({L"Turn left", L"Arrive at the via point@then go on"});
    positioning->Drive(OnItem(items[0], 0.3f));
    positioning->Drive(OnItem(items[0], 0.6f));
    // Intermediate destination: the list moves on, DestinationReached(false), guidance stops.
    ASSERT_TRUE(WaitUntil([&] { return events.Get().size() >= 6; }));
    EXPECT_EQ(events.Get(), (Events{"guidance on", "route", "advice", "advice", "destination", "guidance off"}));
    EXPECT_EQ(speech->Spoken(), (std::vector<std::wstring>{L"Turn left", L"Arrive at the via point"}));
    EXPECT_EQ(speech->flags[0], (std::array<bool, 3>{false, true, false}));
    EXPECT_FALSE(routing->IsGuidanceActive());
    EXPECT_EQ(points->GetCurrentIndex(), 2);
    EXPECT_GE(events.roads, 2);

    // The last leg, once the car has come to the stop: an advice that starts with the sign
    // speaks nothing but arrives.
    positioning->Drive(OnItem(items.back(), 1.0f));
    Guide(points);
    script.Set({L"@"});
    positioning->Drive(OnItem(items[0], 0.7f));
    ASSERT_TRUE(WaitUntil([&] { return events.Get().size() >= 11; }));
    const Events all = events.Get();
    EXPECT_EQ(Events(all.begin() + 6, all.end()),
              (Events{"guidance on", "route", "advice", "final destination", "guidance off"}));
    EXPECT_EQ(speech->Spoken().size(), 2u);
    // The list starts over and forgets its routes.
    EXPECT_EQ(points->GetCurrentIndex(), 1);
    TargetPtr last;
    points->GetAt(last, 2);
    EXPECT_NE(last->GetRouteResult().status, kRouteStatusUsable);

    // Advices asked for again are spoken whole, only while guiding.
    routing->RequestAdvicesAsync(true);
    EXPECT_EQ(routing->Worker().GetQueuedCount(), 0u);
}

// The drive from a reached stop follows the plan's leg, which may leave the stop either way: the
// guided route searched only in the car's heading looped round the block while the car turned
// back. Only the route right after the stop starts free; later ones keep the heading.
TEST_F(RoutingOnTown, TheRouteAfterAReachedStopLeavesItAsThePlansLegDoes)
{
    const size_t stop = LastRoad() / 2;
    RouteManagerPtr points = Points({0, stop, LastRoad()});
    ASSERT_EQ(routing->CalculateRoute(points, nullptr, nullptr, false, false), kRouteStatusUsable);
    TargetPtr last;
    points->GetAt(last, 2);
    const int32_t leg = last->GetRouteResult().length;
    // The car at the stop, heading where a route in its heading differs from the plan's leg.
    const auto guidedLength = [&](const RouteManagerPtr& plan) {
        EXPECT_EQ(routing->CalculateRouteAndGuide(plan, nullptr, nullptr, {.allowUTurn = true}), kRouteStatusUsable);
        TargetPtr destination;
        EXPECT_TRUE(plan->GetCurrentDestination(destination));
        const int32_t length = destination ? destination->GetRouteResult().length : -1;
        routing->StopGuidance(true);
        return length;
    };
    std::vector<GeoPoint> shape = RoadShape(stop);
    const size_t segment = (shape.size() - 1) / 2;
    std::reverse(shape.begin(), shape.end());
    PositionInfo car;
    int32_t inHeading = leg;
    for (const PositionInfo& heading :
         {OnRoad(stop), OnShape(shape, shape.size() - 2 - segment, 0.5f, files_->roadIds[stop])}) {
        positioning->Drive(heading);
        inHeading = guidedLength(Points({stop, LastRoad()}));
        car = heading;
        if (inHeading != leg)
            break;
    }
    ASSERT_NE(inHeading, leg);

    const std::vector<RouteItem> items = Items(Guide(points));
    ASSERT_FALSE(items.empty());
    script.Set({L"Arrive at the via point@then go on"});
    positioning->Drive(OnItem(items[0], 0.6f));
    ASSERT_TRUE(WaitUntil([&] {
        const Events all = events.Get();
        return std::find(all.begin(), all.end(), "destination") != all.end();
    }));
    EXPECT_EQ(points->GetCurrentIndex(), 2);
    positioning->Drive(car);
    EXPECT_EQ(guidedLength(points), leg);
    EXPECT_EQ(guidedLength(points), inHeading);
}

// Mended: the arrival's stop runs on the worker; an advice the server gave meanwhile was
// spoken after the arrival and brought the route box back over the ended guidance.
TEST_F(RoutingOnTown, AnAdviceAfterTheArrivalIsDropped)
{
    RouteManagerPtr points = Points({0, LastRoad()});
    const std::vector<RouteItem> items = Items(Guide(points));
    ASSERT_GE(items.size(), 1u);
    auto gate = plat::Event::Create(true, false);
    routing->Worker().Post([gate] { plat::WaitForObject(gate.get(), plat::kInfinite); });
    script.Set({L"You have arrived@", L"In 20 metres you arrive"});
    positioning->Drive(OnItem(items[0], 0.3f));
    const int mapObjects = events.mapObjects;
    positioning->Drive(OnItem(items[0], 0.6f));
    EXPECT_EQ(events.mapObjects, mapObjects);
    gate->Set();
    ASSERT_TRUE(WaitUntil([&] { return events.Get().size() >= 5; }));
    EXPECT_EQ(events.Get(), (Events{"guidance on", "route", "advice", "final destination", "guidance off"}));
    EXPECT_EQ(speech->Spoken(), (std::vector<std::wstring>{L"You have arrived"}));
}

TEST_F(RoutingOnTown, RequestedAdvicesRepeatTheWholeText)
{
    RouteManagerPtr points = Points({0, LastRoad()});
    const RouteResult route = Guide(points);
    const std::vector<RouteItem> items = Items(route);
    script.Set({L"Keep right", L"Two@signs@here"});
    positioning->Drive(OnItem(items[0], 0.3f));
    routing->RequestAdvicesAsync(true);
    ASSERT_TRUE(WaitUntil([&] { return speech->Spoken().size() >= 2; }));
    EXPECT_EQ(speech->Spoken(), (std::vector<std::wstring>{L"Keep right", L"Two@signs@here"}));
    EXPECT_EQ(speech->flags[1], (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(routing->IsGuidanceActive());
}

TEST_F(RoutingOnTown, ASimulationDrivesTheStoredRouteWithGuidanceAndStopsWithIt)
{
    RouteManagerPtr points = Points({0, LastRoad()});
    // Nothing stored yet, and a route longer than allowed: no simulation, no file.
    EXPECT_FALSE(routing->StartSimulation(points, 1000000, nullptr, {.stopWithGuidance = true}));
    ASSERT_EQ(routing->CalculateRoute(points, nullptr, nullptr, false, false), kRouteStatusUsable);
    EXPECT_FALSE(routing->StartSimulation(points, points->GetTotalLength() - 1, nullptr, {.stopWithGuidance = true}));
    EXPECT_FALSE(std::filesystem::exists(root_ / "My Documents" / "SimTemp.gps"));

    TargetPtr destination;
    points->GetAt(destination, 1);
    const std::vector<RouteItem> items = Items(destination->GetRouteResult());
    ASSERT_GE(items.size(), 2u);
    // The receiver simulation's first position comes as it starts.
    positioning->onStart = [&] { positioning->Drive(OnItem(items[0], 0.1f)); };
    script.Set({L"Turn right", L"Straight on", L"You have arrived@"});
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(routing->StartSimulation(points, points->GetTotalLength(), nullptr, {.stopWithGuidance = true}));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8));
    EXPECT_TRUE(routing->IsSimulationActive());
    EXPECT_TRUE(routing->IsGuidanceActive());
    EXPECT_TRUE(std::filesystem::file_size(root_ / "My Documents" / "SimTemp.gps") > 0);
    const std::vector<int32_t> commands = positioning->Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), kPosSysStart), commands.end());

    for (float t : {0.3f, 0.5f, 0.7f})
        positioning->Drive(OnItem(items[0], t));
    ASSERT_TRUE(WaitUntil([&] { return events.Get().size() >= 8; })) << testing::PrintToString(events.Get());
    ASSERT_TRUE(WaitUntil([&] { return !routing->IsSimulationActive(); }));
    EXPECT_EQ(events.Get(), (Events{"route", "guidance on", "route", "advice", "advice", "advice", "final destination",
                                    "guidance off"}));
    EXPECT_EQ(speech->Spoken(), (std::vector<std::wstring>{L"Turn right", L"Straight on", L"You have arrived"}));
    EXPECT_FALSE(routing->IsGuidanceActive());
    EXPECT_EQ(mapControl->guidance, (std::vector<bool>{true, false}));
    EXPECT_FALSE(routing->StartSimulation(points, 0, nullptr, {.stopWithGuidance = true}));
}

// Mended: the simulated car drove on while guidance was being started, at the start and after
// a stop, so a starved program began guiding far along the leg, past its first advice. The car
// waits at its first position until guidance has taken it on; told of its stop, it drives on to
// the stop, the end of its leg, and waits there, and the next leg is calculated from there.
TEST_F(RoutingOnTown, ASimulatedCarWaitsAtItsStartAndAtAStopUntilGuidanceTakesItOn)
{
    PlanWithAStop plan;
    ASSERT_NO_FATAL_FAILURE(CalculatePlanWithAStop(plan));
    const std::vector<RouteItem> items = Items(plan.stop->GetRouteResult());
    ASSERT_FALSE(items.empty());
    positioning->onStart = [&] { positioning->Drive(OnItem(items[0], 0.1f)); };
    positioning->guidance = [&] { return routing->IsGuidanceActive(); };
    script.Set({L"Arrive at the via point@then go on"});
    ASSERT_TRUE(routing->StartSimulation(plan.points, plan.points->GetTotalLength(), nullptr, {}));
    EXPECT_EQ(positioning->Holds(), (Events{"hold", "release, guided"}));

    // Told of the stop some way before it.
    positioning->held = false;
    positioning->Drive(OnItem(items.back(), 0.1f));
    ASSERT_TRUE(WaitUntil([&] { return !routing->IsGuidanceActive(); }));
    EXPECT_EQ(positioning->Holds(), (Events{"hold", "release, guided", "hold at a point"}));
    GeoPoint end;
    ASSERT_TRUE(RouteSimulationWriter::LegEnd(plan.stop->GetRouteResult(), end));
    EXPECT_NEAR(positioning->holdPoint.x, end.x, 1e-6);
    EXPECT_NEAR(positioning->holdPoint.y, end.y, 1e-6);

    // The next leg waits for the car to come to the stop, then leaves from there as the plan's
    // leg does.
    int32_t status = kRoutingNothingCalculated;
    std::thread next(
        [&] { status = routing->CalculateRouteAndGuide(plan.points, nullptr, nullptr, {.allowUTurn = true}); });
    const bool waited = WaitUntil([&] { return positioning->heldAsked > 0; });
    positioning->Drive(OnItem(items.back(), 1.0f));
    positioning->held = true;
    next.join();
    ASSERT_TRUE(waited) << "the next leg did not wait for the car at the stop";
    ASSERT_EQ(status, kRouteStatusUsable);
    EXPECT_EQ(positioning->Holds(), (Events{"hold", "release, guided", "hold at a point", "release, guided"}));
    EXPECT_NEAR(plan.last->GetRouteResult().length, plan.lastLeg, 2);
}

// Mended: a driven car is told of its stop some way before it, and the next leg was calculated
// from there; a stop just past a junction then lay off that route's first road. The next leg
// waits until the car is at the stop, and leaves from there as the plan's leg does.
TEST_F(RoutingOnTown, ADrivenCarToldOfItsStopTakesTheNextLegFromTheStop)
{
    PlanWithAStop plan;
    ASSERT_NO_FATAL_FAILURE(CalculatePlanWithAStop(plan));
    const std::vector<RouteItem> items = Items(Guide(plan.points));
    ASSERT_FALSE(items.empty());
    script.Set({L"Arrive at the via point@then go on"});
    positioning->Drive(OnItem(items.back(), 0.1f));
    ASSERT_TRUE(WaitUntil([&] { return !routing->IsGuidanceActive(); }));

    int32_t status = kRoutingNothingCalculated;
    std::thread next(
        [&] { status = routing->CalculateRouteAndGuide(plan.points, nullptr, nullptr, {.allowUTurn = true}); });
    const bool waited = WaitUntil([&] { return routing->IsWaitingForCarAtStop(); });
    // Halfway it is not there yet; at the leg's end it is.
    positioning->Drive(OnItem(items.back(), 0.5f));
    positioning->Drive(OnItem(items.back(), 1.0f));
    next.join();
    ASSERT_TRUE(waited) << "the next leg did not wait for the car at the stop";
    ASSERT_EQ(status, kRouteStatusUsable);
    EXPECT_NEAR(plan.last->GetRouteResult().length, plan.lastLeg, 2);
    routing->StopGuidance(true);
}

TEST_F(RoutingOnTown, ADetourBlocksTheRouteAheadAndShowsItsSections)
{
    // Length 0 while no detour is active: refused without asking the server.
    EXPECT_FALSE(routing->CalculateDetour(0, nullptr, false, true));
    EXPECT_TRUE(mapControl->detours.empty());

    RouteManagerPtr points = Points({0, LastRoad()});
    const RouteResult route = Guide(points);
    const std::vector<RouteItem> items = Items(route);
    positioning->Drive(OnItem(items[0], 0.1f));
    Progress progress;
    EXPECT_TRUE(routing->CalculateDetour(1000000, &progress, false, true));
    EXPECT_TRUE(routing->IsDetourActive());
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"legs 1", "leg 1"}));
    ASSERT_EQ(mapControl->detours.size(), 1u);
    ASSERT_EQ(mapControl->detours[0].size(), items.size() - 1);
    EXPECT_EQ(mapControl->detours[0][0].link & 0x0FFFFFFFu, items[1].linkId & 0x0FFFFFFFu);
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);

    // Not shown without the show flag; length 0 lifts it and shows the empty list.
    EXPECT_TRUE(routing->CalculateDetour(1000000, nullptr, false, false));
    EXPECT_EQ(mapControl->detours.size(), 1u);
    EXPECT_TRUE(routing->CalculateDetour(0, nullptr, false, false));
    EXPECT_FALSE(routing->IsDetourActive());
    ASSERT_EQ(mapControl->detours.size(), 2u);
    EXPECT_TRUE(mapControl->detours[1].empty());
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u);
}

TEST_F(RoutingOnTown, AvoidedSectionsLastUntilClearedOrTheRouteIsForgotten)
{
    RouteManagerPtr points = Points({0, LastRoad()});
    const RouteResult route = Guide(points);
    const std::vector<RouteItem> items = Items(route);
    ASSERT_GE(items.size(), 3u);
    RouteDescriptionEntry section;
    section.mapItem = route.GetObject();
    RouteItemSequencePtr target = route.GetObject();
    target->Next();
    target->Next();
    EXPECT_TRUE(routing->AvoidRouteSection(section, target, true));
    EXPECT_TRUE(routing->GetAvoidedSections().empty());
    EXPECT_FALSE(routing->ClearAvoidances(true));

    EXPECT_TRUE(routing->AvoidRouteSection(section, target, false));
    const std::vector<AvoidedLink> avoided = routing->GetAvoidedSections();
    ASSERT_FALSE(avoided.empty());
    EXPECT_EQ(avoided.back().link & 0x7FFFFFFFu, items[2].linkId);
    EXPECT_EQ(avoided.back().link >> 31, 1u);
    EXPECT_TRUE(routing->ClearAvoidances(true));
    EXPECT_TRUE(routing->ClearAvoidances(false));
    EXPECT_FALSE(routing->ClearAvoidances(true));

    // They also persist across calculations until the route is forgotten, which also clears
    // the current route point list.
    EXPECT_TRUE(routing->AvoidRouteSection(section, target, false));
    Guide(points);
    EXPECT_TRUE(routing->ClearAvoidances(true));
    routing->ForgetRoute();
    EXPECT_FALSE(routing->ClearAvoidances(true));
    EXPECT_EQ(points->GetCount(), 0);
}

TEST_F(RoutingOnTown, PreferencesNotifyOnlyRealChanges)
{
    routing->SetRouteTypeWeight({0.1f, true});
    EXPECT_EQ(events.settings, 0);
    routing->SetRouteTypeWeight({0.1f, false});
    EXPECT_EQ(events.settings, 1);
    routing->SetPreferenceFactor(20, 3.0f);
    EXPECT_EQ(routing->GetPreferenceFactor(20), 0.0f);
    routing->SetPreferenceFactor(18, 2.0f);
    EXPECT_EQ(events.settings, 2);
    // Handed to the planner before each calculation: factor 18 above 1 is the strong preference.
    ASSERT_EQ(routing->CalculateRoute(Points({0, LastRoad()}), nullptr, nullptr, false, false), kRouteStatusUsable);
    EXPECT_EQ(planner->GetRouteOptions()->preferenceMultipliers[18], 2.0f);
}

TEST_F(RoutingOnTown, PositionsRefreshTheRoadAttributes)
{
    PositionInfo position = OnRoad(0);
    position.gps.speed = 72;
    positioning->Drive(position);
    EXPECT_EQ(events.roads, 1);
    EXPECT_EQ(events.lastSpeed, 72);
    const RoadAttributes attributes = routing->GetRoadAttributes();
    EXPECT_EQ(attributes.link, files_->roadIds[0]);
    EXPECT_EQ(attributes.speedLimit, -1);
    EXPECT_EQ(attributes.speedExcess, -1);
}

TEST_F(RoutingOnTown, TheCoresRoutingGetterMakesTheRoutingComponentAndWiresIt)
{
    events.DisconnectAll();
    routing = nullptr;
    core->Close();
    NaviLibCoreSetup setup = CoreSetup();
    setup.factories.createRouting = nullptr;
    InstallNaviLibCore(std::move(setup));
    six::RefCntPtr<NaviLibCoreImpl> made = GetNaviLibCoreImpl();
    ASSERT_TRUE(made && made->Open());
    // Not made yet: the route manager hears that nothing guides.
    EXPECT_FALSE(ServiceSlot<IGuidanceActivity>::Get());
    six::RefCntPtr<ICoreRouting> own = made->GetRouting(true);
    auto* impl = dynamic_cast<RoutingImpl*>(own.Get());
    ASSERT_TRUE(impl);
    EXPECT_EQ(made->GetRouting(true).Get(), own.Get());
    EXPECT_TRUE(made->GetGPSManager(false));
    ASSERT_TRUE(made->GetTMCManagerImpl(false));
    std::shared_ptr<IGuidanceActivity> activity = ServiceSlot<IGuidanceActivity>::Get();
    ASSERT_TRUE(activity);
    EXPECT_FALSE(activity->IsGuidanceActive());

    // Its guidance state reaches the TMC manager and the map control the core wired to it.
    ASSERT_TRUE(made->GetMapControlImpl(true));
    positioning->Drive(OnRoad(0));
    RouteManagerPtr points = made->CreateRouteManager();
    TargetPtr start = CreateTarget(made->GetContext());
    const GeoPoint here = Middle(0);
    start->SetKind(kTargetCurrentPosition, &here);
    points->Insert(start, 0);
    six::RefCntPtr<CoordinateResultItem> item(new CoordinateResultItem);
    item->SetFilter(made->GetContext());
    item->SetPosition(Middle(LastRoad()).x, Middle(LastRoad()).y);
    TargetPtr end = CreateTarget(made->GetContext());
    end->SetResultChain(MakeResultItemPtr(item));
    points->Insert(end, 1);
    ASSERT_EQ(impl->CalculateRouteAndGuide(points, nullptr, nullptr, {.allowUTurn = true}), kRouteStatusUsable);
    EXPECT_TRUE(activity->IsGuidanceActive());
    EXPECT_EQ(tmc->Calls(), (std::vector<std::string>{"prepare", "guidance on", "traffic mode"}));
    // The first state is the one the core hands the new map control.
    EXPECT_EQ(mapControl->guidance, (std::vector<bool>{false, true}));
    EXPECT_GE(mapControl->routeUpdates, 1);
    made->Close();
    EXPECT_FALSE(made->GetRouting(false));
    activity.reset();
    own.Reset();
    made.Reset();
    ReleaseNaviLibCore();
    ServiceSlot<INaviLibCore>::Clear();
    ServiceSlot<IGuidanceActivity>::Clear();
}

} // namespace

namespace {

// The application's drawer as Routing drives it: the overall progress it is asked to draw.
class RecordingCalculationDrawer : public RouteCalculationDrawer {
public:
    std::vector<int32_t> drawn;

protected:
    void DrawProgress(int32_t overall) override { drawn.push_back(overall); }
};

} // namespace

TEST_F(RoutingOnTown, CancelRequestStopsTheCalculationUntilTheDrawerIsActivatedAgain)
{
    RecordingCalculationDrawer drawer;
    RouteManagerPtr points = Points({0, LastRoad()});
    drawer.Activate();
    drawer.RequestCancel();
    EXPECT_TRUE(drawer.IsCancelled());
    TargetPtr failed;
    EXPECT_NE(routing->CalculateRoute(points, &failed, &drawer, false, false), kRouteStatusUsable);

    drawer.Activate();
    EXPECT_FALSE(drawer.IsCancelled());
    drawer.drawn.clear();
    EXPECT_EQ(routing->CalculateRoute(points, &failed, &drawer, false, false), kRouteStatusUsable);
    ASSERT_FALSE(drawer.drawn.empty());
    EXPECT_EQ(drawer.drawn.front(), 0);
    EXPECT_TRUE(std::is_sorted(drawer.drawn.begin(), drawer.drawn.end()));
    EXPECT_LE(drawer.drawn.back(), 100);
    EXPECT_GT(drawer.drawn.back(), 0);
    EXPECT_TRUE(drawer.GetDestination());
}

namespace {

// The two flags a view drawer tells its listeners, in order; told on the advice thread.
struct ViewFlags : ListenerTarget {
    ~ViewFlags() { DisconnectAll(); }
    void On(bool first, bool second)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back({first, second});
    }
    std::vector<std::pair<bool, bool>> Get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    std::mutex lock;
    std::vector<std::pair<bool, bool>> events;
};

// Counts the server's advices; connected after the drawers, so it hears an advice after them.
struct AdviceCount : ListenerTarget {
    ~AdviceCount() { DisconnectAll(); }
    void On(const AdviceIteratorPtr&) { ++count; }
    std::atomic<int> count{0};
};

// The junction view record is process-wide: the empty one again whatever the test's end.
struct AdvisedJunctionViewScope {
    ~AdvisedJunctionViewScope() { SetAdvisedJunctionView(JunctionViewInfo()); }
};

} // namespace

// The core's view drawers, made on request, draw what the onboard server's advices of a guided
// drive select; once the core lets them go, a later advice of the same server reaches neither.
TEST_F(RoutingOnTown, TheCoresViewDrawersFollowTheServersAdvicesUntilReleased)
{
    ScopedRecordingCanvas canvas;
    const auto draws = [&] {
        std::lock_guard<std::mutex> guard(canvas.Record().lock);
        return canvas.Record().draws;
    };
    AdvisedJunctionViewScope restore;
    six::RefCntPtr<ICoreSchematicViewDrawer> schematic = core->GetSchematicViewDrawer();
    six::RefCntPtr<ICoreJunctionViewDrawer> junction = core->GetJunctionViewDrawer();
    ASSERT_TRUE(schematic);
    ASSERT_TRUE(junction);
    EXPECT_EQ(core->GetSchematicViewDrawer().Get(), schematic.Get());
    EXPECT_EQ(core->GetJunctionViewDrawer().Get(), junction.Get());
    SchematicViewDrawerImpl* schematicDrawer = schematic->GetDrawer();
    JunctionViewDrawerImpl* junctionDrawer = junction->GetDrawer();
    ASSERT_TRUE(schematicDrawer);
    ASSERT_TRUE(junctionDrawer);
    ASSERT_TRUE(schematicDrawer->CreateMain(64, 48));
    ASSERT_TRUE(schematicDrawer->CreateSecondary(32, 24));
    ViewFlags schematicFlags, junctionFlags;
    ConnectListener(schematicDrawer->GetListeners(), &schematicFlags, &ViewFlags::On);
    ConnectListener(junctionDrawer->GetListeners(), &junctionFlags, &ViewFlags::On);
    six::RefCntPtr<Onboard::IOnboardServer> server = core->GetOnboardServer();
    ASSERT_TRUE(server);
    AdviceCount advices;
    ConnectListener(server->adviceList, &advices, &AdviceCount::On);

    JunctionViewInfo view;
    view.activeItem = 7;
    view.viewItem = 7;
    view.firstLayerPicture = 3;
    SetAdvisedJunctionView(view);
    RouteManagerPtr points = Points({0, LastRoad()});
    const std::vector<RouteItem> items = Items(Guide(points));
    ASSERT_FALSE(items.empty());
    // Pictogram kinds: 0 a junction, 10 a roundabout, 11 the destination. The second advice
    // repeats the first manoeuvre.
    script.Set({L"Turn left", L"Turn left", L"Take the roundabout"}, {{0}, {0}, {10, 11}});
    for (float t : {0.2f, 0.3f, 0.4f}) {
        const int before = advices.count;
        positioning->Drive(OnItem(items[0], t));
        ASSERT_TRUE(WaitUntil([&] { return advices.count > before; })) << t;
    }
    EXPECT_EQ(draws(), (std::vector<std::vector<int32_t>>{{0}, {10, 11}}));
    EXPECT_EQ(schematicFlags.Get(), (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
    IBitmapContextFPtr picture;
    schematicDrawer->GetMainBitmap(picture);
    EXPECT_TRUE(picture);
    schematicDrawer->ReleaseMain();
    // The record is read once per advice and told only when it changed; no bank: no picture.
    EXPECT_EQ(junctionFlags.Get(), (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(junctionDrawer->GetSelection().firstLayerPicture, 3);
    junctionDrawer->GetBitmap(picture);
    EXPECT_FALSE(picture);

    // Closing lets the drawers go; the server is still held here and advises once more.
    schematicDrawer = nullptr;
    junctionDrawer = nullptr;
    schematic.Reset();
    junction.Reset();
    events.DisconnectAll();
    routing = nullptr;
    core->Close();
    // The map closing on the way emptied the schematic views.
    EXPECT_EQ(schematicFlags.Get(), (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}));
    view.activeItem = 9;
    view.viewItem = 9;
    SetAdvisedJunctionView(view);
    const AdviceIteratorPtr late = MakeAdvice(L"Make a U-turn", {}, {12});
    NotifyListeners(server->adviceList, late);
    EXPECT_EQ(advices.count, 4);
    EXPECT_EQ(draws().size(), 2u);
    EXPECT_EQ(schematicFlags.Get().size(), 3u);
    EXPECT_EQ(junctionFlags.Get().size(), 1u);
}

namespace {

TEST_F(RoutingOnTown, LaneInformationIsThatOfTheLastAdviceReceived)
{
    std::vector<RoutingLane> lanes{{5, true}};
    EXPECT_FALSE(routing->GetLaneInfo(lanes)) << "no advice yet";
    EXPECT_TRUE(lanes.empty());
    six::RefCntPtr<Onboard::IOnboardServer> server = core->GetOnboardServer();
    ASSERT_TRUE(server);
    NotifyListeners(server->adviceList, MakeAdvice(L"Keep left", {}, {}, {{1, true}, {0, false}, {9, false}}));
    ASSERT_TRUE(routing->GetLaneInfo(lanes));
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_EQ(lanes[0].type, 1);
    EXPECT_TRUE(lanes[0].taken);
    EXPECT_EQ(lanes[1].type, 0);
    EXPECT_FALSE(lanes[1].taken);
    EXPECT_EQ(lanes[2].type, 9);
    // An advice without lanes replaces them.
    NotifyListeners(server->adviceList, MakeAdvice(L"Go on"));
    EXPECT_FALSE(routing->GetLaneInfo(lanes));
    EXPECT_TRUE(lanes.empty());
}

} // namespace
