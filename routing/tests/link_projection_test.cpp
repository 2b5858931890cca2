/*
 * Checks how a place given in different forms becomes route point records on links: a point with
 * or without a link, a GPS fix, link numbers, a map object or a search result. Tests that need
 * special roads or objects change the town first, call Open() and then build projections over
 * Engine(). They compare the records, the kind and the side of the road with values worked out
 * from the town's own geometry. The fakes stand in for search results, link lists and routes, so
 * those inputs are fully under the test's control.
 */
#include <gtest/gtest.h>

#include "mapdata/map_object.h"
#include "routing/link_length.h"
#include "routing/link_projection.h"
#include "routing/route_result.h"
#include "routing/tests/fake_route.h"
#include "routing/tests/town_map.h"

namespace {

// Turns micro-degrees into degrees. Northwards one is about 0.11 m, so 36 are about 4 m, 50 about
// 5.6 m and 100 about 11 m.
constexpr float kMicro = 1e-6f;

// Hands back its constructor values unchanged. The tests use link -1 for a position without a
// link, side 0 for left, 1 for right and 7 for a value that names no side.
class FakeRoadPosition : public IRoadPosition {
public:
    FakeRoadPosition(GeoPoint at, int32_t link, int32_t side) : at_(at), link_(link), side_(side) {}
    GeoPoint GetPosition() const override { return at_; }
    int32_t GetLinkNumber() const override { return link_; }
    int32_t GetSide() const override { return side_; }

private:
    GeoPoint at_;
    int32_t link_;
    int32_t side_;
};

// Keeps the arguments of the last query so a test can check what the projection asked for. It
// replaces the output with its positions and does not apply the limit itself.
class FakeResult : public IRoadPositionQuery {
public:
    void QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit) override
    {
        asked = reference;
        askedLimit = limit;
        out = positions;
    }
    std::vector<RoadPositionPtr> positions;
    GeoPoint asked{-1, -1};
    int32_t askedLimit = 0;
};

// Runs forward once. Current() does not check its index, so IsValid() has to be asked first.
class LinkList : public ILinkNumberIterator {
public:
    explicit LinkList(std::vector<int32_t> links) : links_(std::move(links)) {}
    bool IsValid() override { return at_ < links_.size(); }
    int32_t Current() override { return links_[at_]; }
    void Next() override { ++at_; }

private:
    std::vector<int32_t> links_;
    size_t at_ = 0;
};

// The two Add helpers change the town, so the tests call them before Open().
class LinkProjectionTest : public TownMapTest {
protected:
    // An eastbound road of three vertices 1000 micro-degrees apart, south of the ring road.
    int32_t AddStraightRoad()
    {
        mapgen::Road road;
        const int32_t x = 13400000, y = 52500000 - 4000;
        road.points = {{x, y}, {x + 1000, y}, {x + 2000, y}};
        road.type = mapgen::kTypeStreet;
        town.roads.push_back(road);
        return int32_t(town.roads.size() - 1);
    }
    // A road by itself at dx micro-degrees east of the town, so the map reaches that far.
    void AddLoneRoad(int32_t dx)
    {
        mapgen::Road road;
        // The bounds are read before the new road is added, so a second call counts from the first
        // lone road. Calls with 200000 and 4000000 put the second road 4200000 micro-degrees east
        // of the town.
        const IntRect bounds = town.Bounds();
        road.points = {{bounds.right + dx, bounds.bottom}, {bounds.right + dx, bounds.bottom + 1000}};
        road.type = mapgen::kTypeStreet;
        town.roads.push_back(road);
    }
    std::vector<GeoPoint> Shape(int32_t road) const
    {
        std::vector<GeoPoint> shape;
        for (size_t i = 0; i < town.roads[size_t(road)].points.size(); ++i)
            shape.push_back(Point(road, i));
        return shape;
    }
    // Halfway along the straight line between the two end vertices, which is a place on the road
    // only where the road is straight.
    GeoPoint Middle(int32_t road) const
    {
        const GeoPoint a = Point(road, 0), b = Point(road, town.roads[size_t(road)].points.size() - 1);
        return {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f};
    }
};

