/*
 * Checks two geometry helpers on plain coordinates and the object name lookup on a generated town.
 * The name test edits the town's streets first, opens the data set and then compares what is read
 * back with the town's own records.
 */
#include <gtest/gtest.h>

#include "mapdata/map_object.h"
#include "routing/geometry_services.h"
#include "routing/tests/town_map.h"

namespace {

TEST(GeometryServicesTest, NearestPointOnPolylineNeverEndsOnTheEndVertices)
{
    const std::vector<GeoPoint> line = {{0, 0}, {2, 0}};
    const std::vector<GeoPoint> bent = {{0, 0}, {2, 0}, {2, 2}, {4, 2}};
    // A nearest place on an end vertex is moved to the middle of the end segment. For the bent
    // line (5, 2) lands on the last vertex (4, 2), so the answer is halfway from (2, 2), at (3,
    // 2). Inner vertices and a lone vertex stay as they are.
    struct Case {
        const char* what;
        GeoPoint point;
        std::vector<GeoPoint> polyline;
        GeoPoint expected;
    } cases[] = {
        {"beyond the first vertex", {-1, 0.5f}, line, {1, 0}},
        {"beyond the last vertex", {3, -0.5f}, line, {1, 0}},
        {"on the first vertex", {0, 0}, bent, {1, 0}},
        {"beyond the last of several", {5, 2}, bent, {3, 2}},
        {"nearest to an inner vertex", {2.5f, -0.5f}, bent, {2, 0}},
        {"on a segment", {1.5f, 0.25f}, line, {1.5f, 0}},
        {"single vertex", {7, 7}, {{1, 1}}, {1, 1}},
        {"empty", {7, 7}, {}, {7, 7}},
    };
    for (const Case& c : cases) {
        // No case expects this start value, so an output left unwritten fails.
        GeoPoint out{-9, -9};
        const GeoPoint& answer = NearestPointOnPolyline(out, c.point, c.polyline);
        EXPECT_EQ(&answer, &out);
        EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.what;
    }
}

TEST(GeometryServicesTest, AddPointsAddsCoordinateByCoordinate)
{
    GeoPoint out;
    AddPoints({1.5f, -2.0f}, out, {0.25f, 3.0f});
    EXPECT_EQ(out.x, 1.75f);
    EXPECT_EQ(out.y, 1.0f);
}

using ObjectNameTest = TownMapTest;

TEST_F(ObjectNameTest, NameThenRoadNumberThenNothing)
{
    const int32_t named = FirstRoad(mapgen::kTypeStreet);
    const int32_t numbered = FirstRoad(mapgen::kTypeRing);
    const int32_t unnamed = FirstRoad(mapgen::kTypeRamp);
    ASSERT_GE(named, 0);
    ASSERT_GE(numbered, 0);
    ASSERT_GE(unnamed, 0);
    // Without a street the ramp has neither name nor number to give.
    ASSERT_EQ(town.roads[size_t(unnamed)].street, -1);
    mapgen::Street& ring = town.streets[size_t(town.roads[size_t(numbered)].street)];
    ring.name.clear();
    ring.roadNumbers = {"B 27"};
    Open();
    // Widening char by char below gives the right text for ASCII names.
    const std::string& street = town.streets[size_t(town.roads[size_t(named)].street)].name;
    struct Case {
        int32_t road;
        bool found;
        std::wstring name;
    } cases[] = {
        {named, true, std::wstring(street.begin(), street.end())},
        {numbered, true, L"B 27"},
        {unnamed, false, L"before"},
    };
    for (const Case& c : cases) {
        MapObjectPtr object;
        dataset->GetObject(object, LinkOf(c.road));
        ASSERT_TRUE(object) << c.road;
        // Reset for each road, because a lookup that finds nothing must leave the string as it
        // was.
        std::wstring name = L"before";
        EXPECT_EQ(GetObjectName(object, name), c.found) << c.road;
        EXPECT_EQ(name, c.name);
    }
    std::wstring name = L"kept";
    EXPECT_FALSE(GetObjectName(MapObjectPtr(), name));
    EXPECT_EQ(name, L"kept");
}

} // namespace
