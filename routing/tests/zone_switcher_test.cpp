/*
 * Runs the zone switcher against zone files generated from small zone sets, some of them altered
 * or cut short. A test builds a set, has the fixture write it as definition text and relation
 * bytes, opens the folder and calls FindZones with a start and a destination. What it then checks
 * is mostly which element numbers are allowed, since each zone's row is given elements that tell
 * it apart from the others. Files must be written before Open, and FindZones must run again for
 * each new pair of points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/data_file.h"
#include "mapdata/tests/map_file_fixture.h"
#include "routing/zone_switcher.h"
#include "tools/mapgen/zone_gen.h"

namespace {

// Zones 0 to 3 side by side along the longitude, one degree wide; zone k's row holds
// element 10 + k; zone 4 overlaps zones 0 and 1.
mapgen::ZoneSet Strip()
{
    mapgen::ZoneSet zones;
    for (int k = 0; k < 4; ++k)
        zones.inner.push_back({float(k), 0.0f, float(k + 1), 1.0f});
    zones.inner.push_back({0.0f, 0.0f, 2.0f, 1.0f});
    zones.outer = zones.inner;
    // The element number gives the zone away: if 11 is allowed, the row of zone 1 was added.
    for (uint32_t k = 0; k < zones.Count(); ++k)
        zones.AddElement(k, 10 + k);
    const uint32_t n = zones.Count();
    // Equal values everywhere leave the choice of pair to the order of the zones: from zones 0 and
    // 4 to zone 3, the pair 0, 3 comes first and wins.
    zones.relations.assign(n * n, 100);
    zones.switches.push_back({0, 3, {0, 1, 3}});
    // A pair with a line but an empty list, for the case where a pair is found and still restricts
    // nothing.
    zones.switches.push_back({1, 2, {}});
    return zones;
}

// Holds one closed switcher per test and writes the two files it looks for. Tests that need a
// second switcher, or one without earlier results, create their own.
class ZoneSwitcherTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        std::filesystem::create_directories(Host(L"\\Maps") / "kwa");
    }
    // Takes the raw contents of both files, so that a test can pass damaged text or bytes that no
    // zone set would produce.
    void Write(const std::string& text, const std::vector<uint8_t>& relations)
    {
        Put(L"\\Maps\\kwa\\zonedef.zdf", std::vector<uint8_t>(text.begin(), text.end()));
        Put(L"\\Maps\\kwa\\2.ars", relations);
    }
    void Write(const mapgen::ZoneSet& zones)
    {
        Write(mapgen::ZoneDefinitionText(zones), mapgen::ZoneRelationBytes(zones));
    }
    // Town.rd itself is never written: Open uses the path only for its folder.
    bool Open() { return switcher.Open(L"\\Maps\\kwa\\Town.rd"); }

    CZoneSwitcher switcher;
};

// No file has been written here, so Open fails at the definition. FindZones then returns early and
// leaves the restriction off, which allows even the largest 16-bit element number.
TEST_F(ZoneSwitcherTest, ClosedSwitcherAllowsEverything)
{
    EXPECT_FALSE(Open());
    EXPECT_EQ(switcher.GetError(), "File open failed\n");
    switcher.FindZones(0.5f, 0.5f, 3.5f, 0.5f);
    EXPECT_FALSE(switcher.IsRestrictionActive());
    EXPECT_TRUE(switcher.IsSwitchAllowed(0));
    EXPECT_TRUE(switcher.IsSwitchAllowed(65535));
}

// The file has a line for 0 to 3 only. The way back, from 3 to 0, works because reading a line
// fills the matrix for both directions.
TEST_F(ZoneSwitcherTest, SwitchLineAllowsTheNamedZonesBothWays)
{
    Write(Strip());
    ASSERT_TRUE(Open()) << switcher.GetError();
    for (const bool reverse : {false, true}) {
        if (reverse)
            switcher.FindZones(3.5f, 0.5f, 0.5f, 0.5f);
        else
            switcher.FindZones(0.5f, 0.5f, 3.5f, 0.5f);
        EXPECT_TRUE(switcher.IsRestrictionActive());
        EXPECT_TRUE(switcher.IsSwitchAllowed(10));
        EXPECT_TRUE(switcher.IsSwitchAllowed(11));
        EXPECT_FALSE(switcher.IsSwitchAllowed(12));
        EXPECT_TRUE(switcher.IsSwitchAllowed(13));
        EXPECT_FALSE(switcher.IsSwitchAllowed(14));
        EXPECT_FALSE(switcher.IsSwitchAllowed(60000)); // beyond the rows: in no zone
    }
}

// A rectangle holds its minimum edges and not its maximum ones, so a point on a shared border
// belongs to one neighbour: longitude 1.0 is in zone 1 and not in zone 0. Zone 4 spans 0 to 2 and
// appears as well wherever it covers the point.
TEST_F(ZoneSwitcherTest, ZoneEdgesAndCornerOrder)
{
    mapgen::ZoneSet zones = Strip();
    std::swap(zones.inner[3].x1, zones.inner[3].x2); // maximum corner first
    std::swap(zones.inner[3].y1, zones.inner[3].y2);
    Write(zones);
    ASSERT_TRUE(Open());
    struct Case {
        float x;
        float y;
        std::vector<int32_t> zones;
    };
    const Case cases[] = {
        {1.0f, 0.5f, {1, 4}},                    // minimum edge of 1 is inside, maximum of 0 is not
        {0.0f, 0.0f, {0, 4}}, {2.0f, 0.5f, {2}}, // maximum edge of 4 is outside
        {3.5f, 0.5f, {3}},                       // corners given maximum first
        {4.0f, 0.5f, {}},     {0.5f, 1.0f, {}},  // maximum latitude is outside
    };
    for (const Case& c : cases) {
        // Start and destination are the same point, so both lists must come out equal.
        switcher.FindZones(c.x, c.y, c.x, c.y);
        EXPECT_EQ(switcher.GetStartZones(), c.zones) << c.x << " " << c.y;
        EXPECT_EQ(switcher.GetDestinationZones(), c.zones) << c.x << " " << c.y;
    }
}

// Seven zones hold the start and two the destination. The start list stops at five, zones 0 to 4,
// so the value 1 for the pair 6, 7 is never looked at and the smallest value left is 7.
TEST_F(ZoneSwitcherTest, AtMostFiveZonesByNumberAndTheFirstSmallestPairWins)
{
    mapgen::ZoneSet zones;
    for (int k = 0; k < 7; ++k)
        zones.inner.push_back({0.0f, 0.0f, 1.0f, 1.0f});
    zones.inner.push_back({5.0f, 0.0f, 6.0f, 1.0f});
    zones.inner.push_back({5.0f, 0.0f, 6.0f, 1.0f});
    for (uint32_t k = 0; k < zones.Count(); ++k)
        zones.AddElement(k, k);
    const uint32_t n = zones.Count();
    zones.relations.assign(n * n, 50);
    // The index is from * n + to: with n = 9 this is entry 26, the pair 2, 8.
    zones.relations[2 * n + 8] = 7;
    zones.relations[3 * n + 7] = 7;              // equal: the earlier start zone wins
    zones.relations[6 * n + 7] = 1;              // zone 6 is not listed
    zones.switches.push_back({2, 8, {2, 8, 2}}); // a zone named twice
    // Given in reverse and on its own line, it still adds zone 5 to the pair 2, 8: lines add to
    // the matrix and do not replace what is there.
    zones.switches.push_back({8, 2, {5}});       // a second line for the pair
    zones.switches.push_back({3, 7, {3}});
    Write(zones);
    ASSERT_TRUE(Open());
    switcher.FindZones(0.5f, 0.5f, 5.5f, 0.5f);
    EXPECT_EQ(switcher.GetStartZones(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(switcher.GetDestinationZones(), (std::vector<int32_t>{7, 8}));
    std::vector<uint16_t> allowed;
    for (uint16_t e = 0; e < 16; ++e)
        if (switcher.IsSwitchAllowed(e))
            allowed.push_back(e);
    // Element numbers equal zone numbers here. Had the pair 3, 7 won the tie, only 3 would be
    // allowed.
    EXPECT_EQ(allowed, (std::vector<uint16_t>{2, 5, 8}));
}

// Goes through the ways in which an open switcher ends up without a restriction: a pair whose line
// lists no zone, only unrelated pairs, a point in no zone, and files with no zones at all.
TEST_F(ZoneSwitcherTest, NoRestrictionWithoutZonesOrNamedRows)
{
    mapgen::ZoneSet zones = Strip();
    const uint32_t n = zones.Count();
    zones.relations.assign(n * n, 0xFFFFFFFFu);
    // The one related pair, 1 to 2. Start zone 4 also holds longitude 1.5, but its value for zone
    // 2 stays at the maximum and is not chosen.
    zones.relations[1 * n + 2] = 3;
    Write(zones);
    ASSERT_TRUE(Open());
    switcher.FindZones(1.5f, 0.5f, 2.5f, 0.5f); // switch line 1 2 names nothing
    EXPECT_FALSE(switcher.IsRestrictionActive());
    EXPECT_TRUE(switcher.IsSwitchAllowed(12));
    switcher.FindZones(0.5f, 0.5f, 3.5f, 0.5f); // every candidate pair unrelated
    EXPECT_FALSE(switcher.IsRestrictionActive());
    switcher.FindZones(0.5f, 0.5f, 9.0f, 0.5f); // destination outside every zone
    EXPECT_FALSE(switcher.IsRestrictionActive());
    EXPECT_TRUE(switcher.IsSwitchAllowed(14));

    // The smallest files that open: no zones and no switch lines, and a relation file that is just
    // its 8-byte header with row length 0 and zone count 0.
    Write("0\nS:\n0\n", {0, 0, 0, 0, 0, 0, 0, 0});
    CZoneSwitcher empty;
    ASSERT_TRUE(empty.Open(L"\\Maps\\kwa\\Town.rd"));
    empty.FindZones(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(empty.IsRestrictionActive());
}

// Checks the size and header of the generated bytes: 8 bytes of header, four 32-bit relation
// values and two rows of two bytes make 28. The low byte of the row length comes first, that of
// the zone count at offset 4.
TEST(ZoneRelationTable, RowBitsMostSignificantFirst)
{
    mapgen::ZoneSet zones;
    zones.inner = {{0, 0, 1, 1}, {0, 0, 1, 1}};
    zones.rowBytes = 2;
    zones.rows = {{0x00, 0x80}, {0x00, 0x01}};
    zones.relations = {0, 0, 0, 0};
    std::vector<uint8_t> bytes = mapgen::ZoneRelationBytes(zones);
    ASSERT_EQ(bytes.size(), 8u + 16u + 4u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 2);
}

// Pins the bit order within a row. Element 8 is the top bit of byte 1, so 0x80 sets it; element 15
// is the lowest bit of the same byte, 0x01. Element 16 would be in byte 2, past the two-byte row,
// and is refused.
TEST_F(ZoneSwitcherTest, ElementBitsOfTheAllowedRow)
{
    mapgen::ZoneSet zones;
    zones.inner = {{0, 0, 1, 1}, {1, 0, 2, 1}};
    zones.rowBytes = 2;
    zones.rows = {{0x00, 0x80}, {0x00, 0x01}};
    zones.relations = {0, 0, 0, 0};
    // Each zone has a line to itself, so a start and destination in the same zone allow that
    // zone's row alone.
    zones.switches = {{0, 0, {0}}, {1, 1, {1}}};
    Write(zones);
    ASSERT_TRUE(Open());
    switcher.FindZones(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(switcher.IsSwitchAllowed(8));
    EXPECT_FALSE(switcher.IsSwitchAllowed(15));
    // The second search must drop the row of the first: element 8 is no longer allowed.
    switcher.FindZones(1.5f, 0.5f, 1.5f, 0.5f);
    EXPECT_FALSE(switcher.IsSwitchAllowed(8));
    EXPECT_TRUE(switcher.IsSwitchAllowed(15));
    EXPECT_FALSE(switcher.IsSwitchAllowed(16));
}

TEST_F(ZoneSwitcherTest, NumbersReadAsFormattedInputReadsThem)
{
    // "010" is octal 8 for the from and to zones; list numbers are decimal
    mapgen::ZoneSet zones;
    for (int k = 0; k < 11; ++k)
        zones.inner.push_back({float(k), 0.0f, float(k + 1), 1.0f});
    for (uint32_t k = 0; k < zones.Count(); ++k)
        zones.AddElement(k, k);
    zones.relations.assign(zones.Count() * zones.Count(), 1);
    std::string text = mapgen::ZoneDefinitionText(zones);
    // Swaps the empty switch section for two hand-written lines, with carriage returns to be
    // dropped. The first reads as from 8 to 2 with zones 10 and 1: 010 is 8 in front but 10 in the
    // list.
    text.replace(text.rfind("S:\n0\n"), 5, "S:\r\n2\r\n010 0x2 010,1\r\n3 4 12,3,x\r\n");
    Write(text, mapgen::ZoneRelationBytes(zones));
    ASSERT_TRUE(Open()) << switcher.GetError();
    switcher.FindZones(8.5f, 0.5f, 2.5f, 0.5f);
    std::vector<uint16_t> allowed;
    for (uint16_t e = 0; e < 16; ++e)
        if (switcher.IsSwitchAllowed(e))
            allowed.push_back(e);
    EXPECT_EQ(allowed, (std::vector<uint16_t>{1, 10}));
    // The bad items cost only themselves; zone 3 from the same list still counts.
    switcher.FindZones(3.5f, 0.5f, 4.5f, 0.5f); // 12 too large and "x" skipped
    allowed.clear();
    for (uint16_t e = 0; e < 16; ++e)
        if (switcher.IsSwitchAllowed(e))
            allowed.push_back(e);
    EXPECT_EQ(allowed, (std::vector<uint16_t>{3}));
}

// Each case spoils one thing in files that are otherwise good. Open must fail with a reason, and
// the switcher must then allow element 12, which the good files refuse for the same two points.
TEST_F(ZoneSwitcherTest, DamagedFilesAreRefusedAndSwitchingStaysOff)
{
    const mapgen::ZoneSet zones = Strip();
    const std::string good = mapgen::ZoneDefinitionText(zones);
    const std::vector<uint8_t> relations = mapgen::ZoneRelationBytes(zones);
    // Changes the first match only, so the text to replace has to occur first at the place meant;
    // the zone count is the file's first line.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto otherCount = relations;
    // With a smaller count the file is still long enough and the table reads without error; the
    // comparison with the definition's count is what refuses it.
    otherCount[4] = 4;
    auto hugeCount = relations;
    // Byte 7 is the top byte of the zone count, and byte 3 below that of the row length.
    hugeCount[7] = 0x40; // 2^30 zones
    auto hugeRows = relations;
    hugeRows[3] = 0x40; // 2^30 bytes per row
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty definition", "", relations},
        {"zone count not a number", replaced("5\n", "five\n"), relations},
        {"negative zone count", replaced("5\n", "-5\n"), relations},
        {"zone count too large", "100000\n", relations},
        {"zone count beyond the zones given", replaced("5\n", "6\n"), relations},
        {"rectangle value missing", good.substr(0, good.find("1:\n") - 3), relations},
        {"rectangle value not a number", replaced("1.000000\n", "north\n"), relations},
        {"header word", replaced("S:\n", "X:\n"), relations},
        {"header missing", good.substr(0, good.find("S:\n")), relations},
        {"switch count missing", good.substr(0, good.find("S:\n") + 3), relations},
        {"fewer switch lines than counted", replaced("S:\n2\n", "S:\n3\n"), relations},
        {"from zone outside", replaced("0 3 ", "7 3 "), relations},
        {"to zone negative", replaced("0 3 ", "0 -1 "), relations},
        {"switch line without zones", replaced("0 3 ", "zero "), relations},
        {"relation file empty", good, {}},
        {"relation header short", good, cut(relations, 7)},
        {"relation values cut", good, cut(relations, 8 + 4 * 25 - 1)},
        {"rows cut", good, cut(relations, relations.size() - 1)},
        {"zone counts differ", good, otherCount},
        {"relation zone count huge", good, hugeCount},
        {"row length huge", good, hugeRows},
    };
    for (const Case& c : cases) {
        Write(c.text, c.bytes);
        // A new switcher for each case, so that no tables from an earlier case can answer.
        CZoneSwitcher damaged;
        EXPECT_FALSE(damaged.Open(L"\\Maps\\kwa\\Town.rd")) << c.name;
        EXPECT_FALSE(damaged.GetError().empty()) << c.name;
        damaged.FindZones(0.5f, 0.5f, 3.5f, 0.5f);
        EXPECT_TRUE(damaged.IsSwitchAllowed(12)) << c.name;
    }
    // The unspoiled files open, so the refusals above come from the damage and not from the setup.
    Write(good, relations);
    EXPECT_TRUE(Open()) << switcher.GetError();
}

TEST_F(ZoneSwitcherTest, LastLineWithoutLineFeedAndFilesFoundInSearchFolders)
{
    std::string text = mapgen::ZoneDefinitionText(Strip());
    // Takes off the final line feed; the last switch line must still be read.
    text.pop_back();
    Write(text, mapgen::ZoneRelationBytes(Strip()));
    EXPECT_TRUE(Open()) << switcher.GetError();

    // Neither the folder \Other nor an empty one has the files, so they have to come from the
    // second search folder.
    SetDataSearchFolders({L"\\Nowhere", L"\\Maps\\kwa"});
    CZoneSwitcher elsewhere;
    EXPECT_TRUE(elsewhere.Open(L"\\Other\\Town.rd"));
    CZoneSwitcher noFolder;
    EXPECT_TRUE(noFolder.Open(L"Town.rd"));
    // Empties the list again so that later tests do not find files through it; the same path that
    // opened above now fails.
    SetDataSearchFolders({});
    CZoneSwitcher lost;
    EXPECT_FALSE(lost.Open(L"\\Other\\Town.rd"));
}

} // namespace
