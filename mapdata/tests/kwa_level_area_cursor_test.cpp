/*
 * Walks KwaAreaCursor over small levels written to disk and compares the nodes it stops at with
 * expected file order numbers. A test builds the level files, opens a KwaLevel on them, starts a
 * cursor with a query rectangle and a filter, and lets Walk collect the stops until the cursor
 * turns invalid. Hand-made indexes pin down how cells become tiles and where a cell's scan ends,
 * random rectangles are checked against a plain search over all nodes, and a very deep index tests
 * the tree walk.
 */
#include "mapdata/kwa_area_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mapdata/kwa_level.h"
#include "mapdata/tests/kwa_level_fixture.h"

namespace {

// Nodes in file order (no cells), on a ring as RandomNodes links them.
std::vector<kwawriter::PlacedNode> Ring(const std::vector<GeoPoint>& points)
{
    // RandomNodes supplies the ring links here; its random positions are overwritten below. With
    // five nodes, link 13 joins nodes 3 and 4, which the link case relies on.
    std::vector<kwawriter::PlacedNode> nodes = RandomNodes(uint32_t(points.size()), 1);
    for (size_t i = 0; i < points.size(); ++i) {
        nodes[i].x = points[i].x;
        nodes[i].y = points[i].y;
    }
    return nodes;
}

// File order numbers of the nodes the cursor stops at.
std::vector<uint32_t> Walk(KwaAreaCursor& cursor, const kwawriter::LevelFiles& files)
{
    std::vector<uint32_t> seen;
    // The limit keeps a cursor that never becomes invalid from hanging the test.
    for (; cursor.IsValid() && seen.size() < 100000; cursor.Next()) {
        const auto it = std::find(files.level.positions.begin(), files.level.positions.end(), cursor.GetPosition());
        EXPECT_NE(it, files.level.positions.end());
        // A record's id must equal its place in the file, so position and record can't drift apart
        // unnoticed.
        EXPECT_EQ(cursor.GetRecord().GetId(), uint32_t(it - files.level.positions.begin()));
        seen.push_back(uint32_t(it - files.level.positions.begin()));
    }
    return seen;
}

// Gives these tests a suite name of their own on top of the shared fixture.
class KwaLevelAreaCursor : public KwaLevelDir {};

TEST_F(KwaLevelAreaCursor, CellsAndSelectionFollowTheIndex)
{
    const GeoPoint c0{0, 0}, a1{0.1f, 0.5f}, x{0.9f, 0.5f}, a2{0.2f, 0.6f}, c1{1, 1}, outside{0.9f, 0.9f};
    const GeoRect everything{-1, -1, 2, 2};
    const GeoRect band{0.05f, 0.45f, 0.95f, 0.65f};
    using Values = std::vector<uint16_t>;
    struct Case {
        const char* what;
        std::vector<GeoPoint> points;
        // Index values in preorder: 0xFFFF is an inner node followed by its two halves, any other
        // value a leaf naming its first page. Without a value no index file is written.
        std::optional<Values> index;
        GeoRect query;
        uint32_t filter;
        bool endAtZero;
        size_t tiles;
        // Without a value the walk isn't compared; the cursor just has to start on a node and come
        // to an end.
        std::optional<std::vector<uint32_t>> selected;
    };
    const std::vector<GeoPoint> five = {c0, a1, x, a2, c1};
    // The root splits x at 0.5. In the band case with pages 0 and 5, node 0 is in the lower cell
    // but not in the query and is passed over, node 1 is taken, node 2 at x = 0.9 is outside the
    // cell but inside the query and is taken, node 3 is taken, and node 4 is outside both and ends
    // the scan. With node 2 moved to (0.9, 0.9) the scan ends there, so node 3 is missed although
    // the query holds it.
    const Case cases[] = {
        {"no index: one cell from the start", five, std::nullopt, everything, kKwaSelectByRect, false, 1,
         std::vector<uint32_t>{0, 1, 2, 3, 4}},
        {"end position (0, 0)", five, std::nullopt, everything, kKwaSelectByRect, true, 0, std::vector<uint32_t>{}},
        {"adjacent leaves naming one page", five, Values{0xFFFF, 0, 0}, everything, kKwaSelectByRect, false, 1,
         std::vector<uint32_t>{0, 1, 2, 3, 4}},
        {"leaves apart naming one page", five, Values{0xFFFF, 0xFFFF, 0, 1, 0}, everything, kKwaSelectByRect, false, 3,
         std::nullopt},
        {"a cell the query only touches is left out", five, Values{0xFFFF, 0, 1}, GeoRect{-1, -1, 0.5f, 2},
         kKwaSelectByRect, false, 1, std::vector<uint32_t>{0, 1}},
        {"outside its cell, inside the query", five, Values{0xFFFF, 0, 5}, band, kKwaSelectByRect, false, 2,
         std::vector<uint32_t>{1, 2, 3}},
        {"the cell's scan ends at a node outside cell and query",
         {c0, a1, outside, a2, c1},
         Values{0xFFFF, 0, 5},
         band,
         kKwaSelectByRect,
         false,
         2,
         std::vector<uint32_t>{1}},
        {"the first node, whatever the filter", five, std::nullopt, GeoRect{-0.1f, -0.1f, 0.05f, 0.05f}, 99999, false,
         1, std::vector<uint32_t>{0}},
        {"every node of the first pages, the first one only inside", five, std::nullopt, band, kKwaSelectAll, false, 1,
         std::vector<uint32_t>{1, 2, 3, 4}},
        {"nodes with the link", five, std::nullopt, band, 13, false, 1, std::vector<uint32_t>{3, 4}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cell capacity of 0 keeps the nodes in the given order, so the numbers in selected are
        // also indexes into points.
        const kwawriter::LevelFiles files = BuildFiles(Ring(c.points), 512, 0);
        // Written without the fixture's own index, yet the parameters still name the .idx path.
        // The hand-made index has to be there before the level is opened.
        KwaLevelParams params = Write(files, "cells" + std::to_string(n), {false, true, false});
        if (c.index)
            kwawriter::WriteBytes(Host("cells" + std::to_string(n) + ".idx"), kwawriter::EncodeIndex(*c.index));
        ++n;
        if (c.endAtZero)
            params.endPosition = 0;
        KwaLevel level;
        ASSERT_TRUE(level.Open(params));
        EXPECT_EQ(level.GetIndex() != nullptr, c.index.has_value());
        KwaAreaCursor cursor(level, 2);
        // Start reports whether it found a first node, so it returns false exactly for the case
        // that expects an empty selection.
        EXPECT_EQ(cursor.Start(c.query, 0, c.filter, false), !c.selected || !c.selected->empty());
        EXPECT_EQ(cursor.GetTiles().size(), c.tiles);
        if (cursor.IsValid()) {
            EXPECT_EQ(cursor.GetRef().level, 2);
            EXPECT_EQ(cursor.GetRef().linkIndex, -1);
        }
        const std::vector<uint32_t> seen = Walk(cursor, files);
        if (c.selected) {
            EXPECT_EQ(seen, *c.selected);
        }
        // Also shows that Walk stopped because the cursor ended, not because of its limit.
        EXPECT_FALSE(cursor.IsValid());
    }
}

// Node positions in micro-degrees, as the cursor compares them.
IntPoint Micro(const kwawriter::PlacedNode& node)
{
    // The point goes through the conversion as a rectangle without extent, so it is rounded by the
    // same function as the query.
    const IntRect r = DegreesToMicroDegrees({node.x, node.y, node.x, node.y});
    return {r.left, r.bottom};
}

// All four edges belong to the rectangle, and bottom is the smaller y.
bool Inside(const IntRect& r, const IntPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top;
}

TEST_F(KwaLevelAreaCursor, FindsExactlyTheNodesOfRandomRectangles)
{
    const auto nodes = RandomNodes(3000, 11);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 1024, 24);
    // Makes sure the index really splits the area; with few cells the queries would hardly test
    // the choice of cells.
    ASSERT_GT(files.cellCount, 100u);
    KwaLevel level;
    ASSERT_TRUE(level.Open(Write(files, "random", {})));
    level.SetCacheSize(2);

    std::mt19937 random(5);
    // The nodes lie in 13.0 to 13.5 by 52.0 to 52.3. The corners are drawn from a slightly larger
    // area, so some queries hang over the border or miss the nodes altogether.
    std::uniform_real_distribution<float> ux(12.9f, 13.6f), uy(51.9f, 52.4f), size(0.0f, 0.2f);
    for (int q = 0; q < 200; ++q) {
        GeoRect query;
        query.x1 = ux(random);
        query.y1 = uy(random);
        query.x2 = query.x1 + size(random);
        query.y2 = query.y1 + size(random);
        const IntRect micro = DegreesToMicroDegrees(query);
        // Rounding to micro-degrees decides on the edges: keep nodes off them.
        bool nearEdge = false;
        std::set<uint32_t> expected;
        for (uint32_t k = 0; k < files.order.size(); ++k) {
            // k is the file order number that Walk reports, and order[k] leads back to the node as
            // it was generated.
            const IntPoint p = Micro(nodes[files.order[k]]);
            for (int32_t edge : {micro.left, micro.right})
                nearEdge |= std::abs(p.x - edge) < 3;
            for (int32_t edge : {micro.bottom, micro.top})
                nearEdge |= std::abs(p.y - edge) < 3;
            if (Inside(micro, p))
                expected.insert(k);
        }
        if (nearEdge)
            continue;
        SCOPED_TRACE(q);
        KwaAreaCursor cursor(level, 0);
        cursor.Start(query, 0, kKwaSelectByRect, false);
        const std::vector<uint32_t> seen = Walk(cursor, files);
        EXPECT_EQ(std::set<uint32_t>(seen.begin(), seen.end()), expected);
        // The set comparison above hides repeats, so the count is what catches a node delivered by
        // two cells.
        EXPECT_EQ(seen.size(), expected.size()) << "a node was selected twice";

        // Link mode scans the first pages of each cell met (one page each here).
        const uint32_t link = 10 + uint32_t(random() % 3000);
        KwaAreaCursor byLink(level, 0);
        byLink.Start(query, 0, link, false);
        const std::vector<uint32_t> carrying = Walk(byLink, files);
        // Checked in one direction here: a node inside the query that carries the link must be
        // found. Nodes outside the query may turn up as well, since whole pages are scanned.
        for (uint32_t k : expected) {
            const auto& links = files.graph.nodes[k].links;
            if (links[0].id == link || links[1].id == link) {
                EXPECT_NE(std::find(carrying.begin(), carrying.end(), k), carrying.end());
            }
        }
        for (size_t i = 0; i < carrying.size(); ++i) {
            const auto& links = files.graph.nodes[carrying[i]].links;
            // The first stop may lack the link if it lies inside the query, as in the case with
            // filter 99999 above.
            EXPECT_TRUE(links[0].id == link || links[1].id == link || (i == 0 && expected.count(carrying[i])));
        }
    }
}

TEST_F(KwaLevelAreaCursor, DeepIndexIsWalkedWithoutRecursion)
{
    const auto nodes = RandomNodes(50, 3);
    const kwawriter::LevelFiles files = BuildFiles(nodes, 4096, 0);
    // A chain of lower halves, every upper half a leaf on page 0.
    std::vector<uint16_t> chain;
    for (int i = 0; i < 100000; ++i) {
        chain.push_back(0xFFFF);
    }
    // One leaf more than there are inner nodes, 100001 to 100000, because a binary tree needs that
    // many to be closed.
    for (int i = 0; i <= 100000; ++i)
        chain.push_back(0);
    // Preorder of that chain: all inner nodes first along child 0, then the leaves closing it.
    KwaLevelParams params = Write(files, "deep", {false, true, false});
    kwawriter::WriteBytes(Host("deep.idx"), kwawriter::EncodeIndex(chain));
    KwaLevel level;
    ASSERT_TRUE(level.Open(params));
    ASSERT_NE(level.GetIndex(), nullptr);
    EXPECT_EQ(level.GetIndex()->GetNodeCount(), 99999u);
    KwaAreaCursor cursor(level, 0);
    // The query covers the whole world, so no branch can be skipped and the walk has to go down
    // the full depth.
    cursor.Start(GeoRect{-180, -90, 180, 90}, 0, kKwaSelectByRect, false);
    // The leaves follow one another and all name page 0, so they merge into a single tile. Without
    // that the 50 nodes would be visited again for each leaf.
    EXPECT_EQ(cursor.GetTiles().size(), 1u);
    EXPECT_EQ(Walk(cursor, files).size(), nodes.size());
}

} // namespace
