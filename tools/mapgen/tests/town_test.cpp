#include <gtest/gtest.h>
#include <set>

#include "tools/mapgen/map_writer.h"

namespace {

TEST(TownTest, SameSeedSameFilesAndSizeScales)
{
    struct Case {
        uint32_t segments;
        size_t minRoads, maxRoads;
    } cases[] = {{10, 30, 80}, {2000, 2000, 2600}, {100000, 100000, 102000}};
    for (const Case& c : cases) {
        const mapgen::RoadNetwork town = mapgen::MakeTown(5, c.segments);
        EXPECT_GE(town.roads.size(), c.minRoads) << c.segments;
        EXPECT_LE(town.roads.size(), c.maxRoads) << c.segments;
        EXPECT_GE(town.pois.size(), 3u);
        EXPECT_GE(town.cities.size(), 4u);
        EXPECT_FALSE(town.laneLinks.empty());
    }
    mapgen::MapFiles a, b, c;
    ASSERT_TRUE(mapgen::BuildMapFiles(mapgen::MakeTown(5, 300), {}, a));
    ASSERT_TRUE(mapgen::BuildMapFiles(mapgen::MakeTown(5, 300), {}, b));
    ASSERT_TRUE(mapgen::BuildMapFiles(mapgen::MakeTown(6, 300), {}, c));
    ASSERT_EQ(a.files.size(), b.files.size());
    for (size_t i = 0; i < a.files.size(); ++i)
        EXPECT_EQ(a.files[i].bytes, b.files[i].bytes) << std::string(a.files[i].name.begin(), a.files[i].name.end());
    EXPECT_NE(a.Find(L"Town.nam")->bytes, c.Find(L"Town.nam")->bytes);
}

TEST(TownTest, NetworkIsConsistent)
{
    const mapgen::RoadNetwork town = mapgen::MakeTown(9, 500);
    int oneWay = 0, roundabout = 0, ring = 0, ramps = 0;
    for (const mapgen::Road& road : town.roads) {
        ASSERT_GE(road.points.size(), 2u);
        for (const IntPoint& p : road.points)
            EXPECT_TRUE(p.x % 10 == 0 && p.y % 10 == 0);
        EXPECT_LT(road.city, static_cast<int32_t>(town.cities.size()));
        EXPECT_LT(road.street, static_cast<int32_t>(town.streets.size()));
        oneWay += road.oneWay;
        roundabout += road.type == mapgen::kTypeRoundabout;
        ring += road.type == mapgen::kTypeRing;
        ramps += road.type == mapgen::kTypeRamp;
        // every reader of roads asks for the map's road range
        EXPECT_GE(road.type, 1001);
        EXPECT_LE(road.type, 1100);
    }
    for (const mapgen::Poi& poi : town.pois)
        EXPECT_TRUE(poi.type < 1001 || poi.type > 1100) << poi.type;
    EXPECT_GT(oneWay, 0);
    EXPECT_EQ(roundabout, 4);
    EXPECT_GT(ring, 0);
    EXPECT_GT(ramps, 0);
    std::set<std::string> names;
    for (const mapgen::Street& street : town.streets)
        names.insert(street.name);
    EXPECT_EQ(names.size(), town.streets.size());

    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::BuildMapFiles(town, {}, files));
    std::set<int32_t> ids(files.roadIds.begin(), files.roadIds.end());
    ids.insert(files.poiIds.begin(), files.poiIds.end());
    EXPECT_EQ(ids.size(), town.roads.size() + town.pois.size());
}

} // namespace
