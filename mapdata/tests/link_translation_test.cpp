/*
 * Checks the translation between map links and the optimized links that stand for runs of them,
 * and the lookups by position that go with it. Some tests use the generated town's own tables and
 * look up its roads by id and start point; others first overwrite the O2S and S2O tables with a
 * small hand-made chain, which has to happen before Open reads them. NodeHolds turns a located
 * position back into a node to confirm that the link is there. The concurrent test compares
 * lookups from four threads with results taken beforehand on one.
 */
#include <fstream>
#include <thread>

#include "mapdata/table_field_list.h"
#include "tools/kwa/kwa_level_writer.h"
#include "tools/tables/table_writer.h"

#include "mapdata/tests/kwa_dataset_fixture.h"

namespace {

// The link of that id at the located node; false when the node does not hold it.
bool NodeHolds(KwaDataset& set, const LinkCandidate& c, KwaLinkIterator& link)
{
    KwaNodeRef ref;
    // The packed position holds the page in its low 16 bits and the offset in its high 16:
    // 0x00200003 is page 3, offset 0x20.
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = c.foundLevel;
    auto node = set.GetNode(ref);
    if (!node || !node->IsValid())
        return false;
    // On a match the iterator is left standing on the link, so the caller can go on reading from
    // it.
    for (link.ResetSimple(*node, 0, 0); link.IsValid(); link.Next())
        if (link.GetLinkId() == c.linkId)
            return true;
    return false;
}

} // namespace

TEST_F(TownRouting, EveryRoadIsLocatedAndTranslatesBack)
{
    auto set = Open();
    ASSERT_TRUE(set);
    for (size_t r = 0; r < town_->roads.size(); ++r) {
        const uint32_t id = uint32_t(files_->roadIds[r]);
        const GeoPoint start = MicroDegreesToDegrees(town_->roads[r].points.front());
        for (uint16_t level : {uint16_t(0), uint16_t(1)}) {
            // a road inside a run of level 1 is found there under its optimized link
            if (level == 1 && (town_->roads[r].type == mapgen::kTypeStreet || RunOf(*set, id, 1) != 0xFFFFFFFFu))
                continue;
            LinkCandidate c;
            c.queryX = start.x;
            c.queryY = start.y;
            c.linkId = id;
            c.level = level;
            c.radius = 100;
            ASSERT_TRUE(set->LocateLink(c)) << r << " level " << level;
            EXPECT_EQ(c.foundLinkId, id);
            EXPECT_EQ(c.foundLevel, level);
            KwaLinkIterator link;
            ASSERT_TRUE(NodeHolds(*set, c, link)) << r;
            // A link found under its own id translates to itself, and it counts as a map link of
            // itself.
            EXPECT_EQ(set->FirstMapLink(link.GetLinkId()), id);
            EXPECT_TRUE(set->IsMapLinkOf(id, link.GetLinkId()));
            std::vector<GeoPoint> points;
            EXPECT_TRUE(set->GetEngineAdapter()->GetLinkGeometry(set->FirstMapLink(id), points));
        }
        int32_t word = 0;
        ASSERT_TRUE(set->GetLinkNode(id, 0, word));
        ASSERT_TRUE(set->GetLinkNode(id, 2, word));
        // The call for level 2 succeeds either way; the marker in word must appear exactly for the
        // roads that belong to no run of that level.
        EXPECT_EQ(word == kTrafficNotOnLevel, RunOf(*set, id, 2) == 0xFFFFFFFFu) << r;
    }
}

TEST_F(TownRouting, LocateLinkFailures)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const GeoPoint start = MicroDegreesToDegrees(town_->roads[0].points.front());
    struct Case {
        uint32_t id;
        uint16_t level;
        float radius;
        int32_t code;
    };
    const Case cases[] = {
        {0xFFFFFFF0u, 0, 100, 11}, // beyond the C2KWA file: both candidates absent
        {1, 0, 100, 11},           // an all-ones entry: no road has the id
        {uint32_t(files_->roadIds[0]), 4, 100, 8},
        {4711, 1, 7000, 11}, // radii 500, 1500, 5500 and none holds it
    };
    for (const Case& c : cases) {
        LinkCandidate q;
        q.queryX = start.x;
        q.queryY = start.y;
        q.linkId = c.id;
        q.level = c.level;
        q.radius = c.radius;
        // Cleared before the call so that the code compared below comes from this lookup and not
        // from the case before.
        ClearComponentError();
        EXPECT_FALSE(set->LocateLink(q)) << c.id;
        EXPECT_EQ(LastCode(), c.code) << c.id;
    }
}

