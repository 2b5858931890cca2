/*
 * Checks how a level works out a node's coordinates when none are stored: it asks a geometry
 * source for the lines of the node's links and looks for the end point they share. FakeGeometry
 * supplies the lines, so the same small graph of five junctions can be given complete, ambiguous
 * or missing geometry. The first test covers the choice between line ends in both kinds of level,
 * the second the detour from graph link to map link.
 */
#include "mapdata/kwa_level.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "mapdata/kwa_level_in_memory.h"
#include "mapdata/tests/kwa_level_fixture.h"

namespace {

// N (0) has links to M (id 100) and R (id 101); M (1) back to N, on to S (id 102) and to
// T (id 103); R (2) and S (3) lead back; T (4) has its single link to M.
std::vector<kwawriter::PlacedNode> Junctions()
{
    using kwawriter::LinkAttributes;
    // The third attribute is the link's index at its target node: node 4's link leads to M, where
    // link 103 stands at index 2. These numbers must be kept in step with the order of the links.
    std::vector<kwawriter::PlacedNode> nodes(5);
    nodes[0].node.links = {{1, 1, LinkAttributes(2, 5, 0), 100}, {2, 1, LinkAttributes(2, 5, 0), 101}};
    nodes[1].node.links = {{0, 1, LinkAttributes(2, 5, 0), 100},
                           {3, 1, LinkAttributes(2, 5, 0), 102},
                           {4, 1, LinkAttributes(2, 5, 0), 103}};
    nodes[2].node.links = {{0, 1, LinkAttributes(2, 5, 1), 101}};
    nodes[3].node.links = {{1, 1, LinkAttributes(2, 5, 1), 102}};
    nodes[4].node.links = {{1, 1, LinkAttributes(2, 5, 2), 103}};
    return nodes;
}

class KwaLevelPositions : public KwaLevelDir {};

TEST_F(KwaLevelPositions, NodesWithoutStoredPositionsTakeThemFromTheLinkGeometry)
{
    const GeoPoint n{1, 1}, m{2, 1}, r{1, 2}, s{3, 1}, t{2, 0};
    using Lines = std::map<uint32_t, std::vector<GeoPoint>>;
    struct Case {
        const char* what;
        uint32_t node;
        Lines lines;
        bool engineOpen;
        GeoPoint expected;
    };
    // Two different results: the first stands for geometry that cannot be had, the second for a
    // line that was read but has too few points to choose an end.
    const GeoPoint none{kKwaNoCoordinate, kKwaNoCoordinate};
    const GeoPoint undetermined{kKwaUndeterminedCoordinate, kKwaUndeterminedCoordinate};
    // Normally the end of link 0 that also occurs in the second line is the node: {n, m} and {r,
    // n} share n. If both ends are shared, the neighbour's links help: {m, s} shows that m belongs
    // to M, which leaves n for N. With nothing left to decide, the first point of link 0's line is
    // taken, hence m for {m, n} and t for {t, m}.
    const Case cases[] = {
        {"shares the first point of link 0", 0, {{100, {n, m}}, {101, {r, n}}}, true, n},
        {"shares the last point of link 0", 0, {{100, {m, n}}, {101, {n, r}}}, true, n},
        {"two links between the same points, the neighbour's decides",
         0,
         {{100, {m, n}}, {101, {n, m}}, {102, {m, s}}},
         true,
         n},
        {"two links between the same points, nothing else decides", 0, {{100, {m, n}}, {101, {n, m}}}, true, m},
        {"a closed line is not compared", 0, {{100, {n, m, n}}, {101, {n, m, r}}}, true, n},
        {"single link: the neighbour's other link", 4, {{103, {t, m}}, {100, {m, n}}}, true, t},
        {"single link, reversed", 4, {{103, {m, t}}, {100, {n, m}}}, true, t},
        {"single link, neighbour without readable links", 4, {{103, {t, m}}}, true, t},
        {"no second line for a node of two links", 0, {{100, {n, m}}}, true, none},
        {"no line for link 0", 0, {{101, {n, r}}}, true, none},
        {"a line of one point", 0, {{100, {n}}, {101, {n, r}}}, true, undetermined},
        {"engine closed", 0, {{100, {n, m}}, {101, {r, n}}}, false, none},
    };
    // One set of files serves all cases, since they differ in geometry and not in records.
    const kwawriter::LevelFiles files = BuildFiles(Junctions(), 512, 0);
    const KwaLevelParams params = Write(files, "junctions", {false, false, false});
    for (const Case& c : cases) {
        for (bool inMemory : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (inMemory ? ", in memory" : ", paged"));
            six::RefCntPtr<FakeGeometry> engine(new FakeGeometry);
            engine->lines = c.lines;
            // Separated, but the companion file is missing: the engine gives the positions.
            std::unique_ptr<KwaLevel> level;
            if (inMemory)
                level = std::make_unique<KwaLevelInMemory>(engine);
            else
                level = std::make_unique<KwaLevel>(engine);
            ASSERT_TRUE(level->Open(params));
            ASSERT_TRUE(level->PositionsFromEngine());
            // Set after Open, because a level that lacks its companion file does not open on a
            // closed engine; the case is an engine that closes later.
            engine->open = c.engineOpen;
            const uint32_t position = files.level.positions[files.place[c.node]];
            const KwaNodeRecord record = level->LoadRecord(position);
            ASSERT_TRUE(record.IsValid());
            float x = 0, y = 0;
            level->NodePosition(record.GetData(), position, x, y);
            EXPECT_EQ(x, c.expected.x);
            EXPECT_EQ(y, c.expected.y);
        }
    }
}

TEST_F(KwaLevelPositions, GeometryIsReadThroughTheFirstMapLink)
{
    const kwawriter::LevelFiles files = BuildFiles(Junctions(), 512, 0);
    KwaLevelParams params = Write(files, "maplinks", {false, false, false});
    params.separated = false;
    six::RefCntPtr<FakeGeometry> engine(new FakeGeometry);
    // Link 100 is looked up as map link 5000, and 0xFFFFFFFF marks link 101 as having none. Link
    // 102 has no entry and is found under its own id further down.
    engine->mapLinks = {{100, 5000}, {101, 0xFFFFFFFFu}};
    engine->lines = {{5000, {{2, 1}, {1, 1}}}, {103, {{2, 1}, {2, 0}}}, {101, {{1, 1}, {1, 2}}}};
    KwaLevel level(engine);
    ASSERT_TRUE(level.Open(params));
    EXPECT_FALSE(level.PositionsFromEngine());
    // M: link 0 through map link 5000; its second line is link 102's, and without that line a
    // node of three links has no position.
    float x = 0, y = 0;
    const uint32_t m = files.level.positions[files.place[1]];
    // The temporary record lives until the end of the whole statement, so its data pointer stays
    // usable during the call.
    level.NodePosition(level.LoadRecord(m).GetData(), m, x, y);
    EXPECT_EQ(x, kKwaNoCoordinate);
    // The same open level finds the new line, so the earlier failure was not remembered.
    engine->lines[102] = {{2, 1}, {3, 1}};
    level.NodePosition(level.LoadRecord(m).GetData(), m, x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 1.0f);
    // A graph link without map link has no geometry.
    const uint32_t r = files.level.positions[files.place[2]];
    level.NodePosition(level.LoadRecord(r).GetData(), r, x, y);
    // There is a line under 101, but R's only link has no map link and so must not reach it.
    EXPECT_EQ(x, kKwaNoCoordinate);
}

} // namespace
