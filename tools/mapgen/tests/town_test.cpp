#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/tmc_files.h"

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

// The towns side by side, their indexes moved with them, and one network: every road reaches
// every other through shared end points, the towns only through the joining roads.
TEST(RegionTest, TownsJoinedRingToRingIntoOneNetwork)
{
    const mapgen::RoadNetwork region = mapgen::MakeRegion(2, 3, 300);
    size_t townRoads = 0, townCities = 0;
    for (uint32_t t = 0; t < 9; ++t) {
        const mapgen::RoadNetwork town = mapgen::MakeTown(2 + t, 300);
        townRoads += town.roads.size();
        townCities += town.cities.size();
    }
    const size_t joins = 2 * 3 * 2;
    ASSERT_EQ(region.roads.size(), townRoads + joins);
    EXPECT_EQ(region.cities.size(), townCities);
    for (const mapgen::Road& road : region.roads) {
        EXPECT_GE(road.city, 0);
        EXPECT_LT(road.city, static_cast<int32_t>(region.cities.size()));
        EXPECT_LT(road.street, static_cast<int32_t>(region.streets.size()));
    }
    for (const mapgen::LaneLink& link : region.laneLinks) {
        ASSERT_LT(link.toRoad, static_cast<int32_t>(region.roads.size()));
        EXPECT_EQ(region.roads[size_t(link.toRoad)].type, mapgen::kTypeRamp);
    }

    // Union of the roads over their end points.
    std::vector<size_t> parent(region.roads.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    const auto root = [&](size_t r) {
        while (parent[r] != r)
            r = parent[r] = parent[parent[r]];
        return r;
    };
    std::map<std::pair<int32_t, int32_t>, size_t> at;
    for (size_t r = 0; r < region.roads.size(); ++r)
        for (const IntPoint& p : {region.roads[r].points.front(), region.roads[r].points.back()}) {
            const auto [it, added] = at.emplace(std::make_pair(p.x, p.y), r);
            if (!added)
                parent[root(r)] = root(it->second);
        }
    std::set<size_t> parts;
    for (size_t r = 0; r < region.roads.size(); ++r)
        parts.insert(root(r));
    EXPECT_EQ(parts.size(), 1u);
    // Each joining road ends on a ring road at both ends.
    for (size_t r = townRoads; r < region.roads.size(); ++r) {
        const mapgen::Road& join = region.roads[r];
        EXPECT_EQ(join.type, mapgen::kTypeRing);
        for (const IntPoint& p : {join.points.front(), join.points.back()}) {
            int rings = 0;
            for (size_t o = 0; o < townRoads; ++o) {
                const mapgen::Road& road = region.roads[o];
                rings +=
                    road.type == mapgen::kTypeRing && ((road.points.front().x == p.x && road.points.front().y == p.y) ||
                                                       (road.points.back().x == p.x && road.points.back().y == p.y));
            }
            EXPECT_EQ(rings, 2) << r; // the two ring segments meeting there
        }
    }
}

// The towns' own seeds repeat city names and postal codes from town to town; the region
// gives each of its cities its own, so an address names one place.
// Zoomed out, a road between two junctions is smaller than a pixel and the drawing leaves a
// line with a one-point box out: the coarse levels join the roads that continue one another,
// so the rings and motorways of a region showed nothing at the largest zoom.
TEST(RegionTest, CoarseLevelsJoinTheRoadsThatContinueOneAnother)
{
    const mapgen::RoadNetwork region = mapgen::MakeRegion(7, 2, 300);
    const mapgen::GeneralisedLevel& coarsest = mapgen::GeneralisedLevels().back();
    const mapgen::RoadNetwork coarse = mapgen::GeneralisedNetwork(region, coarsest);
    // Every kept road's segments are there, in their direction, and nothing else.
    using Segment = std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>;
    const auto segments = [](const std::vector<mapgen::Road>& roads, int16_t type) {
        std::multiset<Segment> out;
        for (const mapgen::Road& road : roads)
            if (road.type == type)
                for (size_t i = 1; i < road.points.size(); ++i)
                    out.insert({{road.points[i - 1].x, road.points[i - 1].y}, {road.points[i].x, road.points[i].y}});
        return out;
    };
    size_t kept = 0;
    for (int16_t type : coarsest.roadTypes) {
        EXPECT_EQ(segments(coarse.roads, type), segments(region.roads, type)) << type;
        kept += size_t(std::count_if(region.roads.begin(), region.roads.end(),
                                     [type](const mapgen::Road& r) { return r.type == type; }));
    }
    ASSERT_GT(kept, 0u);
    EXPECT_LT(coarse.roads.size() * 4, kept) << coarse.roads.size() << " lines of " << kept << " roads";
    for (const mapgen::Road& road : coarse.roads)
        for (const mapgen::Road& other : coarse.roads)
            EXPECT_FALSE(&road != &other && road.type == other.type && road.street == other.street &&
                         road.oneWay == other.oneWay && road.points.back().x == other.points.front().x &&
                         road.points.back().y == other.points.front().y &&
                         road.points.front().x != other.points.back().x)
                << "a line that continues another was left apart";
}

// Where a highway between the towns meets a ring, the town's ramp went on in the highway's
// line, so the exit was guided as straight on (a straight arrow for "take the exit on the
// right"): it leaves the highway to the right at a slight angle and ends in the line of the
// town's road it leads to; the other ramps are left as they were.
TEST(RegionTest, ARampWhereAHighwayMeetsARingLeavesItToTheRight)
{
    const mapgen::RoadNetwork region = mapgen::MakeRegion(2, 3, 300);
    size_t townRoads = 0;
    for (uint32_t t = 0; t < 9; ++t)
        townRoads += mapgen::MakeTown(2 + t, 300).roads.size();
    // Metres east and north of a micro-degree step at the region's latitude.
    const double kNorth = 0.111, kEast = 0.111 * std::cos(52.5 * 3.14159265358979 / 180.0);
    const auto heading = [&](const IntPoint& a, const IntPoint& b) {
        return std::atan2((b.y - a.y) * kNorth, (b.x - a.x) * kEast) * 180.0 / 3.14159265358979;
    };
    const auto same = [](const IntPoint& a, const IntPoint& b) { return a.x == b.x && a.y == b.y; };
    std::set<size_t> bent;
    for (size_t h = townRoads; h < region.roads.size(); ++h) {
        const std::vector<IntPoint>& highway = region.roads[h].points;
        for (const auto& [from, at] : {std::pair{highway.front(), highway.back()}, {highway.back(), highway.front()}}) {
            size_t found = 0;
            for (size_t r = 0; r < townRoads; ++r) {
                const mapgen::Road& ramp = region.roads[r];
                if (ramp.type != mapgen::kTypeRamp || !same(ramp.points.front(), at))
                    continue;
                ++found;
                bent.insert(r);
                ASSERT_GE(ramp.points.size(), 3u) << "ramp " << r;
                // The turn off the highway, positive to the right, as the advisor measures it.
                double turn = heading(from, at) - heading(at, ramp.points[1]);
                turn += turn > 180.0 ? -360.0 : turn < -180.0 ? 360.0 : 0.0;
                EXPECT_GT(turn, 20.0) << "ramp " << r;
                EXPECT_LT(turn, 45.0) << "ramp " << r;
                // Its last segment in the highway's line, which the town's road goes on in.
                const IntPoint& before = ramp.points[ramp.points.size() - 2];
                const IntPoint& end = ramp.points.back();
                EXPECT_NEAR(heading(before, end), heading(from, at), 0.01) << "ramp " << r;
                EXPECT_NEAR(heading(at, end), heading(from, at), 0.01) << "ramp " << r;
                for (const IntPoint& p : ramp.points)
                    EXPECT_TRUE(p.x % 10 == 0 && p.y % 10 == 0) << "ramp " << r;
            }
            EXPECT_EQ(found, 1u) << "highway " << h;
        }
    }
    for (size_t r = 0; r < townRoads; ++r)
        if (region.roads[r].type == mapgen::kTypeRamp && bent.count(r) == 0)
            EXPECT_EQ(region.roads[r].points.size(), 2u) << "ramp " << r;
}

TEST(RegionTest, EveryCityHasANameAndAPostalCodeOfItsOwn)
{
    const mapgen::RoadNetwork region = mapgen::MakeRegion(11, 3, 2000);
    std::set<std::string> names, codes;
    for (const mapgen::City& city : region.cities) {
        EXPECT_TRUE(names.insert(city.name).second) << city.name;
        EXPECT_TRUE(codes.insert(city.postalCode).second) << city.postalCode;
        EXPECT_EQ(city.postalCode.size(), 5u) << city.postalCode;
    }
}

// Location codes are 16 bits: a network with more chain ends than that fills the table to its
// last code and leaves the rest out, each code once, every neighbour a location of the table;
// the rings alone leave the arterial streets out.
TEST(TmcLocations, TheTableEndsAtItsLastCodeAndTheRingsAloneLeaveTheStreetsOut)
{
    mapgen::RoadNetwork network;
    network.streets = {{"Long Road", 0, {}}, {"Other Road", 0, {}}};
    network.cities.push_back({});
    std::vector<int32_t> ids;
    for (int32_t street = 0; street < 2; ++street)
        for (int32_t k = 0; k < 40000; ++k) {
            mapgen::Road road;
            road.points = {{k * 10, street * 1000}, {(k + 1) * 10, street * 1000}};
            road.type = mapgen::kTypeArterial;
            road.street = street;
            network.roads.push_back(road);
            ids.push_back(static_cast<int32_t>(ids.size() + 1));
        }
    mapgen::Road ring;
    ring.points = {{0, -1000}, {10, -1000}};
    ring.type = mapgen::kTypeRing;
    network.roads.push_back(ring);
    ids.push_back(static_cast<int32_t>(ids.size() + 1));

    const auto locations = mapgen::TownLocations(network, ids);
    EXPECT_EQ(locations.size(), 65535u);
    std::set<uint16_t> codes;
    for (const auto& l : locations)
        EXPECT_TRUE(l.code != 0 && codes.insert(l.code).second) << l.code;
    for (const auto& l : locations)
        for (const uint16_t next : {l.positive, l.negative})
            EXPECT_TRUE(next == 0 || codes.count(next)) << l.code << " -> " << next;

    const auto rings = mapgen::TownLocations(network, ids, true);
    ASSERT_EQ(rings.size(), 2u);
    for (const auto& l : rings)
        for (const auto& link : l.positiveLinks)
            EXPECT_EQ(link.first, static_cast<uint32_t>(ids.back()));
}

} // namespace