TEST_F(TownRouting, ConcurrentLookupsThroughTheC2kwaFileAgree)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const size_t count = town_->roads.size();
    std::vector<uint32_t> expected(count);
    auto locate = [&](size_t r) {
        const GeoPoint start = MicroDegreesToDegrees(town_->roads[r].points.front());
        LinkCandidate c;
        c.queryX = start.x;
        c.queryY = start.y;
        c.linkId = uint32_t(files_->roadIds[r]);
        c.radius = 100;
        // A failed lookup becomes a value of its own, so a road found in the first pass but not in
        // a thread counts as a mismatch.
        return set->LocateLink(c) ? c.packedPosition : 0xFFFFFFFFu;
    };
    // Filled completely before the first thread starts; from then on the threads only read it and
    // need no lock.
    for (size_t r = 0; r < count; ++r)
        expected[r] = locate(r);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t r = size_t(t); r < count; r += 2)
                    if (locate(r) != expected[r])
                        ++mismatches;
        });
    // The threads use locals of this test by reference, so they must end before the count is read
    // and the locals go away.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The optimized link 1000000/1000001 of level 2 over the map links 11, 12, 13 (start points
// p0, p1, p2) ending at p3; written as an O2SFsr table of the given fields and an S2OFsr table.
void WriteOptimizedTables(const std::filesystem::path& folder, const std::vector<uint32_t>& o2sTypes)
{
    std::vector<tablewriter::Bytes> o2s;
    // The last record names map link 0 and is there for its point, p3 = (13, 53). The chain needs
    // it when travelled backwards, since that direction starts at p3.
    const uint32_t maps[4] = {11, 12, 13, 0};
    for (uint32_t k = 0; k < 4; ++k) {
        tablewriter::RecordBuilder record(o2sTypes);
        record.Int(1000000).Int(maps[k]);
        if (o2sTypes.size() > 2)
            record.Real(10.0 + k).Real(50.0 + k);
        o2s.push_back(record.Build());
    }
    tablewriter::FsrOptions options;
    options.sort = false; // records of one chain stay in travel order
    tablewriter::Bytes bytes;
    ASSERT_TRUE(tablewriter::BuildFsr(o2sTypes, o2s, options, bytes));
    ASSERT_TRUE(kwawriter::WriteBytes(folder / "O2S.fsr", bytes));
    const std::vector<uint32_t> s2oTypes = {kFieldUInt32, kFieldUInt32};
    std::vector<tablewriter::Bytes> s2o;
    // Only the even id 1000000 is stored for a map link; GetOptimizedLinks is expected to answer
    // with both directions, 1000000 and 1000001.
    for (uint32_t map : {11u, 12u, 13u})
        s2o.push_back(tablewriter::RecordBuilder(s2oTypes).Int(map).Int(1000000).Build());
    ASSERT_TRUE(tablewriter::BuildFsr(s2oTypes, s2o, options, bytes));
    ASSERT_TRUE(kwawriter::WriteBytes(folder / "S2O.fsr", bytes));
    // the set names these tables already; level 2's optimized ids start at 1000000 here
    std::string rd = ReadText(folder / "Town.rd");
    ASSERT_NE(rd.find("O2SFsr=O2S.fsr\r\n"), std::string::npos);
    // Searching from the section's heading on keeps the same key in an earlier section from being
    // changed.
    const size_t start = rd.find("Optimization start=", rd.find("[Map 2]"));
    // Only the text up to the line end is replaced, so the new value may differ in length and the
    // line break stays.
    rd.replace(start, rd.find("\r\n", start) - start, "Optimization start=1000000");
    // The temporary stream is flushed and closed at the end of this statement, so a following Open
    // reads the whole text.
    std::ofstream(folder / "Town.rd", std::ios::binary) << rd;
    // Tables made by hand over the writers' own: the folder's file list no longer fits.
    std::filesystem::remove(folder.parent_path() / "MapFiles.sha1");
}

} // namespace

