/*
 * Checks the measuring of lengths along a link's shape, first on hand-made polylines and then for
 * a vehicle on a link of the generated town. The expected values come from GeoDistance between
 * vertices or from known fractions of a link, so they don't depend on the projection code being
 * tested.
 */
#include <gtest/gtest.h>

#include "routing/link_length.h"
#include "routing/tests/town_map.h"

namespace {

// Starting at index 1 makes a shape of no or one vertex 0 long and keeps i - 1 in range.
double Length(const std::vector<GeoPoint>& shape)
{
    double total = 0;
    for (size_t i = 1; i < shape.size(); ++i)
        total += GeoDistance(shape[i - 1].x, shape[i - 1].y, shape[i].x, shape[i].y);
    return total;
}

TEST(LinkLengthTest, NearestSegmentIndexNamesTheEndVertexOfTheNearestSegment)
{
    const std::vector<GeoPoint> line = {{0, 0}, {1, 0}, {1, 1}};
    // Index 0 means there is no segment, so the first segment answers 1. A point before the start
    // is nearest to vertex 0 but still gets 1, the end of the segment it projects to.
    struct Case {
        const char* what;
        GeoPoint point;
        std::vector<GeoPoint> shape;
        uint32_t index;
    } cases[] = {
        {"one point", {5, 5}, {{0, 0}}, 0},
        {"empty", {5, 5}, {}, 0},
        {"on the first segment", {0.5f, 0.1f}, line, 1},
        {"on the second segment", {1.1f, 0.5f}, line, 2},
        // the shared vertex is as near on both segments: the later one wins
        {"at the inner vertex", {1, 0}, line, 2},
        {"before the start", {-1, 0}, line, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestSegmentIndex(c.point, c.shape), c.index) << c.what;
}

TEST(LinkLengthTest, LengthsFromStartAndToEndSplitTheShapeAtTheProjection)
{
    const std::vector<GeoPoint> shape = {{13.40f, 52.50f}, {13.41f, 52.50f}, {13.41f, 52.51f}, {13.42f, 52.51f}};
    const double total = Length(shape);
    // One point beside each of the three segments, and one west of the start that projects to the
    // first vertex.
    const GeoPoint points[] = {{13.405f, 52.5001f}, {13.4101f, 52.505f}, {13.415f, 52.5099f}, {13.39f, 52.50f}};
    for (const GeoPoint& p : points) {
        const double fromStart = LengthFromStart(p, shape);
        const double toEnd = LengthToEnd(p, shape);
        // Distance off the line must not count: both lengths are measured from the same projected
        // place, so together they give the whole shape.
        EXPECT_NEAR(fromStart + toEnd, total, 0.01) << p.x << " " << p.y;
        EXPECT_GE(fromStart, 0.0);
    }
    // halfway along the second of three equal-ish segments
    EXPECT_NEAR(LengthFromStart({13.41f, 52.505f}, shape),
                GeoDistance(13.40, 52.50, 13.41, 52.50) + GeoDistance(13.41, 52.50, 13.41, 52.505), 0.5);
    EXPECT_NEAR(LengthFromStart({13.39f, 52.50f}, shape), 0.0, 1e-9) << "clamped to the first vertex";
    // a single point: no segment to measure along
    EXPECT_EQ(LengthToEnd({1, 1}, {{1, 1}}), 0.0);
    EXPECT_EQ(LengthFromStart({1, 1}, {}), 0.0);
}

TEST(LinkLengthTest, MinDistanceToShapeMeasuresToTheNearestSegmentPoint)
{
    const std::vector<GeoPoint> shape = {{13.40f, 52.50f}, {13.41f, 52.50f}};
    EXPECT_NEAR(MinDistanceToShape({13.405f, 52.501f}, shape), GeoDistance(13.405f, 52.501f, 13.405f, 52.50f), 0.05);
    // The point lies past the east end, so the distance runs to the last vertex and not to the
    // line's extension.
    EXPECT_NEAR(MinDistanceToShape({13.42f, 52.50f}, shape), GeoDistance(13.42f, 52.50f, 13.41f, 52.50f), 0.05);
    // With no shape the largest double comes back, so a search for the minimum prefers a link that
    // has one.
    EXPECT_EQ(MinDistanceToShape({1, 1}, {}), std::numeric_limits<double>::max());
}

using LinkLengthAheadTest = TownMapTest;

TEST_F(LinkLengthAheadTest, MeasuresTowardsTheEndTheVehicleDrivesTo)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    ASSERT_GE(road, 0);
    const GeoPoint a = Point(road, 0), b = Point(road, 1);
    const double length = GeoDistance(a.x, a.y, b.x, b.y);
    PositionInfo p;
    p.linkNumber = LinkOf(road);
    // A quarter of the way from a to b. Driving towards b leaves 0.75 of the length ahead, driving
    // towards a leaves 0.25.
    p.matchedPosition = {a.x + (b.x - a.x) * 0.25f, a.y + (b.y - a.y) * 0.25f};
    // The order of the segment's two points gives the driving direction. A segment that is not
    // part of the link gives no direction, and the length ahead is then 0.
    struct Case {
        const char* what;
        GeoPoint first, second;
        double ahead;
    } cases[] = {
        {"with the shape", a, b, length * 0.75},
        {"against the shape", b, a, length * 0.25},
        {"segment not on the link", {1, 1}, {2, 2}, 0},
    };
    for (const Case& c : cases) {
        p.segmentFirst = c.first;
        p.segmentSecond = c.second;
        EXPECT_NEAR(LinkLengthAhead(dataset.Get(), p), c.ahead, 1.0) << c.what;
    }
    p.segmentFirst = a;
    EXPECT_EQ(LinkLengthAhead(nullptr, p), 0) << "no engine";
    p.linkNumber = -1;
    EXPECT_EQ(LinkLengthAhead(dataset.Get(), p), 0) << "no link";
}

} // namespace
