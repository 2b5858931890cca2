/*
 * Checks how a matched position is spread over the following second, as ten sub-positions with
 * their speeds and courses, along a small route near one origin. Each interpolation test sets a
 * route, builds a sample on one of its pieces and hands it to Update, which writes the results
 * into the sample's candidate. The last test calls the route walk directly. The interpolator
 * remembers the previous sample, so the order of updates within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "positioning/position_interpolator.h"
#include "tools/routes/held_route.h"

namespace {

// x is the longitude and y the latitude, both in degrees.
constexpr GeoPoint kOrigin{13.4f, 52.5f};

GeoPoint Moved(const GeoPoint& p, float east, float north)
{
    GeoPoint q;
    OffsetPointByMetresF(p, east, north, q);
    return q;
}

double Metres(const GeoPoint& a, const GeoPoint& b)
{
    return GeoDistance(a.x, a.y, b.x, b.y);
}

class Interpolation : public testing::Test {
protected:
    void SetUp() override
    {
        // Distances in the plane of a 400 m square around the origin.
        GeoRect rect;
        OffsetPositionByMetres(kOrigin.x, kOrigin.y, -200, -200, rect.x1, rect.y1);
        OffsetPositionByMetres(kOrigin.x, kOrigin.y, 200, 200, rect.x2, rect.y2);
        // The loaded area is not a member of the fixture, so it is set anew before each test.
        SetLoadedArea(rect, 400.0f);
    }
    void SetRoute(std::vector<GeoPoint> shape)
    {
        route.SetRoute(RouteItemSequencePtr(new HeldRoute({Item(1, 100, std::move(shape))})));
    }
    // A sample matched on the route piece at the point.
    static MatchSample OnRoute(const LinkSegment& segment, const GeoPoint& at, int16_t speed, int16_t course)
    {
        MatchSample s;
        s.matched = 1;
        MatchCandidate c;
        c.matched = at;
        c.link = c.link2 = segment.link;
        c.segment = segment;
        c.speed = speed;
        c.course = course;
        c.onRoute = 1;
        s.candidates.push_back(c);
        return s;
    }
    // Needs SetRoute first: at throws when the route has no such piece.
    const LinkSegment& Piece(size_t i) const { return route.GetSegments().at(i); }

    AreaSegments area{{}, {}};
    RouteSegments route;
    // Built from the two members above, which therefore have to be declared before it.
    PositionInterpolator interpolator{area, route};
};

TEST_F(Interpolation, ConstantSpeedSpreadsTheNextSecondEvenly)
{
    const GeoPoint b = Moved(kOrigin, 0, 100);
    SetRoute({kOrigin, b, Moved(b, 0, 100)});
    const GeoPoint at = Moved(kOrigin, 0, 50);
    MatchSample s = OnRoute(Piece(0), at, 36, 0);
    interpolator.Update(s, false);
    const MatchCandidate& c = s.candidates.front();
    for (int i = 0; i < 10; ++i) {
        // 36 km/h is 10 m in the second. Index 0 is the matched point and index 9 the full
        // distance, so index 3 lies 3.33 m ahead.
        EXPECT_NEAR(Metres(at, c.subPositions[i]), 10.0 * i / 9, 0.45) << i; // a float step here is 0.42 m
        EXPECT_GE(c.subPositions[i].y, at.y) << "ahead, to the north";
        EXPECT_EQ(c.subSpeeds[i], 36);
        EXPECT_EQ(c.subCourses[i], 0);
    }
}

TEST_F(Interpolation, SpeedChangeRampsTheSubSpeeds)
{
    const GeoPoint b = Moved(kOrigin, 0, 150);
    SetRoute({kOrigin, b});
    MatchSample first = OnRoute(Piece(0), Moved(kOrigin, 0, 20), 30, 0);
    // The first update supplies the speed of 30 from which the second one ramps.
    interpolator.Update(first, false);
    const GeoPoint at = Moved(kOrigin, 0, 30);
    MatchSample second = OnRoute(Piece(0), at, 50, 0);
    interpolator.Update(second, false);
    const MatchCandidate& c = second.candidates.front();
    // (50 + 20 / 2) km/h for one second.
    EXPECT_NEAR(Metres(at, c.subPositions[9]), 16.67, 0.45);
    // The rise of 20 km/h is split into ten steps of 2, so the last entry is 48 and the new speed
    // of 50 is not yet reached.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.subSpeeds[i], 30 + 2 * i) << i;
}

TEST_F(Interpolation, CourseTurnsTheShortWayThroughNorth)
{
    // 350 degrees, then 10 degrees, the bend 4 m ahead.
    const GeoPoint bend = Moved(kOrigin, -17.4f, 98.5f);
    SetRoute({kOrigin, bend, Moved(bend, 17.4f, 98.5f)});
    const GeoPoint at = Moved(bend, 0.7f, -3.9f);
    MatchSample s = OnRoute(Piece(0), at, 36, 350);
    interpolator.Update(s, false);
    const MatchCandidate& c = s.candidates.front();
    EXPECT_EQ(c.subCourses[0], 350);
    EXPECT_EQ(c.subCourses[9], 10);
    // Blending the plain numbers from 350 down to 10 would pass through 180, pointing south on the
    // way.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(c.subCourses[i] >= 350 || c.subCourses[i] <= 10) << i << ": " << c.subCourses[i];
}

TEST_F(Interpolation, TurningBackOnTheLinkHoldsThePosition)
{
    const GeoPoint b = Moved(kOrigin, 0, 100);
    // The route returns over the same link. Only 5 m are left before the turn and the second
    // covers 10 m, so the walk would have to reverse.
    SetRoute({kOrigin, b, kOrigin});
    const GeoPoint at = Moved(kOrigin, 0, 95);
    MatchSample s = OnRoute(Piece(0), at, 36, 0);
    interpolator.Update(s, false);
    const MatchCandidate& c = s.candidates.front();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.subPositions[i].x, at.x) << i;
        EXPECT_EQ(c.subPositions[i].y, at.y) << i;
    }
}

TEST_F(Interpolation, WalkEndsWithTheRoute)
{
    const GeoPoint b = Moved(kOrigin, 0, 100);
    SetRoute({kOrigin, b});
    std::vector<LinkSegment> walked;
    // Starts as true so that the check below proves the walk writes the flag.
    bool uTurn = true;
    // From 10 m along a 100 m route 90 m remain: a walk of 50 m fits, one of 150 m does not.
    EXPECT_TRUE(route.WalkRoute(Piece(0), Moved(kOrigin, 0, 10), 50.0f, walked, uTurn));
    EXPECT_FALSE(uTurn);
    EXPECT_FALSE(route.WalkRoute(Piece(0), Moved(kOrigin, 0, 10), 150.0f, walked, uTurn));
    EXPECT_EQ(walked.size(), 1u) << "the piece walked before the route ended";
}

} // namespace
