// The route plan and route blocking commands on plans made in code: moving on to the next
// point with and without a simulation, the plan calculation with its restart, the blocking
// of the road ahead with and without guidance and the choice of a plan point as target.
#include "navmgmt/route/route_blocking_cmds.h"

#include <gtest/gtest.h>

#include "navmgmt/tests/map_view_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

TEST_F(MapViewCommandTest, StartingThePlanMovesOnToItsNextPoint)
{
    const struct {
        int points;
        int32_t reached; // SetReachedCount before the command, 0: none
        bool simulation;
        Calls names;
        bool restarts;
    } cases[] = {
        {3, 0, false, {"P0+", "P2"}, true},         // the via point leaves the plan
        {3, 0, true, {"P0+", "P1+", "P2"}, true},   // it stays, reached
        {2, 0, false, {"P0+", "P1"}, false},        // the next point is the last one
        {1, 0, false, {"P0+"}, true},               // next -1: the plan refuses, guidance restarts
        {3, 2, false, {"P0+", "P1+", "P2"}, false}, // the last point is next
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, reached " << c.reached << ", sim " << c.simulation);
        const std::shared_ptr<IRouteManager> plan = Plan(c.points);
        if (c.reached)
            plan->SetReachedCount(c.reached);
        session->SetSimulationActive(c.simulation);
        Run(new CStartRoutePlanCmd);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(routing->Take().empty(), !c.restarts);
        WaitForJobs();
        routing->Take();
        session->SetSimulationActive(false);
    }
}

TEST_F(MapViewCommandTest, StartingThePlanStopsGuidanceAtOnceThenCalculatesTheChangedPlan)
{
    Plan(3);
    routing->guidance = true;
    Run(new CStartRoutePlanCmd);
    WaitForJobs();
    const Calls calls = routing->Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "stop guidance 1");
    EXPECT_EQ(TakeKinds(), Kinds{8}) << "the calculation started";
}

TEST_F(MapViewCommandTest, ThePlanCalculationNeedsTwoPointsAndRestartsOnlyWhenAsked)
{
    Plan(1);
    Run(new CCalculateRoutePlanCmd(0));
    EXPECT_EQ(kit.requesters->calls, Calls{"message T566|T371"});
    EXPECT_EQ(TakeKinds(), Kinds{});

    for (int32_t restart : {0, 1}) {
        const std::shared_ptr<IRouteManager> plan = Plan(3);
        plan->SetReachedCount(2);
        Run(new CCalculateRoutePlanCmd(restart));
        EXPECT_EQ(Names(), restart ? (Calls{"P0+", "P1", "P2"}) : (Calls{"P0+", "P1+", "P2"})) << restart;
        WaitForJobs();
        routing->Take();
    }
    EXPECT_EQ(kit.requesters->calls.size(), 1u);
}

TEST_F(MapViewCommandTest, BlockingWithoutGuidanceOnlyPostsItsFollowUp)
{
    Kinds ran;
    Run(new CBlockRouteAheadCmd(2000, new HubKindRecorder(77, ran)));
    WaitForJobs();
    EXPECT_EQ(ran, Kinds{77});
    EXPECT_EQ(routing->TakeOwn(), Calls{});

    routing->guidance = true;
    Run(new CBlockRouteAheadCmd(2000, new HubKindRecorder(78, ran)));
    WaitForJobs();
    EXPECT_EQ(ran, (Kinds{77, 78}));
    EXPECT_EQ(routing->TakeOwn(), Calls{"detour 2000 11"});
}

TEST_F(MapViewCommandTest, ClearingTheBlockingGoesThroughTheJobOnlyWhileGuidanceRuns)
{
    Kinds ran;
    Run(new CClearRouteBlockingCmd(new HubKindRecorder(77, ran)));
    EXPECT_EQ(routing->TakeOwn(), Calls{"detour 0 11"}) << "directly, on the interface thread";

    routing->guidance = true;
    Run(new CClearRouteBlockingCmd(nullptr));
    WaitForJobs();
    EXPECT_EQ(routing->TakeOwn(), Calls{"detour 0 11"});
    EXPECT_EQ(ran, Kinds{77});
}

TEST_F(MapViewCommandTest, AChosenPlanPointBecomesTheTarget)
{
    Plan(3);
    for (int32_t index : {-1, 3}) {
        Run(new CSelectRoutePlanPointCmd(index));
        EXPECT_FALSE(session->GetTarget()) << index;
    }
    Run(new CSelectRoutePlanPointCmd(1));
    const TargetPtr target = session->GetTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(Narrow(CTextString(target->GetName())), "P1");
}

} // namespace
