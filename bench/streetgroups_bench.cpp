// The groups of every street of a generated town (the street's objects found by following
// touching objects of the same name, mode 0), beside a plain walk that queries the widened box
// of each of the same objects once, as the grouping does. Towns of about 1,000 and 100,000
// segments: the second's streets are about ten times longer. The counter "objects_per_s" counts
// grouped (or walked) objects; the ratio of the two benchmarks of one town must not grow with
// the street length (a grouping that queried an object's box again for every neighbour would).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/related_street_finder.h"
#include "mapdata/map_dataset.h"
#include "platform/file.h"
#include "tools/mapgen/town_folder.h"

namespace {

struct StreetStart {
    uint32_t id = 0;
    std::wstring name;
};

struct Town {
    explicit Town(uint32_t segments)
    {
        const mapgen::RoadNetwork network = mapgen::MakeTown(4, segments);
        root = std::filesystem::temp_directory_path() / ("streetgroupsbench" + std::to_string(segments));
        std::filesystem::remove_all(root);
        std::string error;
        mapgen::MapFiles files;
        if (!mapgen::WriteTownFolder(network, mapgen::WithStreetRepresentatives(), root / "Town", files, &error))
            return;
        plat::SetDeviceRoot(root);
        dataset = MapDataset::Create(MapFileCache::Create(16384));
        if (!dataset->Open(L"\\Town\\Town.lvl", 0))
            return;
        access = std::make_unique<MapDatasetStreetAccess>(dataset.Get());
        std::map<int32_t, size_t> first; // street, road
        for (size_t r = 0; r < network.roads.size(); ++r)
            if (network.roads[r].street >= 0)
                first.emplace(network.roads[r].street, r);
        for (const auto& [street, road] : first) {
            const std::string& name = network.streets[street].name;
            starts.push_back({static_cast<uint32_t>(files.roadIds[road]), std::wstring(name.begin(), name.end())});
        }
        // The walk's boxes: those of every object of every group, as the grouping widens them.
        for (const StreetStart& start : starts) {
            RelatedStreetFinder finder(access.get(), nullptr, -1);
            std::vector<uint32_t> ids;
            if (!finder.FindRelated(start.id, start.name, ids, 0))
                return;
            for (uint32_t id : ids) {
                StreetObjectRecord record;
                if (!access->GetObjectRecord(id, record))
                    return;
                const int32_t m = RelatedStreetFinder::kTouchMargin;
                boxes.push_back(
                    {record.rect.left - m, record.rect.bottom - m, record.rect.right + m, record.rect.top + m});
            }
        }
        ok = !starts.empty();
    }
    ~Town()
    {
        access.reset();
        dataset.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    MapDatasetPtr dataset;
    std::unique_ptr<MapDatasetStreetAccess> access;
    std::vector<StreetStart> starts;
    std::vector<IntRect> boxes;
    bool ok = false;
};

Town& Shared(int64_t segments)
{
    static std::map<int64_t, std::unique_ptr<Town>> towns;
    std::unique_ptr<Town>& town = towns[segments];
    if (!town)
        town = std::make_unique<Town>(static_cast<uint32_t>(segments));
    return *town;
}

void Report(benchmark::State& state, const Town& town)
{
    const double objects = static_cast<double>(town.boxes.size());
    state.counters["objects"] = objects;
    state.counters["streets"] = static_cast<double>(town.starts.size());
    state.counters["objects_per_s"] = benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StreetGroups(benchmark::State& state)
{
    Town& town = Shared(state.range(0));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    std::vector<uint32_t> ids;
    for (auto _ : state) {
        for (const StreetStart& start : town.starts) {
            RelatedStreetFinder finder(town.access.get(), nullptr, -1);
            finder.FindRelated(start.id, start.name, ids, 0);
            benchmark::DoNotOptimize(ids.data());
        }
    }
    Report(state, town);
}

void BM_PlainBoxWalk(benchmark::State& state)
{
    Town& town = Shared(state.range(0));
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    std::vector<StreetObjectRecord> near;
    for (auto _ : state) {
        for (const IntRect& box : town.boxes) {
            near.clear();
            town.access->QueryRect(box, near);
            benchmark::DoNotOptimize(near.data());
        }
    }
    Report(state, town);
}

} // namespace

BENCHMARK(BM_StreetGroups)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBoxWalk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
