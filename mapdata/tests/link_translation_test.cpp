#include <thread>

#include "mapdata/tests/kwa_dataset_fixture.h"

namespace {

// The link of that id at the located node; false when the node does not hold it.
bool NodeHolds(KwaDataset& set, const LinkCandidate& c, KwaLinkIterator& link)
{
    KwaNodeRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    ref.level = c.foundLevel;
    auto node = set.GetNode(ref);
    if (!node || !node->IsValid())
        return false;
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
            if (level == 1 && town_->roads[r].type == mapgen::kTypeStreet)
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
            EXPECT_EQ(set->FirstMapLink(link.GetLinkId()), id);
            EXPECT_TRUE(set->IsMapLinkOf(id, link.GetLinkId()));
            std::vector<GeoPoint> points;
            EXPECT_TRUE(set->GetEngineAdapter()->GetLinkGeometry(set->FirstMapLink(id), points));
        }
        int32_t word = 0;
        ASSERT_TRUE(set->GetLinkNode(id, 0, word));
        // no optimized links on the upper levels: the road is not on them in that sense
        ASSERT_TRUE(set->GetLinkNode(id, 2, word));
        EXPECT_EQ(word, kTrafficNotOnLevel);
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
        {0xFFFFFFF0u, 0, 100, 11},              // beyond the C2KWA file: both candidates absent
        {1, 0, 100, 11},                        // an all-ones entry: no road has the id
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
        return set->LocateLink(c) ? c.packedPosition : 0xFFFFFFFFu;
    };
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
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
