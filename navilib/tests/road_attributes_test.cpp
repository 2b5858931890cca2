/*
 * Checks how the attributes of the road under a position are held and refreshed. Positions are
 * made by hand on links of a generated town, and in most tests a reader function supplies the
 * limits in place of the map. UpdateRoadAttributes fills the held record when the link changes,
 * and writes the speed and its excess over the limit for each position. The excess is speed minus
 * limit, or -1 when the limit is unknown.
 */
#include <gtest/gtest.h>

#include "navilib/road_attributes.h"
#include "navilib/tests/town_map_fixture.h"
#include "routing/position_info.h"
#include "routing/route_planner.h"

namespace {

class RoadAttributesTest : public TownMapTest {
protected:
    void SetUp() override
    {
        TownMapTest::SetUp();
        planner = CreateRoutePlanner(Engine());
        ASSERT_TRUE(planner);
        street = RoadOfType(mapgen::kTypeStreet);
        ASSERT_NE(street, -1);
    }
    void TearDown() override
    {
        // The planner was created on the base fixture's engine, so it is released before the base
        // tears down.
        planner.reset();
        TownMapTest::TearDown();
    }
    // Link and map object get the same number. A link of -1 makes a position that is on no road.
    static PositionInfo On(int32_t link, int16_t speed)
    {
        PositionInfo position;
        position.linkNumber = link;
        position.linkObject = link;
        position.gps.speed = speed;
        return position;
    }
    // Makes a reader that reports a plain limit and no limit record. With a counter given, it also
    // counts how often attributes are read; the counter must outlive the reader.
    static LinkAttributeReader Plain(int32_t limit, int* calls = nullptr)
    {
        return [limit, calls](MapObject&, LinkAttributes& out) {
            if (calls)
                ++*calls;
            out = LinkAttributes{};
            out.plainLimit = limit;
            return true;
        };
    }

    RoutePlannerPtr planner;
    int32_t street = -1;
};

} // namespace