TEST_F(TownRouting, ChainsOfOptimizedLinksInBothDirections)
{
    WriteOptimizedTables(KwaFolder(), {kFieldUInt32, kFieldUInt32, kFieldFloat, kFieldFloat});
    auto set = Open();
    ASSERT_TRUE(set);
    // Kind 2 is the layout with coordinates; the table of two ids alone, in the next test, gives
    // kind 1.
    EXPECT_EQ(set->GetO2sKind(), 2u);
    struct Case {
        uint32_t id;
        uint32_t maps[3];
        float x[3]; // start points in travel direction
    };
    // Forward, the links start at p0, p1, p2, with x 10, 11, 12. Backward, link 13 starts at p3,
    // 12 at p2 and 11 at p1, so x runs 13, 12, 11.
    const Case cases[] = {{1000000, {11, 12, 13}, {10, 11, 12}}, {1000001, {13, 12, 11}, {13, 12, 11}}};
    for (const Case& c : cases) {
        const std::vector<KwaChainEntry> chain = set->GetChain(c.id);
        ASSERT_EQ(chain.size(), 3u) << c.id;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(chain[k].linkId, c.id);
            EXPECT_EQ(chain[k].mapLinkId, c.maps[k]) << c.id << " " << k;
            EXPECT_FLOAT_EQ(chain[k].x, c.x[k]) << c.id << " " << k;
            // The table was written with x = 10 + k and y = 50 + k, so y is x + 40 in both
            // directions.
            EXPECT_FLOAT_EQ(chain[k].y, c.x[k] + 40) << c.id << " " << k;
        }
        EXPECT_TRUE(set->IsMapLinkOf(12, c.id));
        EXPECT_FALSE(set->IsMapLinkOf(14, c.id));
    }
    EXPECT_EQ(set->FirstMapLink(1000001), 13u);
    EXPECT_EQ(set->FirstMapLink(1000000), 11u);
    // An id below the optimization start of 1000000 is a map link already and comes back
    // unchanged.
    EXPECT_EQ(set->FirstMapLink(4711), 4711u);
    EXPECT_EQ(set->FirstMapLink(1000002), 0xFFFFFFFFu); // optimized, no chain
    EXPECT_EQ(set->GetOptimizedLinks(12), (std::vector<uint32_t>{1000000, 1000001}));
    EXPECT_TRUE(set->GetOptimizedLinks(14).empty());
    EXPECT_EQ(set->GetLevelOfLink(1000001), 2);
    EXPECT_EQ(set->GetLevelOfLink(999999), -1);
    int32_t word = 0;
    EXPECT_TRUE(set->GetLinkNode(14, 2, word));
    // Link 14 is in no chain, which is an answer and not an error. Link 12 does belong to one, so
    // its lookup goes on to the graph and fails there.
    EXPECT_EQ(word, kTrafficNotOnLevel);
    // the optimized link is in no graph: its node cannot be found
    EXPECT_FALSE(set->GetLinkNode(12, 2, word));

    // an optimized input link without map links fails the build
    RouteItemList route;
    route.items.emplace_back(1000002, 10.0f, 0, 0, 0, GeoPoint{}, 10.0f);
    EXPECT_FALSE(set->BuildRoute(route, nullptr, 0, false, false, false));
    // one with a travel time of 0: its map links get no time instead of a division by zero
    route.items.assign(1, RouteItem(1000000, 100.0f, 0, 0, 0, GeoPoint{}, 10.0f));
    route.items[0].time = 0;
    ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, false));
    // The one input item is replaced by one item per map link of its chain, and each keeps the
    // optimized id as its source.
    ASSERT_EQ(route.items.size(), 3u);
    for (const RouteItem& item : route.items) {
        EXPECT_EQ(item.time, 0u);
        EXPECT_EQ(item.sourceLinkId, 1000000u);
    }
    // The second item is map link 12, which starts at p1.
    EXPECT_FLOAT_EQ(route.items[1].x, 11.0f);
}

