/*
 * Builds routes over a generated town and compares every item with a walk made link by link
 * through the same road network. Walk records the links it takes, Input turns them into a route
 * list that knows little more than link ids, and BuildRoute has to fill in nodes, flags and
 * geometry. Further tests cover shortened, cancelled and partly reused routes, agreement with the
 * map's own objects, and the cache size left after a build. The order of builds on one dataset
 * matters, because a later route can reuse the tail of the one before.
 */
#include "mapdata/kwa_engine_links.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "platform/memory.h"
#include "platform/tests/temporary_device_root.h"

namespace {

int g_reversals = 0;
// Flips bit 30, so that bit in an item's flags shows that the link was travelled against its
// road's stored direction. The callback gets no context, so it counts in a global that the test
// sets to 0 before building.
uint32_t CountReversal(uint32_t flags)
{
    ++g_reversals;
    return flags ^ 0x40000000u;
}

class Progress final : public RouteProgress {
public:
    explicit Progress(int cancelAfter) : left_(cancelAfter) {}
    // With 5, the first five calls see 5, 4, 3, 2, 1 and return false; the sixth sees 0 and
    // returns true, as do the calls after it.
    bool IsCancelled() override { return left_-- <= 0; }
    void SetPercent(uint32_t) override {}

private:
    int left_;
};

struct Step {
    KwaNodeRef node; // start of the link
    uint32_t linkId;
    uint32_t length;
    GeoPoint at;
};

// A walk of count links from the first road's start, never straight back unless stuck.
std::vector<Step> Walk(KwaDataset& set, uint32_t firstId, const GeoPoint& start, size_t count)
{
    // Comes back empty when the first link cannot be located and may stop short of count, so
    // callers check the size before using the steps.
    std::vector<Step> steps;
    LinkCandidate c;
    c.queryX = start.x;
    c.queryY = start.y;
    c.linkId = firstId;
    c.radius = 100;
    if (!set.LocateLink(c))
        return steps;
    KwaNodeRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    auto node = set.GetNode(ref);
    uint32_t previous = 0xFFFFFFFFu;
    uint32_t wanted = firstId;
    while (node && steps.size() < count) {
        KwaLinkIterator link, chosen;
        for (link.ResetSimple(*node, 0, 0); link.IsValid(); link.Next()) {
            // The first step accepts just the wanted link; later steps accept any link but the one
            // just travelled.
            if (wanted != 0xFFFFFFFFu ? link.GetLinkId() == wanted : link.GetLinkId() != previous) {
                chosen = link;
                // On even steps the first fitting link is taken; on odd ones the loop runs on and
                // the last fitting link wins, which varies the turns.
                if (wanted != 0xFFFFFFFFu || (steps.size() % 2 == 0))
                    break;
            }
        }
        // Without a fitting link, as in a dead end, the node's first link is taken, which may lead
        // straight back.
        if (!chosen.IsValid())
            chosen.ResetSimple(*node, 0, 0);
        Step s;
        // Reference and position describe the start of the link, so they are read before
        // MoveToTarget changes the node.
        s.node = node->GetRef();
        s.linkId = chosen.GetLinkId();
        s.length = chosen.GetLength();
        node->GetPosition(s.at.x, s.at.y);
        steps.push_back(s);
        previous = s.linkId;
        wanted = 0xFFFFFFFFu;
        node->MoveToTarget(chosen);
    }
    return steps;
}

RouteItemList Input(const std::vector<Step>& steps, bool firstNodeKnown = true)
{
    RouteItemList route;
    route.value1 = 11;
    route.value2 = 22;
    for (size_t j = 0; j < steps.size(); ++j) {
        RouteItem item(steps[j].linkId, float(steps[j].length), 10, 0x08, 0, steps[j].at, 36.0f);
        // Only the first item may carry its node; the others keep the default one, so the build
        // has to find theirs by following the links.
        if (j == 0 && firstNodeKnown)
            item.node = steps[j].node;
        route.items.push_back(item);
    }
    return route;
}

} // namespace