TEST_F(RoadAttributesTest, PlainLimitsOutsideOneTo997AreUnknownAndGiveNoExcess)
{
    struct Case {
        int32_t plain;
        int32_t limit;
        // Speed minus limit: 70 - 50 is 20, and 70 - 997 is -927, so driving below the limit gives
        // a negative excess. The values 0 and 998 lie just outside the range and leave both
        // results at -1.
        int32_t excess; // at 70 km/h
    } cases[] = {{0, -1, -1}, {998, -1, -1}, {1, 1, 69}, {997, 997, -927}, {50, 50, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        RoadAttributes held;
        UpdateRoadAttributes(held, On(street, 70), Engine(), planner.get(), Plain(c.plain));
        EXPECT_EQ(held.link, street);
        EXPECT_EQ(held.roadType, mapgen::kTypeStreet);
        EXPECT_EQ(held.speedLimit, c.limit);
        EXPECT_EQ(held.currentSpeed, 70);
        EXPECT_EQ(held.speedExcess, c.excess);
        EXPECT_EQ(held.limitQualifier, 0);
        EXPECT_FALSE(held.limitsInMiles);
        // The flag mirrors the lowest bit of the planner's attributes for the link.
        EXPECT_EQ(held.linkFlag, (planner->GetLinkAttributes(street) & 1u) != 0);
    }
}

TEST_F(RoadAttributesTest, ALimitRecordOverridesThePlainLimit)
{
    const LinkAttributeReader withRecord = [](MapObject&, LinkAttributes& out) {
        out.plainLimit = 100;
        // Both limits are set so that the result shows which one counts: 45 - 30 gives 15, while
        // the plain limit would give 45 - 100, or -55.
        out.limitRecord = LinkLimitRecord{30, 3};
        return true;
    };
    RoadAttributes held;
    UpdateRoadAttributes(held, On(street, 45), Engine(), planner.get(), withRecord);
    EXPECT_EQ(held.speedLimit, 30);
    EXPECT_EQ(held.limitQualifier, 3);
    EXPECT_EQ(held.speedExcess, 15);
}

TEST_F(RoadAttributesTest, TheAttributesAreFilledOnlyWhenTheLinkChanges)
{
    int calls = 0;
    RoadAttributes held;
    UpdateRoadAttributes(held, On(street, 30), Engine(), planner.get(), Plain(50, &calls));
    // Same link, new speed: the reader is not called again, and the excess is worked out from the
    // held limit, 60 - 50 = 10.
    UpdateRoadAttributes(held, On(street, 60), Engine(), planner.get(), Plain(50, &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(held.currentSpeed, 60) << "the speed is written for every position";
    EXPECT_EQ(held.speedExcess, 10);
    const int32_t ring = RoadOfType(mapgen::kTypeRing);
    ASSERT_NE(ring, -1);
    // The new link brings its own limit, so the same speed now gives 60 - 80 = -20.
    UpdateRoadAttributes(held, On(ring, 60), Engine(), planner.get(), Plain(80, &calls));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(held.link, ring);
    EXPECT_EQ(held.roadType, mapgen::kTypeRing);
    EXPECT_EQ(held.speedExcess, -20);
}

TEST_F(RoadAttributesTest, APositionWithoutMapObjectKeepsANewRecordAndFillsAgainNextTime)
{
    int calls = 0;
    RoadAttributes held;
    UpdateRoadAttributes(held, On(-1, 50), Engine(), planner.get(), Plain(50, &calls));
    EXPECT_EQ(calls, 0);
    // The excess is written too, but without a limit it must equal what a new record already
    // holds, so only the speed has to be set here.
    RoadAttributes expected;
    expected.currentSpeed = 50;
    EXPECT_EQ(held, expected) << "only the speed and the excess are written";
    // The link stays -1: a position on a road fills at once.
    UpdateRoadAttributes(held, On(street, 50), Engine(), planner.get(), Plain(40, &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(held.speedLimit, 40);

    // Without retrieval engine or planner, or when the link has no attributes: a new record.
    EXPECT_EQ(FillRoadAttributes(On(street, 50), six::IntfPtr<IRetrievalEngine>(), planner.get()), RoadAttributes{});
    EXPECT_EQ(FillRoadAttributes(On(street, 50), Engine(), nullptr), RoadAttributes{});
    // A reader that returns false means the link has no attributes, and even the link number is
    // then not filled in.
    const LinkAttributeReader none = [](MapObject&, LinkAttributes&) { return false; };
    EXPECT_EQ(FillRoadAttributes(On(street, 50), Engine(), planner.get(), none), RoadAttributes{});
}

TEST_F(RoadAttributesTest, OurMapsGiveEveryRoadAnUnknownLimit)
{
    RoadAttributes held;
    // No reader is passed, so the limit comes from the map data itself. Link and road type are
    // filled although the limit is unknown.
    UpdateRoadAttributes(held, On(street, 50), Engine(), planner.get());
    EXPECT_EQ(held.link, street);
    EXPECT_EQ(held.roadType, mapgen::kTypeStreet);
    EXPECT_EQ(held.speedLimit, -1);
    EXPECT_EQ(held.speedExcess, -1);
}

TEST(RoadAttributes, OnRoadsWithLimitsInMilesTheSpeedIsInMiles)
{
    // Held attributes of a road whose limits are in miles; the same link fills nothing anew.
    RoadAttributes held;
    // The position below has the same link number, so no fill is needed and the missing engine and
    // planner do not matter.
    held.link = 7;
    held.limitsInMiles = true;
    held.speedLimit = 50;
    PositionInfo position;
    position.linkNumber = 7;
    position.gps.speed = 100;
    UpdateRoadAttributes(held, position, six::IntfPtr<IRetrievalEngine>(), nullptr);
    // 100 km/h is about 62.1 miles per hour, held as the whole number 62, which is 12 over the
    // limit of 50.
    EXPECT_EQ(held.currentSpeed, 62);
    EXPECT_EQ(held.speedExcess, 12);
}
