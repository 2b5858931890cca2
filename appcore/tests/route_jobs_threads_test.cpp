// The main object's route jobs on their threads against a Routing that waits for the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "appcore/app_services.h"
#include "appcore/dialog_history.h"
#include "appcore/tests/route_job_fakes.h"
#include "routing/position_info.h"

namespace {

using namespace appcore_test;

class RouteJobsThreads : public RouteJobs {
protected:
    // A valid fix at the town's centre, as the GPS manager's current position.
    void GiveFix()
    {
        PositionInfo info{};
        const GeoPoint centre = TownCentre();
        info.gps.longitude = centre.x;
        info.gps.latitude = centre.y;
        info.gps.hdop = 1.0f;
        info.matchedPosition = centre;
        naviCore->GetGPSManager(true)->OnPosition(&info);
        ASSERT_TRUE(naviCore->GetGPSManager(true)->GetPosition());
    }
    // A plan of two targets away from the current position.
    void PlanOfTwo()
    {
        std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
        ASSERT_TRUE(plan);
        const GeoPoint centre = TownCentre();
        for (int i = 0; i < 2; ++i) {
            TargetPtr target = CreateTarget(naviCore->GetContext());
            const GeoPoint place{centre.x + 0.001f * static_cast<float>(i), centre.y};
            target->SetKind(2, &place);
            target->SetKind(0, nullptr);
            ASSERT_TRUE(plan->Insert(target, -1));
        }
    }
};

TEST_F(RouteJobsThreads, TwoStartersNeverOverlap)
{
    GiveFix();
    PlanOfTwo();
    core->StartRouteCalculation();
    core->StartDetourCalculation(500);
    ASSERT_TRUE(routing->WaitForRunning());
    // The second job waits for the lock while the first calculates.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(routing->Calls().size(), 1u);
    routing->Open();
    WaitForJobs();
    EXPECT_EQ(routing->MostAtOnce(), 1);
    EXPECT_EQ(routing->Calls().size(), 2u);
    EXPECT_EQ(core->GetDetourValue(), 500);
}

// Each starter: the calculating flag while its calculation runs, after it ends, and the hub
// kinds it fired in order.
TEST_F(RouteJobsThreads, EachJobBracketsItsCalculation)
{
    struct Case {
        const char* name;
        std::function<void(CNavAppCore&)> start;
        bool waits; // the calculation reaches Routing and waits there
        bool calculatingMeanwhile;
        std::vector<int32_t> kinds;
    } cases[] = {
        {"route", [](CNavAppCore& c) { c.StartRouteCalculation(); }, true, true, {8, 9}},
        {"route plan", [](CNavAppCore& c) { c.StartRoutePlanCalculation(); }, true, true, {8, 17, 9}},
        {"detour", [](CNavAppCore& c) { c.StartDetourCalculation(300); }, true, false, {12, 19, 18}},
        {"traffic", [](CNavAppCore& c) { c.StartTmcRecalculation(); }, false, false, {12, 19, 18}},
        {"simulation", [](CNavAppCore& c) { c.StartRouteSimulation(); }, true, true, {8, 9}},
    };
    GiveFix();
    PlanOfTwo();
    routing->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeKinds();
        {
            // Holding the lock keeps the job before its first step.
            MutexGuard hold(CNavAppCore::RouteJobLock());
            c.start(*core);
            EXPECT_EQ(Calculating(), c.calculatingMeanwhile);
        }
        WaitForJobs();
        EXPECT_FALSE(Calculating());
        EXPECT_EQ(TakeKinds(), c.kinds);
    }
    EXPECT_EQ(routing->Calls(), (std::vector<std::string>{"guide", "plan", "detour 300", "simulate"}));
}

// The trip popup asks when a drive begins: after a route calculated from the position, but not
// while guidance goes on (nothing calculated) nor during a simulation, where no trip starts.
TEST_F(RouteJobsThreads, TheTripPopupOpensOnlyForANewRouteOutsideASimulation)
{
    struct Case {
        const char* name;
        bool guidance;
        bool simulation;
        bool asks;
    } cases[] = {
        {"new route", false, false, true},
        {"guidance goes on", true, false, false},
        {"simulation's next stop", false, true, false},
    };
    GiveFix();
    PlanOfTwo();
    routing->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routing->guidance = c.guidance;
        CNavSessionState::Instance()->SetSimulationActive(c.simulation);
        commands->Take();
        core->StartRouteCalculation();
        WaitForJobs();
        const std::vector<std::string> made = commands->Take();
        EXPECT_EQ(std::count(made.begin(), made.end(), "logbook 1"), c.asks ? 1 : 0);
    }
    routing->guidance = false;
    CNavSessionState::Instance()->SetSimulationActive(false);
}

