/*
 * Builds route draw sets from small hand-made legs and checks what each leg then holds: its route
 * result and one shape per route item. The flag passed with the results decides whether shapes are
 * made, and a later Fill replaces the legs only when its list is not empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mapview/route_draw_set.h"
#include "tools/routes/held_route.h"

namespace {

const GeoPoint kA{8.5f, 48.5f}, kB{8.51f, 48.5f}, kC{8.51f, 48.51f};

TEST(RouteDrawSet, LegsCarryTheItemShapesInRouteOrder)
{
    RouteResult first = Leg({Item(7, 100, {kA, kB}), Item(9, 50, {kB, kC})});
    first.length = 150;
    const RouteDrawSet set({first, Leg({Item(3, 10, {kC, kA})})}, true);
    ASSERT_EQ(set.GetLegs().size(), 2u);
    const RouteDrawLeg& leg = *set.GetLegs()[0];
    EXPECT_EQ(leg.GetResult()->length, 150);
    ASSERT_EQ(leg.GetShapes().size(), 2u);
    EXPECT_EQ(leg.GetShapes()[0].link, 7u);
    EXPECT_EQ(leg.GetShapes()[1].link, 9u);
    ASSERT_EQ(leg.GetShapes()[1].points.size(), 2u);
    // kB and kC differ only in y, so this tells the shape's end from its start.
    EXPECT_EQ(leg.GetShapes()[1].points[1].y, kC.y);
    EXPECT_EQ(set.GetLegs()[1]->GetShapes().size(), 1u);
}

TEST(RouteDrawSet, NoShapesWithoutTheFlagOrARoute)
{
    const RouteDrawSet set({Leg({Item(7, 100, {kA, kB})}), RouteResult(kRouteStatusUsable)}, false);
    ASSERT_EQ(set.GetLegs().size(), 2u);
    EXPECT_TRUE(set.GetLegs()[0]->GetShapes().empty());
    // With the flag on, a result without items still gets its leg, only without shapes.
    EXPECT_TRUE(RouteDrawSet({RouteResult(kRouteStatusUsable)}, true).GetLegs()[0]->GetShapes().empty());
}

TEST(RouteDrawSet, AnEmptyListKeepsTheLegs)
{
    RouteDrawSet set({Leg({Item(7, 100, {kA, kB})}), Leg({Item(8, 100, {kB, kA})})}, true);
    set.Fill({}, true);
    EXPECT_EQ(set.GetLegs().size(), 2u);
    // Replaces, not appends: two legs become one, with link 9 in place of 7.
    set.Fill({Leg({Item(9, 100, {kB, kC})})}, true);
    ASSERT_EQ(set.GetLegs().size(), 1u);
    EXPECT_EQ(set.GetLegs()[0]->GetShapes()[0].link, 9u);
}

} // namespace