TEST(RouteItem, TravelTimeFromLengthAndSpeed)
{
    struct Case {
        float length, speed;
        uint32_t metres, seconds;
    };
    // Time is length * 3.6 / speed, cut to whole seconds: 1000 m at 50 km/h gives 72, and 99 m at
    // 36 km/h gives 9.9, cut to 9. A speed of zero or less gives a time of 0.
    const Case cases[] = {
        {1000.7f, 50, 1000, 72}, {99.9f, 36, 99, 9}, {500, 0, 500, 0}, {500, -3, 500, 0}, {0, 10, 0, 0}};
    for (const Case& c : cases) {
        const RouteItem item(7, c.length, 1, 2, 3, GeoPoint{1, 2}, c.speed);
        EXPECT_EQ(item.length, c.metres);
        EXPECT_EQ(item.time, c.seconds) << c.speed;
        EXPECT_EQ(item.node.page, 0xFFFF);
        EXPECT_EQ(item.node.linkIndex, -1);
        EXPECT_TRUE(item.geometry.empty());
    }
}

TEST_F(TownRouting, RouteOfKnownLinksItemByItem)
{
    auto set = Open();
    ASSERT_TRUE(set);
    set->SetRouteFlagReversal(&CountReversal);
    const GeoPoint start = MicroDegreesToDegrees(town_->roads[0].points.front());
    const std::vector<Step> steps = Walk(*set, uint32_t(files_->roadIds[0]), start, 8);
    ASSERT_EQ(steps.size(), 8u);
    RouteItemList route = Input(steps);
    g_reversals = 0;
    int expectedReversals = 0;
    ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, true));
    ASSERT_EQ(route.items.size(), steps.size());
    EXPECT_EQ(route.status, kRouteUsable);
    EXPECT_EQ(route.value1, 11u);
    EXPECT_EQ(route.value2, 22u);
    for (size_t j = 0; j < steps.size(); ++j) {
        const RouteItem& item = route.items[j];
        EXPECT_EQ(item.linkId, steps[j].linkId) << j;
        EXPECT_EQ(item.sourceLinkId, steps[j].linkId) << j;
        EXPECT_EQ(item.length, steps[j].length) << j;
        EXPECT_EQ(item.node.page, steps[j].node.page) << j;
        EXPECT_EQ(item.node.offset, steps[j].node.offset) << j;
        // The end links come back without geometry even though it was asked for, so direction and
        // flags are checked on the inner ones, and reversals are expected for those alone.
        const bool inner = j != 0 && j != steps.size() - 1;
        EXPECT_EQ(item.geometry.empty(), !inner) << j;
        if (!inner)
            continue;
        // geometry in travel direction: it starts at the link's start node
        EXPECT_FLOAT_EQ(item.geometry.front().x, steps[j].at.x) << j;
        EXPECT_FLOAT_EQ(item.geometry.front().y, steps[j].at.y) << j;
        const mapgen::Road& road = *links_->roads.at(item.linkId);
        const bool against = MicroDegreesToDegrees(road.points.front()).x != steps[j].at.x ||
                             MicroDegreesToDegrees(road.points.front()).y != steps[j].at.y;
        expectedReversals += against;
        EXPECT_EQ(item.routeFlags & 0x40000000u, against ? 0x40000000u : 0u) << j;
        EXPECT_EQ(item.routeFlags & 0x80000001u, 0x80000001u) << j; // object word, flags byte bit 3
    }
    EXPECT_EQ(g_reversals, expectedReversals);
}

TEST_F(TownRouting, ShortCancelledAndReusedRoutes)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const GeoPoint start = MicroDegreesToDegrees(town_->roads[0].points.front());
    const std::vector<Step> steps = Walk(*set, uint32_t(files_->roadIds[0]), start, 100);
    ASSERT_EQ(steps.size(), 100u);

    RouteItemList route = Input(steps);
    // With the fourth argument true, the 100 links come back as 31 items.
    ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, true, false, false));
    EXPECT_EQ(route.items.size(), 31u);

    route = Input(steps);
    // The sixth poll cancels. The build still returns true, so the status is what tells a
    // cancelled route from a finished one.
    Progress cancel(5);
    ASSERT_TRUE(set->BuildRoute(route, &cancel, 10, false, false, false));
    EXPECT_EQ(route.status, kRouteCancelled);
    EXPECT_LT(route.items.size(), 10u);

    for (size_t same : {size_t(5), size_t(4)}) {
        const std::vector<Step> first(steps.begin(), steps.begin() + 10);
        RouteItemList a = Input(first);
        ASSERT_TRUE(set->BuildRoute(a, nullptr, 0, false, false, true));
        // The second route takes the last same + 1 links of the first: with 5 these are links 4 to
        // 9.
        std::vector<Step> second(first.end() - ptrdiff_t(same) - 1, first.end());
        // The front link gets another id, so only the links behind it match the earlier route.
        // Five matching links are enough for the tail to be kept with its geometry; with four it
        // is built anew, and without geometry, since the last argument is false.
        second.front().linkId = steps[50].linkId != first[9 - same].linkId ? steps[50].linkId : 1;
        RouteItemList b = Input(second, false);
        ASSERT_TRUE(set->BuildRoute(b, nullptr, 0, false, true, false));
        ASSERT_EQ(b.items.size(), same + 1) << same;
        // the kept tail still carries what the first build gave it; a rebuilt one does not
        EXPECT_EQ(!b.items[1].geometry.empty(), same == 5) << same;
    }
}