TEST_F(LinkProjectionTest, PointOnAGivenLinkTakesItsNearestPlaceAndSide)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet); // eastbound, two vertices
    ASSERT_EQ(town.roads[size_t(road)].points.size(), 2u);
    // The sides and offsets below rest on this direction: on a westbound link, north would be
    // right.
    ASSERT_LT(town.roads[size_t(road)].points[0].x, town.roads[size_t(road)].points[1].x);
    const GeoPoint a = Point(road, 0), b = Point(road, 1), mid = Middle(road);
    // Half the link's length in metres, so a metre is the fraction 1 / (2 * half) of the link. For
    // a link of 200 m half is 100 and the fraction 0.005.
    const double half = GeoDistance(a.x, a.y, mid.x, mid.y);
    // A metre into the link from either end.
    const float t = float(1.0 / (2 * half));
    const GeoPoint nearA{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    const GeoPoint nearB{b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t};
    // The limit between on the road and beside it lies between 4 m and 5.6 m here. Side goes by
    // the distance sideways from the link's line: the point after the last vertex is some 34 m
    // beyond the end, yet in line with the link, and so counts as on the road.
    struct Case {
        const char* what;
        GeoPoint given;
        GeoPoint position;
        int32_t side;
        double offset;
    } cases[] = {
        {"north of the road is left", {mid.x, mid.y + 100 * kMicro}, mid, kRoadSideLeft, half},
        {"south of the road is right", {mid.x, mid.y - 100 * kMicro}, mid, kRoadSideRight, half},
        {"4 m off the road is on it", {mid.x, mid.y + 36 * kMicro}, mid, kRoadSideOnRoad, half},
        {"5.6 m off the road is beside it", {mid.x, mid.y - 50 * kMicro}, mid, kRoadSideRight, half},
        // Mended: a place on an end vertex moved to the middle of the end segment, half a block
        // away (a crossing's route ended there); it now stays a metre inside the link.
        {"before the first vertex", {a.x - 500 * kMicro, a.y + 100 * kMicro}, nearA, kRoadSideLeft, 1.0},
        {"after the last vertex", {b.x + 500 * kMicro, a.y}, nearB, kRoadSideOnRoad, 2 * half - 1.0},
        {"on the first vertex", a, nearA, kRoadSideOnRoad, 1.0},
    };
    for (const Case& c : cases) {
        LinkProjection projection(Engine(), c.given, LinkOf(road));
        ASSERT_EQ(projection.GetCount(), 1) << c.what;
        // The side is combined into the kind, so this one comparison checks both how the link was
        // found and where the point lies.
        EXPECT_EQ(projection.GetKind(), kProjectionOnLink | c.side) << c.what;
        EXPECT_EQ(projection.GetLink(), LinkOf(road));
        EXPECT_NEAR(projection.GetPosition().x, c.position.x, 1e-6) << c.what;
        EXPECT_NEAR(projection.GetPosition().y, c.position.y, 1e-6) << c.what;
        const RoutePoint& record = *projection.Begin();
        EXPECT_EQ(record.linkStart.x, a.x);
        EXPECT_EQ(record.linkStart.y, a.y);
        EXPECT_NEAR(record.offset, c.offset, 0.05) << c.what;
        EXPECT_EQ(record.extra, 0);
        EXPECT_EQ(projection.End(), projection.Begin() + 1);
        // An end record is stored behind the last real one, so reading through End() is allowed
        // here, unlike with a standard container.
        EXPECT_EQ(*projection.End(), RoutePoint::EndSentinel());
        // Works the side out again from the shape passed in, which must agree with the side found
        // at construction.
        EXPECT_EQ(projection.GetFirstSide(Shape(road)), c.side) << c.what;
    }
}

