/*
 * Checks how a rectangle is split into four zones and how that split reaches the routing files.
 * The first test places one element in each quarter and reads membership, relations and crossed
 * zones from the zone set. The second builds a whole town and checks the sizes and leading bytes
 * of the two zone files.
 */
#include <gtest/gtest.h>

#include <map>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapgen/zone_gen.h"

namespace {

// A row holds one bit per element, highest bit first: element 9 is byte 1, mask 0x40. Elements
// beyond the row's bytes count as outside the zone.
bool InRow(const mapgen::ZoneSet& zones, uint32_t zone, uint32_t element)
{
    return element / 8 < zones.rowBytes && (zones.rows[zone][element / 8] & (0x80 >> (element % 8))) != 0;
}

TEST(TownZones, EveryElementBelongsToTheZoneOfItsNodesEvenOnTheEdges)
{
    const GeoRect rect{10.0f, 50.0f, 10.2f, 50.1f};
    const std::vector<mapgen::ZoneElement> elements = {
        {0, {10.0f, 50.0f}}, {1, {10.2f, 50.1f}}, {9, {10.05f, 50.08f}}, {17, {10.19f, 50.01f}}};
    const mapgen::ZoneSet zones = mapgen::MakeTownZones(elements, rect);
    ASSERT_EQ(zones.Count(), 4u);
    EXPECT_TRUE(InRow(zones, 0, 0));  // south-west
    EXPECT_TRUE(InRow(zones, 3, 1));  // north-east, on the maximum corner
    EXPECT_TRUE(InRow(zones, 2, 9));  // north-west
    EXPECT_TRUE(InRow(zones, 1, 17)); // south-east
    EXPECT_FALSE(InRow(zones, 0, 17));
    // The relations form a 4 by 4 table, row by row, so index 3 is the pair 0 to 3.
    EXPECT_EQ(zones.relations[0 * 4 + 3], 2u);
    EXPECT_EQ(zones.relations[1 * 4 + 1], 0u);
    // a diagonal pair crosses every zone, neighbours only themselves
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> lines;
    for (const mapgen::ZoneSwitchLine& line : zones.switches)
        lines[{line.from, line.to}] = line.zones;
    // Four zones give 4 * 5 / 2 = 10 unordered pairs. Checked before the lookups below, since
    // operator[] would add an entry for a missing pair.
    EXPECT_EQ(lines.size(), 10u); // every pair once, each zone with itself
    EXPECT_EQ(lines[std::make_pair(0, 3)], (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(lines[std::make_pair(0, 1)], (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(lines[std::make_pair(2, 2)], (std::vector<int32_t>{2}));
}

TEST(TownZones, RoutingFilesCarryBothZoneFilesWithTheirLengths)
{
    const mapgen::RoadNetwork town = mapgen::MakeTown(3, 200);
    mapgen::MapFiles files;
    std::string error;
    ASSERT_TRUE(mapgen::BuildTownFiles(town, mapgen::WithRouting(), files, &error)) << error;
    const mapgen::MapFile* text = files.Find(L"kwa\\zonedef.zdf");
    const mapgen::MapFile* relations = files.Find(L"kwa\\2.ars");
    ASSERT_TRUE(text && relations);
    ASSERT_GE(relations->bytes.size(), 8u);
    // Low byte first.
    const uint32_t rowBytes = relations->bytes[0] | (relations->bytes[1] << 8);
    EXPECT_EQ(relations->bytes[4], 4);
    EXPECT_GT(rowBytes, 0u);
    EXPECT_EQ(relations->bytes.size(), 8u + 4u * 16u + 4u * rowBytes);
    EXPECT_EQ(std::string(text->bytes.begin(), text->bytes.begin() + 2), "4\n");
}

} // namespace