// The paths that find nothing to calculate still end the calculation for the interface.
TEST_F(RouteJobsThreads, NothingToCalculateStillEndsTheCalculation)
{
    struct Case {
        const char* name;
        bool homePlaceholder;
        std::function<void(CNavAppCore&)> start;
    } cases[] = {
        {"route without any position", false, [](CNavAppCore& c) { c.StartRouteCalculation(); }},
        {"plan with a home placeholder and no home", true, [](CNavAppCore& c) { c.StartRoutePlanCalculation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
        plan->Clear();
        PlanOfTwo();
        if (c.homePlaceholder) {
            TargetPtr home = CreateTarget(naviCore->GetContext());
            home->SetKind(1, nullptr);
            ASSERT_TRUE(plan->Insert(home, -1));
        }
        TakeKinds();
        c.start(*core);
        WaitForJobs();
        EXPECT_FALSE(Calculating());
        EXPECT_EQ(TakeKinds(), (std::vector<int32_t>{8, 9}));
    }
    EXPECT_TRUE(routing->Calls().empty());
}

// The message of a failed calculation is made on the interface thread while the job, still
// holding the lock, goes on.
TEST_F(RouteJobsThreads, TheErrorMessageIsMadeOnTheInterfaceThread)
{
    GiveFix();
    PlanOfTwo();
    routing->code = 3;
    std::thread::id madeOn;
    struct Messages : RecordingAppCommands {
        CGUICommand* MakeMessageBox(const std::wstring&, int32_t, int32_t) override
        {
            *madeOn = std::this_thread::get_id();
            return Note("message");
        }
        std::thread::id* madeOn = nullptr;
    };
    auto messages = std::make_shared<Messages>();
    messages->madeOn = &madeOn;
    ServiceSlot<IAppCoreCommandFactory>::InstallObject(messages);
    core->StartRouteCalculation();
    ASSERT_TRUE(routing->WaitForRunning());
    routing->Open();
    WaitForJobs();
    EXPECT_EQ(madeOn, std::this_thread::get_id());
    const std::vector<std::string> made = messages->Take();
    EXPECT_NE(std::find(made.begin(), made.end(), "message"), made.end());
    EXPECT_TRUE(CNavSessionState::Instance()->IsCalculating() == false);
}

// A plan whose route was calculated is shown, not calculated again.
TEST_F(RouteJobsThreads, APlanWithACalculatedRouteIsOnlyShown)
{
    PlanOfTwo();
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    TargetPtr destination;
    plan->GetAt(destination, 1);
    RouteResult leg(kRouteStatusUsable);
    leg.length = 1000;
    destination->SetRouteResult(leg, false);
    ASSERT_GE(plan->GetTotalLength(), 1);
    routing->Open();
    TakeKinds();
    commands->Take();
    core->StartRoutePlanCalculation();
    WaitForJobs();
    EXPECT_EQ(commands->Take(), std::vector<std::string>{"show route"});
    EXPECT_TRUE(TakeKinds().empty());
    EXPECT_FALSE(Calculating());
    EXPECT_TRUE(routing->Calls().empty());
}

// The settings pages' recalculation after the route options changed, by where the user is.
TEST_F(RouteJobsThreads, TheSettingsPagesRecalculateTheShownRoute)
{
    struct Case {
        const char* name;
        int32_t dialog; // 3: the map
        bool guidance;
        int32_t requestState;
        std::vector<std::string> made;
        std::vector<int32_t> kinds;
        std::vector<std::string> calls;
        int32_t currentIndex; // 2 while the reached targets stay
    } cases[] = {
        {"elsewhere without guidance: nothing", 5, false, 2, {}, {}, {}, 2},
        {"map, guidance map", 3, false, 0, {"view mode 2", "plan 1", "calculate 0"}, {}, {}, 2},
        {"map, plain map", 3, false, 1, {"plan 1", "calculate 0"}, {}, {}, 2},
        {"guidance elsewhere, plain map", 5, true, 1, {"plan 1", "calculate 0"}, {}, {}, 2},
        {"map, route map: the plan job", 3, false, 2, {}, {8, 17, 9}, {"plan"}, 1},
        {"guidance, route map: guidance stops first", 5, true, 2, {}, {8, 17, 9}, {"stop guidance", "plan"}, 1},
    };
    PlanOfTwo();
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    TargetPtr third = CreateTarget(naviCore->GetContext());
    const GeoPoint place{TownCentre().x, TownCentre().y + 0.001f};
    third->SetKind(2, &place);
    third->SetKind(0, nullptr);
    ASSERT_TRUE(plan->Insert(third, -1));
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    const int32_t dialogBefore = history->GetCurrentIndex();
    CNavAppCore::InstallServices();
    ASSERT_TRUE(ServiceSlot<ISettingsAppCore>::Get());
    routing->Open();
    size_t callsBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(plan->SetReachedCount(2));
        history->SetCurrentIndex(c.dialog);
        routing->guidance = c.guidance;
        SetRouteRequestState(c.requestState);
        TakeKinds();
        commands->Take();
        // Asked each time: the pages' object holds the main object while it lives.
        ServiceSlot<ISettingsAppCore>::Get()->RecalculateRoute();
        WaitForJobs();
        EXPECT_EQ(commands->Take(), c.made);
        EXPECT_EQ(TakeKinds(), c.kinds);
        const std::vector<std::string> calls = routing->Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
                  c.calls);
        callsBefore = calls.size();
        EXPECT_EQ(plan->GetCurrentIndex(), c.currentIndex);
        EXPECT_FALSE(Calculating());
    }
    routing->guidance = false;
    history->SetCurrentIndex(dialogBefore);
    ResetRouteRequestState();
}