// A single point is compared with the shape's own direction. Once a second point is added, the
// order of the points gives the direction: from nearStart to nearEnd is east, which has north on
// its left, and the reverse is west, which has north on its right. Both points stay north of the
// road in both cases, so only the order can change the side.
TEST_F(LinkProjectionTest, PointsAddedAgainstTheShapeSwapLeftAndRight)
{
    const int32_t road = AddStraightRoad();
    Open();
    const GeoPoint a = Point(road, 0), c = Point(road, 2);
    const GeoPoint nearStart{a.x + 200 * kMicro, a.y + 100 * kMicro}; // north: left of the shape
    const GeoPoint nearEnd{c.x - 200 * kMicro, c.y + 100 * kMicro};
    struct Case {
        const char* what;
        GeoPoint first, second;
        int32_t side;
    } cases[] = {
        {"in the shape's direction", nearStart, nearEnd, kRoadSideLeft},
        {"against it", nearEnd, nearStart, kRoadSideRight},
    };
    for (const Case& k : cases) {
        LinkProjection projection(Engine(), k.first, LinkOf(road));
        EXPECT_EQ(projection.GetKind(), kProjectionOnLink | kRoadSideLeft) << "one point: " << k.what;
        projection.AddPoint(LinkOf(road), k.second);
        ASSERT_EQ(projection.GetCount(), 2);
        EXPECT_EQ(projection.GetKind(), kProjectionOnLink | k.side) << k.what;
        // With more than one record there is no single answer, so GetLink() gives -1 and
        // GetPosition() gives zeros. Callers have to walk the records instead.
        EXPECT_EQ(projection.GetLink(), -1) << "several records";
        EXPECT_EQ(projection.GetPosition().x, 0.0f);
        EXPECT_EQ(projection.GetGivenPoints().size(), 2u);
    }
}

TEST_F(LinkProjectionTest, NearestLinkIsSoughtInGrowingSquares)
{
    AddLoneRoad(200000); // 0.2 degrees east
    AddLoneRoad(4000000);
    Open();
    // Taken after both lone roads were added, so the right edge is the farther of them and not the
    // town's.
    const IntRect grid = town.Bounds();
    const int32_t ring = FirstRoad(mapgen::kTypeRing);
    // Taking off both distances leads back to the town's own east edge, where the ring road runs,
    // because the second lone road was placed from the first.
    const float ringEast = MicroDegreesToDegrees(IntPoint{grid.right - 4000000 - 200000, 0}).x;
    // Halfway up the lone roads, which run from the bottom edge to 1000 micro-degrees above it.
    const float y = MicroDegreesToDegrees(IntPoint{0, grid.bottom + 500}).y;
    ASSERT_GE(ring, 0);
    // The first point is 0.04 degrees from the ring and 0.16 from the nearer lone road, so the
    // ring must win. The last one lies beyond the farthest road, which is 4.2 degrees east of the
    // ring.
    struct Case {
        const char* what;
        GeoPoint point;
        bool found;
    } cases[] = {
        {"a road 0.04 degrees away", {ringEast + 0.04f, y}, true},
        {"no road within 2 degrees", {ringEast + 2.0f, y}, false},
        {"outside the map", {ringEast + 10.0f, y}, false},
    };
    for (const Case& c : cases) {
        LinkProjection projection(Engine(), c.point, -1);
        ASSERT_EQ(projection.GetCount(), 1) << c.what;
        const RoutePoint& record = *projection.Begin();
        // A failed search still leaves one record, so the count doesn't tell whether a link was
        // found; the record's link or the kind does.
        EXPECT_EQ(record.link != -1, c.found) << c.what;
        EXPECT_EQ(projection.GetKind(), c.found ? kProjectionNearestLink : kProjectionNoLink) << c.what;
        if (c.found) {
            EXPECT_NEAR(record.position.x, ringEast, 1e-5) << "on the ring's east side";
            MapObjectPtr object;
            dataset->GetObject(object, record.link);
            ASSERT_TRUE(object);
            EXPECT_EQ(object->GetTypeCode(), mapgen::kTypeRing);
        } else {
            // Without a link the record stays at the given point: position and link start are both
            // that point, and the offset is 0.
            EXPECT_EQ(record.position.x, c.point.x);
            EXPECT_EQ(record.linkStart.x, c.point.x);
            EXPECT_EQ(record.offset, 0.0f);
            EXPECT_EQ(projection.End(), projection.Begin() + 1);
        }
    }
}

