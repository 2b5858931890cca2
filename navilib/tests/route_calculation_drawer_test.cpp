/*
 * Checks the state behind the picture shown during route calculation: how progress within one leg
 * becomes progress over the whole route, and when there is something to show. The drawer is set up
 * directly through its setters, and nothing is drawn.
 */
#include <gtest/gtest.h>

#include "navilib/route_calculation_drawer.h"

namespace {

// Finished legs count 100 each, the current one adds its percentage, and the sum is divided by the
// leg count with the fraction dropped: 30% of leg 4 of 4 is (300 + 30) / 4 = 82.
TEST(RouteCalculationDrawer, OverallProgressOverLegsAndWithoutLegs)
{
    struct Case {
        int32_t percent;
        int32_t leg;
        int32_t legs;
        int32_t overall;
    };
    const Case cases[] = {
        {50, 1, 1, 50},
        {100, 1, 1, 100},
        {0, 1, 3, 0},
        {50, 1, 3, 16},
        {0, 2, 3, 33},
        {50, 2, 3, 50},
        {100, 3, 3, 100},
        {30, 4, 4, 82},
        {75, 2, 2, 87},
        // Before the leg count or the leg is known, and a plan without legs: 0, no division.
        {50, 1, 0, 0},
        {50, 0, 0, 0},
        {50, 0, 2, 0},
        {50, 1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteCalculationDrawer::OverallProgress(c.percent, c.leg, c.legs), c.overall)
            << c.percent << "% of leg " << c.leg << " of " << c.legs;
    }
    RouteCalculationDrawer drawer;
    drawer.SetProgress(40); // no leg count yet
    EXPECT_EQ(drawer.GetOverallProgress(), 0);
    drawer.SetLegCount(2);
    drawer.SetCurrentLeg(2);
    drawer.SetProgress(40);
    // Leg 2 of 2 at 40%: (100 + 40) / 2 = 70.
    EXPECT_EQ(drawer.GetOverallProgress(), 70);
}

TEST(RouteCalculationDrawer, ShowingNeedsActiveAndAPictureAndResetForgetsBoth)
{
    RouteCalculationDrawer drawer;
    EXPECT_FALSE(drawer.IsShowing());
    drawer.SetCurrentBitmap(CreateIBitmapContext(8, 8));
    EXPECT_TRUE(drawer.HasCurrentBitmap());
    EXPECT_FALSE(drawer.IsShowing()) << "not active";
    drawer.Activate();
    EXPECT_TRUE(drawer.IsShowing());
    IBitmapContextFPtr lent;
    // The picture stays lent until ReleaseCurrentBitmap, and state queries must still be answered
    // meanwhile.
    drawer.GetCurrentBitmap(lent);
    EXPECT_TRUE(lent);
    EXPECT_TRUE(drawer.IsShowing()) << "asked while the picture is lent";
    drawer.ReleaseCurrentBitmap();
    drawer.ReleaseCurrentBitmap(); // a second release leaves the lock alone

    EXPECT_FALSE(drawer.IsViewReady());
    drawer.SetViewReady();
    EXPECT_TRUE(drawer.IsViewReady());
    drawer.RequestCancel();
    EXPECT_TRUE(drawer.IsCancelled());
    drawer.Reset();
    EXPECT_FALSE(drawer.HasCurrentBitmap());
    EXPECT_FALSE(drawer.IsShowing());
    EXPECT_FALSE(drawer.IsCancelled());
    EXPECT_FALSE(drawer.GetStart());
    drawer.Deactivate();
    EXPECT_FALSE(drawer.IsActive());
}

} // namespace
