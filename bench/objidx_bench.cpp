// Screen-rectangle queries over an object index of 100,000 objects (objects per second)
// beside a Boost.Geometry R-tree over the same bounding boxes, and the decoding of object
// coordinates (bytes per second) beside a plain memcpy of the same bytes.
#include "mapdata/object_data.h"
#include "mapdata/object_index.h"
#include "mapdata/object_layer.h"
#include "mapdata/result_set.h"
#include "platform/file.h"
#include "tools/objects/object_writer.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

constexpr size_t kObjects = 100000;
constexpr size_t kScreens = 1024;
// A city-sized map of 4 x 4 degrees; a screen of 0.1 x 0.07 degrees (micro-degrees).
constexpr int32_t kMapSize = 4000000;
constexpr int32_t kScreenWidth = 100000;
constexpr int32_t kScreenHeight = 70000;

using Point = bg::model::point<int32_t, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, int32_t>;

struct Fixture {
    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "objidxbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        plat::SetDeviceRoot(root);

        // Roads of 2 to 12 points with steps of up to 30 m, and points of interest.
        std::mt19937 rng(17);
        std::uniform_int_distribution<int32_t> at(0, kMapSize / 10);
        std::uniform_int_distribution<int32_t> step(-300, 300);
        std::uniform_int_distribution<int32_t> length(2, 12);
        std::vector<objectwriter::ObjectSpec> objects(kObjects);
        for (size_t i = 0; i < kObjects; ++i) {
            auto& o = objects[i];
            o.typeCode = uint16_t(i % 1000);
            int32_t x = at(rng) + 500000;  // east of 5 degrees
            int32_t y = at(rng) + 4800000; // north of 48 degrees
            if (i % 4 == 0) {
                o.typeLetter = 't';
                o.points = {{x * 10, y * 10}};
                continue;
            }
            const int n = length(rng);
            for (int p = 0; p < n; ++p) {
                o.points.push_back({x * 10, y * 10});
                x += step(rng);
                y += step(rng);
            }
        }
        objectwriter::IndexFiles files;
        if (!objectwriter::BuildObjectIndex(objects, {}, files) || !objectwriter::WriteHostFiles(root / "Obj", files))
            std::abort();
        datBytes = files.dat;
        if (!index.Open(L"\\Obj", 50, 10))
            std::abort();

        std::vector<Value> values;
        for (size_t i = 0; i < kObjects; ++i) {
            const IntRect& r = files.rects[i];
            values.push_back({Box(Point(r.left, r.bottom), Point(r.right, r.top)), files.ids[i]});
        }
        rtree = std::make_unique<bgi::rtree<Value, bgi::rstar<16>>>(values); // bulk-loaded

        std::uniform_int_distribution<int32_t> corner(0, kMapSize - kScreenWidth);
        for (size_t i = 0; i < kScreens; ++i) {
            const int32_t x = 5000000 + corner(rng);
            const int32_t y = 48000000 + corner(rng);
            screens.push_back({x, y, x + kScreenWidth, y + kScreenHeight});
        }
    }
    ~Fixture()
    {
        index.Close();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    ObjectIndex index;
    std::unique_ptr<bgi::rtree<Value, bgi::rstar<16>>> rtree;
    std::vector<IntRect> screens;
    std::vector<uint8_t> datBytes;
};

Fixture& Get()
{
    static Fixture fixture;
    return fixture;
}

// Every object meeting the screen, with its decoded points, through the object layer.
void BM_ObjectIndexScreenQuery(benchmark::State& state)
{
    Fixture& f = Get();
    size_t next = 0;
    int64_t objects = 0;
    for (auto _ : state) {
        const IntRect& screen = f.screens[next++ % kScreens];
        RectObjectIterator it;
        MapObjectLayer::QueryRect(f.index, it, screen);
        int64_t points = 0;
        while (it.HasMore()) {
            points += it.GetRecord()->pointCount;
            ++objects;
            it.Next();
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(objects);
    state.counters["objects/query"] = benchmark::Counter(double(objects) / double(state.iterations()));
}
BENCHMARK(BM_ObjectIndexScreenQuery);

// The same screens in a bulk-loaded R*-tree of the bounding boxes (ids only, no points).
void BM_BoostRtreeScreenQuery(benchmark::State& state)
{
    Fixture& f = Get();
    size_t next = 0;
    int64_t objects = 0;
    std::vector<Value> hits;
    for (auto _ : state) {
        const IntRect& s = f.screens[next++ % kScreens];
        hits.clear();
        f.rtree->query(bgi::intersects(Box(Point(s.left, s.bottom), Point(s.right, s.top))), std::back_inserter(hits));
        objects += int64_t(hits.size());
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(objects);
    state.counters["objects/query"] = benchmark::Counter(double(objects) / double(state.iterations()));
}
BENCHMARK(BM_BoostRtreeScreenQuery);

// Decoding every object of the whole map from a result set; bytes of coordinate data.
void BM_DecodeAllObjects(benchmark::State& state)
{
    Fixture& f = Get();
    ResultSetPtr set = f.index.Query(f.index.GetExtent());
    if (!set)
        std::abort();
    // The coordinate bytes of every object, as the file holds them.
    int64_t perPass = 0;
    for (uint32_t i = 0; i < set->GetCount(); ++i) {
        const ObjectAttributes* a = set->GetAttributesAt(i);
        perPass +=
            ObjectDataLength(f.datBytes.data() + a->offset, uint32_t(f.datBytes.size() - a->offset), a->IsPoint());
    }
    for (auto _ : state) {
        int64_t points = 0;
        for (uint32_t i = 0; i < set->GetCount(); ++i)
            points += set->GetAt(i)->pointCount;
        benchmark::DoNotOptimize(points);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * perPass);
    state.counters["objects"] = benchmark::Counter(double(set->GetCount()));
}
BENCHMARK(BM_DecodeAllObjects)->Unit(benchmark::kMillisecond);

void BM_MemcpyObjectData(benchmark::State& state)
{
    Fixture& f = Get();
    std::vector<uint8_t> target(f.datBytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), f.datBytes.data(), f.datBytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.datBytes.size()));
}
BENCHMARK(BM_MemcpyObjectData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