// A coordinate of 0 is a real coordinate: roads on the equator and the prime meridian are found.
TEST_F(LinkProjectionTest, PointsAtLongitudeOrLatitudeZeroFindTheirLink)
{
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    const IntPoint origin = town.roads[size_t(road)].points[0];
    // Moves the whole town so that the street's first vertex becomes (0, 0). The street then runs
    // along the equator, which the check on its other end confirms.
    Shift(-origin.x, -origin.y);
    Open();
    const GeoPoint east = Point(road, 1);
    ASSERT_EQ(east.y, 0.0f);
    // Each point has exactly one coordinate of 0 and lies on a road, so the expected position is
    // the point itself. Code that took a single 0 for a missing coordinate would fail here.
    struct Case {
        const char* what;
        GeoPoint point;
        GeoPoint position;
    } cases[] = {
        {"on the equator", {east.x * 0.5f, 0.0f}, {east.x * 0.5f, 0.0f}},
        {"on the prime meridian", {0.0f, 400 * kMicro}, {0.0f, 400 * kMicro}},
    };
    for (const Case& c : cases) {
        LinkProjection projection(Engine(), c.point, -1);
        ASSERT_EQ(projection.GetCount(), 1);
        EXPECT_EQ(projection.GetKind(), kProjectionNearestLink) << c.what;
        EXPECT_NE(projection.GetLink(), -1) << c.what;
        EXPECT_FLOAT_EQ(projection.GetPosition().x, c.position.x) << c.what;
        EXPECT_FLOAT_EQ(projection.GetPosition().y, c.position.y) << c.what;

        // the same place as a GPS fix without a matched link
        PositionInfo fix;
        fix.gps.longitude = c.point.x;
        fix.gps.latitude = c.point.y;
        // Zero goes with a usable fix here. The hdop value is what separates a real fix from a
        // sample without data.
        fix.gps.positionValid = 0;
        fix.gps.hdop = 1.0f;
        // A false trail far from both points: if the matched position were used instead of the
        // fix, the link would differ.
        fix.matchedPosition = {5.0f, 5.0f};
        LinkProjection fromFix(Engine(), fix);
        EXPECT_EQ(fromFix.GetKind(), kProjectionNearestLink) << c.what;
        EXPECT_EQ(fromFix.GetLink(), projection.GetLink()) << c.what;
    }
}

// A sample with the no-data hdop has no position of its own, so its matched position is taken as a
// plain point and the nearest link is searched again. The link comes out the same, but the kind
// shows which way it was found, and the matched position is kept as the given point.
TEST_F(LinkProjectionTest, NoDataSampleUsesTheMatchedPosition)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    PositionInfo sample; // zero coordinates with the sensors' no-data code
    sample.gps.positionValid = 0;
    sample.gps.hdop = GpsData::kHdopNoData;
    sample.linkNumber = LinkOf(road);
    sample.matchedPosition = Middle(road);
    LinkProjection projection(Engine(), sample);
    ASSERT_EQ(projection.GetCount(), 1);
    EXPECT_EQ(projection.GetKind(), kProjectionNearestLink) << "not the matched link: the fix is no position";
    EXPECT_EQ(projection.GetLink(), LinkOf(road));
    ASSERT_EQ(projection.GetGivenPoints().size(), 1u);
    EXPECT_EQ(projection.GetGivenPoints()[0].x, sample.matchedPosition.x);
}