TEST_F(TownRouting, RouteIsDescribedByTheMapsObjects)
{
    MapFileCachePtr cache = MapFileCache::Create(1024);
    MapDatasetPtr map = MapDataset::Create(cache);
    ASSERT_TRUE(map->Open(L"\\Town\\Town.lvl", 0));
    auto set = OpenKwaDataset(RdPath(), six::IntfPtr<IRetrievalEngine>(map));
    ASSERT_TRUE(set);
    const GeoPoint start = MicroDegreesToDegrees(town_->roads[0].points.front());
    const std::vector<Step> steps = Walk(*set, uint32_t(files_->roadIds[0]), start, 6);
    ASSERT_EQ(steps.size(), 6u);
    RouteItemList route = Input(steps);
    ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, true));
    ASSERT_EQ(route.items.size(), 6u);
    for (size_t j = 1; j + 1 < route.items.size(); ++j) {
        const RouteItem& item = route.items[j];
        MapObjectPtr object;
        map->GetObject(object, int32_t(item.linkId));
        ASSERT_TRUE(object) << j;
        const mapgen::Road& road = *links_->roads.at(item.linkId);
        if (road.street >= 0) {
            const std::string& name = town_->streets[size_t(road.street)].name;
            EXPECT_EQ(object->GetName(), std::wstring(name.begin(), name.end())) << j;
        }
        std::vector<GeoPoint> points;
        ASSERT_TRUE(object->GetPoints(points));
        ASSERT_EQ(item.geometry.size(), points.size());
        EXPECT_NEAR(item.geometry.front().x, steps[j].at.x, 1e-5) << j;
        EXPECT_NEAR(item.geometry.front().y, steps[j].at.y, 1e-5) << j;
        EXPECT_EQ(item.length, steps[j].length);
    }
}

TEST(RouteBuildCaches, LevelCachesShrinkAfterBuilding)
{
    const TemporaryDeviceRoot deviceRoot("kwads.caches");
    const std::filesystem::path& root = deviceRoot.Path();
    const mapgen::RoadNetwork town = mapgen::MakeTown(4, 12000);
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::WriteTownFolder(town, mapgen::WithRouting(), root / "Town", files));
    const uint64_t cap = plat::GetAvailableMemoryCap();
    plat::SetAvailableMemoryCap(0);
    plat::SetAvailableMemoryOverride(2ull << 20); // the smallest cache: level 0 is read page by page
    {
        // The dataset lives in this inner scope so that it is gone before the memory settings are
        // put back.
        auto set = OpenKwaDataset(L"\\Town\\kwa\\Town.rd", std::shared_ptr<KwaMapLinks>());
        ASSERT_TRUE(set);
        KwaLevel* level0 = set->GetLevel(0);
        ASSERT_TRUE(level0->GetPageStore());
        set->AdjustCaches(0, false);
        const uint32_t large = level0->GetPageStore()->GetMaxPages();
        RouteItemList route;
        route.items.emplace_back(uint32_t(files.roadIds[0]), 10.0f, 0, 0, 0, GeoPoint{}, 10.0f);
        ASSERT_TRUE(set->BuildRoute(route, nullptr, 0, false, false, false));
        const uint32_t after = level0->GetPageStore()->GetMaxPages();
        EXPECT_LT(after, large);
        // Setting 384 by hand leaves the page count as it was, which pins down the cache size the
        // build ends with.
        level0->SetCacheSize(384);
        EXPECT_EQ(level0->GetPageStore()->GetMaxPages(), after);
    }
    plat::SetAvailableMemoryOverride(0);
    plat::SetAvailableMemoryCap(cap);
}
