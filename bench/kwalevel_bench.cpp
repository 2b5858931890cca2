// Nearest-node queries per second on a routing level of 100,000 nodes (paged with the
// largest routing budget, and held in memory), found through the level's index and area
// cursor, beside a k-d tree (nanoflann) over the same points asked for the one nearest.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nanoflann.hpp>

#include "base/geo.h"
#include "mapdata/kwa_level.h"
#include "mapdata/kwa_level_in_memory.h"
#include "platform/file.h"
#include "tools/kwa/kwa_level_writer.h"

namespace {

constexpr uint32_t kNodes = 100000;
// The benchmarks cycle through this fixed list, so drawing random points stays out of the timed
// loops.
constexpr uint32_t kQueries = 4096;
// The area holds about 21 nodes per square kilometre, so a circle of this radius contains about 17
// on average and few queries should come back empty.
constexpr int32_t kRadius = 500; // metres: the first ring of a link search
// About 70 km by 67 km around Berlin.
constexpr float kX0 = 13.0f, kY0 = 52.2f, kWidth = 1.0f, kHeight = 0.6f;

// Points in metres east and north of the area's corner, for the k-d tree.
struct Cloud {
    // The three methods are the interface nanoflann calls on its data source. Returning false from
    // the box method makes the tree compute the bounds itself.
    std::vector<float> x, y;
    size_t kdtree_get_point_count() const { return x.size(); }
    float kdtree_get_pt(size_t i, size_t dim) const { return dim == 0 ? x[i] : y[i]; }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 2>;

// Owns the level's files in a temporary directory and the tree over the same nodes. The tree
// refers to the cloud instead of copying it, so the cloud is declared first and is destroyed last.
struct Fixture {
    std::filesystem::path root;
    KwaLevelParams params;
    std::vector<GeoPoint> queries;
    Cloud cloud;
    std::unique_ptr<KdTree> tree;
    double metresPerDegreeX = 0;
    double metresPerDegreeY = 0;
    bool ok = false;

    Fixture()
    {
        // One seeded generator supplies the nodes and then the queries, so changing the number or
        // order of draws changes the queries too.
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> ux(kX0, kX0 + kWidth), uy(kY0, kY0 + kHeight);
        std::vector<kwawriter::PlacedNode> nodes(kNodes);
        for (uint32_t i = 0; i < kNodes; ++i) {
            nodes[i].x = ux(random);
            nodes[i].y = uy(random);
            // The nodes form a ring. Adding kNodes before subtracting 1 keeps the unsigned value
            // from wrapping: node 0 gets 99,999 as its predecessor.
            const uint32_t next = (i + 1) % kNodes, prev = (i + kNodes - 1) % kNodes;
            // The two ends of a connection carry the same last value: node 5 links forward with
            // 15, and node 6 links back to it with 10 + 5 = 15.
            nodes[i].node.links.push_back({next, 20, kwawriter::LinkAttributes(2, 5, 1), 10 + i});
            nodes[i].node.links.push_back({prev, 20, kwawriter::LinkAttributes(2, 5, 0), 10 + prev});
        }
        for (uint32_t q = 0; q < kQueries; ++q)
            queries.push_back({ux(random), uy(random)});

        kwawriter::LevelFiles files;
        // Returning here leaves ok false, root empty and tree null, so users must test ok before
        // touching the tree.
        if (!kwawriter::BuildLevelFiles(nodes, 4096, 64, files))
            return;
        root = std::filesystem::temp_directory_path() / ("kwalevel_bench." + std::to_string(random()));
        std::filesystem::create_directories(root / "Kwa");
        // The files are written under this directory, while the level's parameters name them from
        // the root, as \Kwa\bench.kwa.
        plat::SetDeviceRoot(root);
        ok = kwawriter::WriteBytes(root / "Kwa" / "bench.kwa", files.level.stored) &&
             kwawriter::WriteBytes(root / "Kwa" / "bench.sep", files.companion) &&
             kwawriter::WriteBytes(root / "Kwa" / "bench.idx", files.index);
        params.graphPath = L"\\Kwa\\bench.kwa";
        params.indexPath = L"\\Kwa\\bench.idx";
        params.endPosition = files.level.endPosition;
        params.rect = files.rect;
        // Must equal the page size passed to BuildLevelFiles above.
        params.pageSize = 4096;
        params.separated = true;
        params.expandPages = true;

        const GeoPoint centre{kX0 + kWidth / 2, kY0 + kHeight / 2};
        // The tree needs plain distances, but at this latitude a degree of longitude is much
        // shorter than one of latitude. Measuring one degree each way at the centre gives the two
        // scales, without which it would rank neighbours wrongly.
        metresPerDegreeX = FlatDistance(centre, centre.x + 1, centre.y);
        metresPerDegreeY = FlatDistance(centre, centre.x, centre.y + 1);
        for (const kwawriter::PlacedNode& node : nodes) {
            cloud.x.push_back(float((node.x - kX0) * metresPerDegreeX));
            cloud.y.push_back(float((node.y - kY0) * metresPerDegreeY));
        }
        tree = std::make_unique<KdTree>(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16));
        tree->buildIndex();
    }
    ~Fixture()
    {
        // The error code overload keeps a failed deletion from throwing out of the destructor.
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Runs the same loop for the paged and the in-memory level through the base class. Opening and
// cache set-up come before the loop and aren't timed.
void Nearest(benchmark::State& state, KwaLevel& level)
{
    Fixture& f = Shared();
    if (!f.ok || !level.Open(f.params)) {
        state.SkipWithError("level not written or not opened");
        return;
    }
    level.SetCacheSize(4096); // the largest routing budget
    size_t q = 0;
    int64_t found = 0;
    for (auto _ : state) {
        GeoPoint point = f.queries[q++ % kQueries];
        // The comparison adds 1 for a hit and 0 for a miss, which later becomes the found
        // percentage.
        found += level.FindNearestNode(point, kRadius, kKwaSelectByRect) != kKwaNoPosition;
        benchmark::DoNotOptimize(point);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found%"] = 100.0 * double(found) / double(state.iterations());
}

void BM_FindNearestNodePaged(benchmark::State& state)
{
    KwaLevel level;
    Nearest(state, level);
}
BENCHMARK(BM_FindNearestNodePaged);

void BM_FindNearestNodeInMemory(benchmark::State& state)
{
    KwaLevelInMemory level;
    Nearest(state, level);
}
BENCHMARK(BM_FindNearestNodeInMemory);

void BM_KdTreeNearest(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("fixture failed");
        return;
    }
    size_t q = 0;
    for (auto _ : state) {
        const GeoPoint& p = f.queries[q++ % kQueries];
        // The query goes through the same corner offset and scales as the cloud; otherwise the two
        // would be in different units.
        const float query[2] = {float((p.x - kX0) * f.metresPerDegreeX), float((p.y - kY0) * f.metresPerDegreeY)};
        uint32_t index = 0;
        float distance = 0;
        // Asks for one neighbour with no radius limit, so unlike the level's search it finds a
        // node for each query.
        f.tree->knnSearch(query, 1, &index, &distance);
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KdTreeNearest);

} // namespace

BENCHMARK_MAIN();
