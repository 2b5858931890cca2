/*
 * Checks the search for the nearest node around a point, once against brute force over random
 * nodes and once on four placed nodes with known distances. A search takes a point, a radius and a
 * filter, returns a packed file position and moves the point onto the node it found. Results are
 * translated between two numberings: files.order leads from a place in the file to the index in
 * the input list, and files.place leads back.
 */
#include "mapdata/kwa_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mapdata/tests/kwa_level_fixture.h"

namespace {

class KwaLevelNearest : public KwaLevelDir {};

TEST_F(KwaLevelNearest, AgreesWithEveryNodeMeasured)
{
    const auto nodes = RandomNodes(4000, 21);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 2048, 48);
    const KwaLevelParams params = Write(files, "nearest", {true, true, true});
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        std::unique_ptr<KwaLevel> level;
        if (inMemory)
            level = std::make_unique<KwaLevelInMemory>();
        else
            level = std::make_unique<KwaLevel>();
        ASSERT_TRUE(level->Open(params));
        // The size is in kilobytes, so a paged level can hold at most four pages of 2048 bytes and
        // has to reread pages during the queries.
        level->SetCacheSize(8);

        // Seeded anew for each kind of level, so both answer the same 300 queries.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> ux(12.95f, 13.55f), uy(51.95f, 52.35f);
        int found = 0, missed = 0;
        for (int q = 0; q < 300; ++q) {
            // The braces fix the order of evaluation, x before y, which keeps the sequence of
            // points reproducible.
            const GeoPoint start{ux(random), uy(random)};
            const int32_t radius = 200 + int32_t(random() % 1500);
            double best = std::numeric_limits<double>::max();
            for (const auto& node : nodes)
                best = std::min(best, std::floor(FlatDistance(start, node.x, node.y)));
            // The square's edges and whole-metre ties are left to rounding.
            if (std::abs(best - radius) < 2)
                continue;
            SCOPED_TRACE(q);
            GeoPoint point = start;
            const uint32_t position = level->FindNearestNode(point, radius, kKwaSelectByRect);
            // The radius itself is excluded: a node counts as found only when its whole-metre
            // distance is smaller.
            if (best >= radius) {
                EXPECT_EQ(position, kKwaNoPosition);
                EXPECT_EQ(point.x, start.x);
                ++missed;
                continue;
            }
            ASSERT_NE(position, kKwaNoPosition);
            const auto it = std::find(files.level.positions.begin(), files.level.positions.end(), position);
            ASSERT_NE(it, files.level.positions.end());
            const auto& node = nodes[files.order[it - files.level.positions.begin()]];
            // Distances are compared instead of node numbers, because two nodes may tie on the
            // same whole metre and either is a correct answer.
            EXPECT_EQ(std::floor(FlatDistance(start, node.x, node.y)), best);
            EXPECT_EQ(point.x, node.x);
            EXPECT_EQ(point.y, node.y);
            ++found;
        }
        // Queries near the limit are skipped above, so these counts make sure that both outcomes
        // were really exercised.
        EXPECT_GT(found, 100);
        EXPECT_GT(missed, 5);
    }
}

TEST_F(KwaLevelNearest, FiltersByLinkOrTakesTheWholeSquare)
{
    // From the point: node 0 at 1000 m east and 1000 m north (1414 m off, inside the square of
    // 1200 m), node 1 with link 77 at 1100 m west and 1300 m south, node 2 with link 78 at
    // 2500 m south, node 3 far away.
    const GeoPoint point{13.4f, 52.5f};
    GeoPoint corner, southWest, south;
    OffsetPointByMetres(point, 1000, 1000, corner.x, corner.y);
    OffsetPointByMetres(point, -1100, -1300, southWest.x, southWest.y);
    OffsetPointByMetres(point, 0, -2500, south.x, south.y);
    std::vector<kwawriter::PlacedNode> nodes = RandomNodes(4, 1);
    const GeoPoint places[] = {corner, southWest, south, GeoPoint{13.0f, 52.0f}};
    for (int i = 0; i < 4; ++i) {
        nodes[i].x = places[i].x;
        nodes[i].y = places[i].y;
    }
    nodes[1].node.links[0].id = 77;
    nodes[2].node.links[0].id = 78;
    const kwawriter::LevelFiles files = BuildFiles(nodes, 512, 2);
    KwaLevel level;
    ASSERT_TRUE(level.Open(Write(files, "filters", {})));

    // Lies outside the node numbers 0 to 3, so it cannot be mistaken for one.
    constexpr uint32_t kNone = 99;
    struct Case {
        const char* what;
        GeoPoint from;
        int32_t radius;
        uint32_t filter;
        uint32_t expected; // node
    };
    // Node 0 is 1000 m off on each axis but 1414 m in a straight line, so a radius of 1200 m
    // rejects it unless the filter lifts the distance limit. Node 1 is about 1703 m away, inside
    // 2000 m, and wins for link 77 although node 0 is nearer.
    const Case cases[] = {
        {"within the radius", point, 1500, kKwaSelectByRect, 0},
        {"in the square's corner, beyond the radius", point, 1200, kKwaSelectByRect, kNone},
        {"in the square's corner, no distance limit", point, 1200, kKwaSelectAll, 0},
        {"a nearer node without the link is passed over", point, 2000, 77, 1},
        {"a node with the link at the point itself", south, 500, 78, 2},
        {"no node with the link", point, 3000, 5555, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The search writes to its point, so each case works on a copy and c.from stays available
        // for the comparison.
        GeoPoint p = c.from;
        const uint32_t position = level.FindNearestNode(p, c.radius, c.filter);
        if (c.expected == kNone) {
            EXPECT_EQ(position, kKwaNoPosition);
            EXPECT_EQ(p.x, c.from.x);
            EXPECT_EQ(p.y, c.from.y);
        } else {
            EXPECT_EQ(position, files.level.positions[files.place[c.expected]]);
            EXPECT_EQ(p.x, places[c.expected].x);
            EXPECT_EQ(p.y, places[c.expected].y);
        }
    }
}

} // namespace
