// POIs beside the town's streets.
#include <cmath>

#include <gtest/gtest.h>

#include "tools/mapgen/street_pois.h"

TEST(StreetPois, BesideTheirStreetWithTheEntryOnTheRoad)
{
    mapgen::RoadNetwork town = mapgen::MakeTown(4, 400);
    const size_t before = town.pois.size();
    mapgen::AddStreetPois(town, 9);
    ASSERT_EQ(town.pois.size(), before + 9);
    int kinds[3] = {};
    for (size_t p = before; p < town.pois.size(); ++p) {
        const mapgen::Poi& poi = town.pois[p];
        // The loop body indexes the first entry point, so the count is asserted before it is read.
        ASSERT_EQ(poi.entryPoints.size(), 1u);
        const IntPoint& entry = poi.entryPoints[0];
        // The two axis differences are summed: an entry straight across from its POI has 0 on one
        // axis and 200 on the other.
        EXPECT_EQ(std::abs(poi.at.x - entry.x) + std::abs(poi.at.y - entry.y), 200) << poi.name;
        EXPECT_EQ(entry.x % 10, 0);
        EXPECT_EQ(entry.y % 10, 0);
        // Works as an index only while the three types are consecutive from kTypeFuel up.
        ++kinds[poi.type - mapgen::kTypeFuel];
    }
    EXPECT_EQ(kinds[0], 3);
    EXPECT_EQ(kinds[1], 3);
    EXPECT_EQ(kinds[2], 3);
    mapgen::AddStreetPois(town, 0);
    EXPECT_EQ(town.pois.size(), before + 9);
}