// The vehicle drives from segmentFirst to segmentSecond, and the link start in the record is the
// end it came from. The match lies a quarter along the shape, so the offset is 0.25 of the length
// when driving with the shape and 0.75 when driving against it. The position itself does not move.
TEST_F(LinkProjectionTest, MatchedPositionIsMeasuredFromTheEndTheVehicleCameFrom)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    const GeoPoint a = Point(road, 0), b = Point(road, 1);
    const double length = GeoDistance(a.x, a.y, b.x, b.y);
    PositionInfo p;
    p.gps.positionValid = 0;
    p.gps.hdop = 0.9f;
    p.gps.longitude = a.x + (b.x - a.x) * 0.25f;
    p.gps.latitude = a.y + 30 * kMicro;
    p.linkNumber = LinkOf(road);
    p.matchedPosition = {p.gps.longitude, a.y};
    struct Case {
        const char* what;
        GeoPoint first, second;
        GeoPoint linkStart;
        double offset;
    } cases[] = {
        {"driving with the shape", a, b, a, length * 0.25},
        {"driving against it", b, a, b, length * 0.75},
    };
    for (const Case& c : cases) {
        p.segmentFirst = c.first;
        p.segmentSecond = c.second;
        LinkProjection projection(Engine(), p);
        ASSERT_EQ(projection.GetCount(), 1) << c.what;
        EXPECT_EQ(projection.GetKind(), kProjectionMatched) << c.what;
        const RoutePoint& record = *projection.Begin();
        EXPECT_EQ(record.link, LinkOf(road));
        EXPECT_EQ(record.position.x, p.matchedPosition.x);
        EXPECT_EQ(record.linkStart.x, c.linkStart.x) << c.what;
        EXPECT_NEAR(record.offset, c.offset, 0.05) << c.what;
        // A matched fix keeps no given points, which is why no side can be worked out from it
        // afterwards.
        EXPECT_TRUE(projection.GetGivenPoints().empty());
        // no given point to compare: no side, and no read beyond the given points
        EXPECT_EQ(projection.GetFirstSide(Shape(road)), kRoadSideUnknown);
    }
}

TEST_F(LinkProjectionTest, LinkNumbersArePlacedAtTheirShapesMiddleVertex)
{
    Open();
    const int32_t street = FirstRoad(mapgen::kTypeStreet);
    const int32_t roundabout = FirstRoad(mapgen::kTypeRoundabout);
    ASSERT_EQ(town.roads[size_t(roundabout)].points.size(), 3u);
    {
        LinkProjection projection(Engine(), LinkOf(street));
        ASSERT_EQ(projection.GetCount(), 1);
        // the middle vertex of two is the last one, which moves to the middle of the link
        EXPECT_FLOAT_EQ(projection.GetPosition().x, Middle(street).x);
    }
    {
        LinkProjection projection(Engine(), LinkOf(roundabout));
        ASSERT_EQ(projection.GetCount(), 1);
        // Vertex 1 of three is an inner vertex, so it is taken unmoved and can be compared
        // exactly.
        EXPECT_EQ(projection.GetPosition().x, Point(roundabout, 1).x);
        EXPECT_EQ(projection.GetPosition().y, Point(roundabout, 1).y);
    }
    // An unknown link number leaves no records at all, unlike a point without a link, which leaves
    // one. Begin() equals End(), so loops over the records do nothing.
    LinkProjection unknown(Engine(), 0x7FFFFFF0);
    EXPECT_EQ(unknown.GetCount(), 0);
    EXPECT_EQ(unknown.Begin(), unknown.End());

    // The unknown number stands between two known ones to show that it neither ends the walk nor
    // disturbs the order of the rest.
    LinkProjection sequence(Engine(),
                            LinkNumberIteratorPtr(new LinkList({LinkOf(street), 0x7FFFFFF0, LinkOf(roundabout)})));
    ASSERT_EQ(sequence.GetCount(), 2) << "the unknown link is skipped";
    EXPECT_EQ(sequence.Begin()[0].link, LinkOf(street));
    EXPECT_EQ(sequence.Begin()[1].link, LinkOf(roundabout));
}

