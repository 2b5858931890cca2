// The route plan edits: each ends in the plan refresh (kind 26, the blocks lifted where the
// edit asks for it), asks where it must, and reports a missing home or position.
#include "navmgmt/route/route_plan_cmds.h"

#include <gtest/gtest.h>

#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/route_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

TEST_F(RouteCommandTest, DeleteAsksOnlyForAPlanOfTwoPointsOrMore)
{
    for (int points : {0, 1, 2, 3}) {
        Plan(points);
        auto* followUp = new HubKindRecorder(-1, kinds);
        Run(new CDeleteRouteCmd(0, followUp));
        if (points < 2) {
            EXPECT_TRUE(kit.requesters->calls.empty()) << points;
            EXPECT_TRUE(Names().empty()) << points;
            EXPECT_EQ(TakeKinds(), (Kinds{26, -1})) << points;
        } else {
            EXPECT_EQ(kit.requesters->calls, Calls{"question T359|T129|T130"}) << points;
            EXPECT_EQ(Names().size(), size_t(points)) << "unchanged until confirmed";
            EXPECT_EQ(TakeKinds(), Kinds{}) << points;
            // Yes clears and runs the follow-up.
            Run(kit.requesters->commands.at(0));
            EXPECT_TRUE(Names().empty());
            EXPECT_EQ(TakeKinds(), (Kinds{26, -1})) << points;
            kit.Handler().RemoveCommand(kit.requesters->commands.at(1));
        }
        kit.Handler().RemoveCommand(followUp);
        kit.requesters->calls.clear();
        kit.requesters->commands.clear();
    }
}

TEST_F(RouteCommandTest, DecliningTheDeleteDropsTheFollowUp)
{
    Plan(2);
    auto* followUp = new HubKindRecorder(-1, kinds);
    Run(new CDeleteRouteCmd(0, followUp));
    ASSERT_EQ(kit.requesters->commands.size(), 2u);
    kit.Handler().RemoveCommand(kit.requesters->commands[0]);
    Run(kit.requesters->commands[1]);
    // The follow-up is gone from the handler: posting it again is refused.
    EXPECT_EQ(kit.Handler().GetIdleCount() + kit.Handler().GetCompletedCount(), recorders.size());
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(TakeKinds(), Kinds{});
}

TEST_F(RouteCommandTest, APositionPointGoesWhereThePlaceSays)
{
    // Every point after the start reached: "after the next" inserts at 0, "before" appends.
    const struct {
        int32_t place;
        bool allReached;
        Calls names;
    } cases[] = {
        {kRoutePlaceAppend, false, {"P0", "P1", "P2", "position"}},
        {kRoutePlaceAfterNext, true, {"position", "P0", "P1", "P2"}},
        {kRoutePlaceBeforeNext, true, {"P0", "P1", "P2", "position"}},
        {0, false, {"position", "P0", "P1", "P2"}},
        // A position stands only first or last: refused inside the plan, refreshed all the same.
        {kRoutePlaceAfterNext, false, {"P0", "P1", "P2"}},
        {1, false, {"P0", "P1", "P2"}},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<SizedRoutePlan> plan = Plan(3);
        for (int32_t i = 0; i < 3; ++i) {
            TargetPtr point;
            plan->GetAt(point, i);
            point->SetReached(c.allReached || i == 0);
        }
        Run(new CRoutePlanActionCmd(kRoutePointPosition, c.place));
        EXPECT_EQ(Names(), c.names) << c.place;
        EXPECT_EQ(TakeKinds(), Kinds{26}) << c.place;
        EXPECT_EQ(routing->Take(), Calls{"clear avoidances"}) << c.place;
    }
}