// A simulation that Routing starts is shown on the map; one it refuses is reported and leaves
// no simulation behind. Both end the calculation.
TEST_F(RouteJobsThreads, TheSimulationStartsOrReportsItsFailure)
{
    struct Case {
        const char* name;
        int32_t code;
        std::vector<std::string> made;
        bool simulationActive;
    } cases[] = {
        {"started", 8, {"view mode 0", "map mode 0"}, true},
        {"refused", 3, {"message 567"}, false},
    };
    GiveFix();
    PlanOfTwo();
    routing->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routing->code = c.code;
        CNavSessionState::Instance()->SetSimulationActive(!c.simulationActive);
        TakeKinds();
        commands->Take();
        core->StartRouteSimulation();
        WaitForJobs();
        EXPECT_EQ(commands->Take(), c.made);
        EXPECT_EQ(TakeKinds(), (std::vector<int32_t>{8, 9}));
        EXPECT_EQ(CNavSessionState::Instance()->IsSimulationActive(), c.simulationActive);
        EXPECT_FALSE(Calculating());
    }
    CNavSessionState::Instance()->SetSimulationActive(false);
}

// The shutdown may release the main object while a job calculates: the job keeps it until its
// last step, and its message, arriving after the release, shows nothing.
TEST_F(RouteJobsThreads, AJobKeepsTheReleasedMainObjectUntilItEnds)
{
    GiveFix();
    PlanOfTwo();
    routing->code = 3;
    TakeKinds();
    core->StartRouteCalculation();
    ASSERT_TRUE(routing->WaitForRunning());
    std::weak_ptr<CNavAppCore> held = core;
    core.reset();
    CNavAppCore::Release();
    EXPECT_FALSE(CNavAppCore::Instance());
    EXPECT_FALSE(held.expired()) << "the running job holds it";
    routing->Open();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held.expired() && std::chrono::steady_clock::now() < until) {
        RunQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(held.expired()) << "the job's end lets it go";
    RunQueue();
    EXPECT_FALSE(Calculating());
    EXPECT_EQ(TakeKinds(), (std::vector<int32_t>{8, 9}));
    const std::vector<std::string> made = commands->Take();
    EXPECT_EQ(std::find(made.begin(), made.end(), "message"), made.end());
}

} // namespace