TEST_F(LinkProjectionTest, ObjectWithoutLineShapeUsesItsEntryPoints)
{
    Open();
    // Two entry points are needed because the second record is compared further down. The check
    // after the loop catches a town without such an object before its index is used.
    size_t p = 0;
    while (p < town.pois.size() && town.pois[p].entryPoints.size() < 2)
        ++p;
    ASSERT_LT(p, town.pois.size());
    const GeoPoint at = MicroDegreesToDegrees(town.pois[p].at);
    LinkProjection projection(Engine(), at, files.poiIds[p]);
    ASSERT_EQ(projection.GetCount(), int32_t(town.pois[p].entryPoints.size()));
    // The mask drops the side, which is held outside the low byte and depends on where the object
    // lies.
    EXPECT_EQ(projection.GetKind() & 0xFF, kProjectionEntryPoints);
    for (int32_t i = 0; i < projection.GetCount(); ++i) {
        const RoutePoint& record = projection.Begin()[i];
        const GeoPoint entry = MicroDegreesToDegrees(town.pois[p].entryPoints[size_t(i)]);
        EXPECT_NE(record.link, -1);
        EXPECT_LT(FlatDistance(record.position, entry.x, entry.y), 1.0) << "entry points lie on streets";
    }
    // One given point is held per record, although the caller passed in a single point.
    EXPECT_EQ(projection.GetGivenPoints().size(), town.pois[p].entryPoints.size());

    // a position matched to the object: the same places, without given points
    PositionInfo fix;
    fix.gps.longitude = at.x;
    fix.gps.latitude = at.y;
    fix.gps.positionValid = 0;
    fix.gps.hdop = 1.0f;
    fix.linkNumber = files.poiIds[p];
    LinkProjection matched(Engine(), fix);
    ASSERT_EQ(matched.GetCount(), projection.GetCount());
    // Compared without the mask: there are no given points here, so no side is mixed into the
    // kind.
    EXPECT_EQ(matched.GetKind(), kProjectionEntryPoints);
    EXPECT_EQ(matched.Begin()[1], projection.Begin()[1]);
    EXPECT_TRUE(matched.GetGivenPoints().empty());
    EXPECT_EQ(matched.GetLastSide({at}), kRoadSideUnknown);
}

TEST_F(LinkProjectionTest, ObjectWithoutShapeOrEntryPointsFallsBackToTheNearestLink)
{
    // Has to happen before Open(), so that the data set holds an object with neither line shape
    // nor entry points.
    town.pois[0].entryPoints.clear();
    Open();
    const GeoPoint at = MicroDegreesToDegrees(town.pois[0].at);
    LinkProjection projection(Engine(), at, files.poiIds[0]);
    ASSERT_EQ(projection.GetCount(), 1);
    EXPECT_EQ(projection.GetKind(), kProjectionNearestLink);
    EXPECT_NE(projection.GetLink(), -1);
    // The object's own number must not come back as a link, since it has no line to drive on.
    EXPECT_NE(projection.GetLink(), files.poiIds[0]);
}