TEST_F(TownRouting, LinkTablesOfOtherLayouts)
{
    WriteOptimizedTables(KwaFolder(), {kFieldUInt32, kFieldUInt32});
    auto set = Open();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetO2sKind(), 1u);
    const std::vector<KwaChainEntry> chain = set->GetChain(1000000);
    ASSERT_EQ(chain.size(), 3u);
    // Without coordinate fields the chain still lists its links, but position and value hold the
    // markers for "none".
    EXPECT_EQ(chain[0].x, kKwaNoCoordinate);
    EXPECT_EQ(chain[0].linkValue, 0xFFFFFFFFu);

    // Two ids with a single further field match neither layout, so the data set must refuse to
    // open, with code 9.
    WriteOptimizedTables(KwaFolder(), {kFieldUInt32, kFieldUInt32, kFieldUInt32});
    ClearComponentError();
    EXPECT_FALSE(Open());
    EXPECT_EQ(LastCode(), 9);
}

TEST_F(TownRouting, JunctionLinksSplitByAllowedExits)
{
    auto set = Open();
    ASSERT_TRUE(set);
    size_t checked = 0, arrivingOnly = 0;
    for (size_t r = 0; r < town_->roads.size() && checked < 60; ++r) {
        const uint32_t id = uint32_t(files_->roadIds[r]);
        const GeoPoint start = MicroDegreesToDegrees(town_->roads[r].points.front());
        JunctionQuery q;
        q.x = start.x;
        q.y = start.y;
        q.entryLinkId = id;
        q.level = 1; // found by position on a level without C2KWA
        // Streets, and roads that a run replaces on level 1, cannot be found there under their own
        // id and are asked for on level 0.
        if (town_->roads[r].type == mapgen::kTypeStreet || RunOf(*set, id, 1) != 0xFFFFFFFFu)
            q.level = 0;
        ASSERT_TRUE(set->GetJunctionLinks(q, 1)) << r;
        KwaLinkIterator link;
        LinkCandidate c;
        c.queryX = start.x;
        c.queryY = start.y;
        c.linkId = id;
        c.level = q.level;
        c.radius = 100;
        ASSERT_TRUE(set->LocateLink(c));
        ASSERT_TRUE(NodeHolds(*set, c, link));
        // every other link of the node is listed once, the entry link not at all
        KwaNodeRef ref;
        ref.page = uint16_t(c.packedPosition);
        ref.offset = uint16_t(c.packedPosition >> 16);
        ref.level = q.level;
        auto node = set->GetNode(ref);
        // The entry link accounts for the 1: a node of four links must give three entries over
        // both lists.
        EXPECT_EQ(q.allowed.size() + q.others.size() + 1, node->GetLinkCount()) << r;
        // Moves the shared iterator off the entry link, so nothing after this may rely on where
        // NodeHolds left it. The 99 for an absent link is none of the values compared below, so
        // such a link fails the check of the allowed list.
        auto access = [&](uint32_t linkId) {
            for (link.ResetSimple(*node, 0, 1); link.IsValid(); link.Next())
                if (link.GetLinkId() == linkId)
                    return link.GetAccess();
            return 99u;
        };
        for (const JunctionLink& j : q.allowed) {
            EXPECT_NE(j.linkId, id);
            EXPECT_TRUE(access(j.linkId) == 1 || access(j.linkId) == 2) << j.linkId;
        }
        // Adds 1 for a link with access 3; such links are expected here and never in the allowed
        // list.
        for (const JunctionLink& j : q.others)
            arrivingOnly += access(j.linkId) == 3;
        JunctionLink info;
        ASSERT_TRUE(set->GetLinkInfo(id, start, info));
        EXPECT_EQ(info.linkId, id);
        ++checked;
    }
    EXPECT_GT(arrivingOnly, 0u); // one-way streets that cannot be left by are not exits
    // No road has id 1, so the first query fails on the link; the second also asks for level 6.
    JunctionQuery missing;
    missing.entryLinkId = 1;
    EXPECT_FALSE(set->GetJunctionLinks(missing, 1));
    missing.level = 6;
    EXPECT_FALSE(set->GetJunctionLinks(missing, 1));
}