TEST_F(RouteCommandTest, WithoutAHomeTheHomeSourcesSayText568AndChangeNothing)
{
    Plan(2);
    Run(new CRoutePlanActionCmd(kRoutePointHome, kRoutePlaceAppend));
    Run(new CReplaceRoutePointCmd(0, kRoutePointHome, 0));
    EXPECT_EQ(kit.requesters->calls, (Calls{"message T568|T371", "message T568|T371"}));
    EXPECT_EQ(Names(), (Calls{"P0", "P1"}));
    EXPECT_EQ(TakeKinds(), Kinds{});
}

TEST_F(RouteCommandTest, ReplacingWithThePositionNeedsAFixAPositionOrAConfirmation)
{
    Plan(2);
    // No fix and no last position: the message alone.
    Run(new CReplaceRoutePointCmd(0, kRoutePointPosition, 0));
    EXPECT_EQ(kit.requesters->calls, Calls{"message T357|T371"});
    EXPECT_EQ(Names(), (Calls{"P0", "P1"}));
    // Confirmed: the start is replaced.
    Run(new CReplaceRoutePointCmd(0, kRoutePointPosition, 1));
    EXPECT_EQ(Names(), (Calls{"position", "P1"}));
    // At the count nothing is removed; the plan refuses a position behind its start by index,
    // and the refresh runs all the same.
    Run(new CReplaceRoutePointCmd(2, kRoutePointPosition, 1));
    EXPECT_EQ(Names(), (Calls{"position", "P1"}));
    // Beyond the count: nothing at all.
    Run(new CReplaceRoutePointCmd(5, kRoutePointPosition, 1));
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(TakeKinds(), (Kinds{26, 26}));
}

TEST_F(RouteCommandTest, MovingRefreshesEvenWhenRefused)
{
    const struct {
        int32_t index;
        int32_t offset;
        Calls names;
    } cases[] = {
        {0, -1, {"P0", "P1", "P2"}}, {0, 1, {"P1", "P0", "P2"}}, {2, -1, {"P0", "P2", "P1"}},
        {2, 1, {"P0", "P1", "P2"}},  {1, 0, {"P0", "P1", "P2"}},
    };
    for (const auto& c : cases) {
        Plan(3);
        Run(new CMoveRoutePointCmd(c.index, c.offset));
        EXPECT_EQ(Names(), c.names) << c.index << " " << c.offset;
        EXPECT_EQ(TakeKinds(), Kinds{26});
        EXPECT_EQ(routing->Take(), Calls{}) << "the blocks stay";
    }
}

TEST_F(RouteCommandTest, RemovingAsksFirstThenRemovesAndLiftsTheBlocks)
{
    Plan(3);
    Run(new CRemoveRoutePointCmd(1, 0));
    EXPECT_EQ(kit.requesters->calls, Calls{"question T590|T129|T130"});
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(TakeKinds(), Kinds{26});
    Run(kit.requesters->commands.at(0));
    EXPECT_EQ(Names(), (Calls{"P0", "P2"}));
    EXPECT_EQ(routing->Take(), Calls{"clear avoidances"});
    EXPECT_EQ(TakeKinds(), Kinds{26});
    Run(new CRemoveRoutePointCmd(7, 1));
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(TakeKinds(), Kinds{26});
}

TEST_F(RouteCommandTest, LoadingWithoutAChoiceOrAStoredRouteChangesNothing)
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    Plan(2);
    auto* followUp = new HubKindRecorder(-1, kinds);
    manager->SetSelectedIndex(0);
    Run(new CLoadStoredRouteCmd(followUp));
    EXPECT_TRUE(kit.requesters->calls.empty());
    EXPECT_EQ(TakeKinds(), Kinds{});

    // An index with no stored route behind it: text 572, and the follow-up runs once.
    manager->SetSelectedIndex(3);
    Run(new CLoadStoredRouteCmd(followUp));
    EXPECT_EQ(kit.requesters->calls, Calls{"message T572|T371"});
    EXPECT_EQ(manager->GetSelectedIndex(), 0);
    EXPECT_EQ(Names(), (Calls{"P0", "P1"}));
    EXPECT_EQ(TakeKinds(), Kinds{-1});
}

} // namespace