TEST_F(LinkProjectionTest, SearchResultsAndRoadPositions)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    const GeoPoint mid = Middle(road);
    const GeoPoint north{mid.x, mid.y + 100 * kMicro};
    FakeResult result;
    {
        LinkProjection none(Engine(), &result, GeoPoint{});
        EXPECT_EQ(none.GetCount(), 0) << "a result without road positions is refused";
        EXPECT_EQ(none.GetLink(), -1);
        LinkProjection noResult(Engine(), nullptr, GeoPoint{});
        EXPECT_EQ(noResult.GetCount(), 0);
    }
    // The position lies north of an eastbound road, which is left by geometry, but names side 1,
    // which is right. The two disagree on purpose, to show which one decides.
    result.positions = {RoadPositionPtr(new FakeRoadPosition(north, LinkOf(road), 1))};
    // A reference of (0, 0) counts as none given. One coordinate other than 0 is enough to make it
    // a reference, as with (13.4, 0), and the kind changes accordingly.
    struct Case {
        GeoPoint reference;
        int32_t kind;
    } cases[] = {{{0, 0}, kProjectionResult}, {{13.4f, 0}, kProjectionResultNear}};
    for (const Case& c : cases) {
        LinkProjection projection(Engine(), &result, c.reference);
        EXPECT_EQ(result.askedLimit, 5000);
        EXPECT_EQ(result.asked.x, c.reference.x);
        ASSERT_EQ(projection.GetCount(), 1);
        EXPECT_EQ(projection.GetKind(), c.kind);
        EXPECT_EQ(projection.GetLink(), LinkOf(road));
        // the road position's own side wins over the geometry (north would be left)
        EXPECT_EQ(projection.GetFirstSide(Shape(road)), kRoadSideRight);
    }
    // The position has no link of its own, so the link is looked up around it.
    LinkProjection fromPosition(Engine(), RoadPositionPtr(new FakeRoadPosition(north, -1, 0)));
    ASSERT_EQ(fromPosition.GetCount(), 1);
    EXPECT_EQ(fromPosition.GetKind(), kProjectionResultNear);
    EXPECT_EQ(fromPosition.GetLink(), LinkOf(road)) << "found near the position";
    // Side 0 is the position's own answer, left, so the empty shape is no obstacle.
    EXPECT_EQ(fromPosition.GetLastSide({}), kRoadSideLeft);
    LinkProjection noSide(Engine(), RoadPositionPtr(new FakeRoadPosition(north, -1, 7)));
    EXPECT_EQ(noSide.GetFirstSide(Shape(road)), kRoadSideLeft) << "no side of its own: the geometry decides";
    // There is one record, at index 0, so index 1 must give the unknown side and not read past it.
    EXPECT_EQ(noSide.GetSideAt(1, Shape(road)), kRoadSideUnknown) << "beyond the records";
}

// The side is judged against the link's shape as the route holds it, the first or the last one
// depending on the method. The point stays north of the road, so it is left of the eastward first
// link and right of the westward last one.
TEST_F(LinkProjectionTest, SideAlongARouteUsesTheRoutesFirstAndLastLinks)
{
    Open();
    const int32_t road = FirstRoad(mapgen::kTypeStreet);
    const GeoPoint mid = Middle(road);
    LinkProjection projection(Engine(), GeoPoint{mid.x, mid.y + 100 * kMicro}, LinkOf(road));
    std::vector<GeoPoint> westward = Shape(road);
    std::reverse(westward.begin(), westward.end());
    auto route = std::make_shared<FakeRouteSequence::Route>();
    // These numbers have nothing to do with the town's links; they only lead to the shapes given
    // below.
    route->items = {FakeRouteSequence::Item(1), FakeRouteSequence::Item(2), FakeRouteSequence::Item(3)};
    // The middle link has an empty shape, and the sides at both ends are still found.
    route->shapes = {{1, Shape(road)}, {2, {}}, {3, westward}};
    RouteResult result(kRouteStatusUsable);
    result.route = RouteItemSequencePtr(new FakeRouteSequence(route, 0));
    EXPECT_EQ(projection.GetFirstSideForElement(result), kRoadSideLeft);
    EXPECT_EQ(projection.GetSideForElement(0, result), kRoadSideLeft);
    EXPECT_EQ(projection.GetLastSideForElement(result), kRoadSideRight) << "the last link runs the other way";
    EXPECT_EQ(projection.GetSideForElement(1, result), kRoadSideUnknown) << "no such record";
    // The sequence shares this route, so the shape disappears for the result that was already
    // built, and GetShape() returns false for the last link.
    route->shapes.erase(3);
    EXPECT_EQ(projection.GetLastSideForElement(result), kRoadSideUnknown) << "shape not to be had";
    // This result has had no route set, and the answer is again the unknown side.
    EXPECT_EQ(projection.GetFirstSideForElement(RouteResult(kRouteStatusNone)), kRoadSideUnknown);
}

} // namespace
