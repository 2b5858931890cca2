// One POI warner pass over 10,000 POIs of the watched type, all inside the speed rectangle of
// a fast car driving north-east through a generated town, beside a plain loop that applies the
// same distance and heading tests to every POI's point. The counter "period_share" gives the
// share of the one-second position period a pass takes. A pass over POIs already in view at
// the pass before is the drive's normal case; the first-sight pass also reads every POI's
// shape, facing and address (one street index lookup each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "addresssearch/street_index_engine.h"
#include "base/geo.h"
#include "base/tests/fake_component_context.h"
#include "mapdata/map_dataset.h"
#include "platform/file.h"
#include "poi/poi_warner.h"
#include "tools/mapgen/town_folder.h"

namespace {

constexpr int kGrid = 100; // 100 x 100 POIs
constexpr int16_t kWatchedType = mapgen::kTypeFuel;

class BenchContext : public FakeComponentContext {
public:
    BenchContext() : FakeComponentContext(false) {}
    void GetStreetIndex(six::RefCntPtr<StreetIndexEngine>& out) override { out = index; }
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override
    {
        out = six::IntfPtr<IRetrievalEngine>(maps);
    }

    MapDatasetPtr maps;
    StreetIndexEnginePtr index;
};

struct Town {
    Town()
    {
        network = mapgen::MakeTown(4, 400);
        const IntPoint a = network.roads[0].points[0];
        start = MicroDegreesToDegrees(a);
        // The grid NE of the car, 6 m apart each way, from 10 m to some 600 m.
        const double lonPerMetre = 1.0 / (111319.5 * std::cos(start.y * kDegToRad));
        const double latPerMetre = kMetresToDegreesF;
        const auto micro = [](double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e5)) * 10; };
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                mapgen::Poi poi;
                poi.at =
                    IntPoint{micro(start.x + (10 + 6 * i) * lonPerMetre), micro(start.y + (10 + 6 * j) * latPerMetre)};
                poi.type = kWatchedType;
                poi.name = "Camera " + std::to_string(i * kGrid + j);
                poi.entryPoints = {poi.at};
                network.pois.push_back(poi);
                points.push_back(MicroDegreesToDegrees(poi.at));
            }
        root = std::filesystem::temp_directory_path() / "poiwarnerbench";
        std::filesystem::remove_all(root);
        std::string error;
        if (!mapgen::WriteTownFolder(network, {}, root / "Town", files, &error))
            return;
        plat::SetDeviceRoot(root);
        context = six::RefCntPtr<BenchContext>(new BenchContext);
        context->maps = MapDataset::Create(MapFileCache::Create(4096));
        if (!context->maps->Open(L"\\Town\\Town.lvl", 0))
            return;
        context->index = StreetIndexEngine::CreateStreetIndex(context->maps.Get());
        ok = context->index && context->index->Open(L"\\Town\\Town.lvl");
        link = files.roadIds[0];
    }
    ~Town()
    {
        context.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    mapgen::RoadNetwork network;
    mapgen::MapFiles files;
    std::filesystem::path root;
    six::RefCntPtr<BenchContext> context;
    std::vector<GeoPoint> points;
    GeoPoint start;
    int32_t link = -1;
    bool ok = false;
};

Town& Shared()
{
    static Town town;
    return town;
}

// 250 km/h with 18 s look-ahead: a 1250 m speed rectangle whose bounding box at 45 degrees
// holds the whole grid.
PositionInfo Car(const Town& town, float nudge)
{
    PositionInfo p;
    p.matchedPosition = GeoPoint{town.start.x + nudge, town.start.y};
    p.linkNumber = 0;
    p.linkObject = town.link;
    p.matchedCourse = 45;
    p.matchedSpeed = 250;
    p.onRoad = 1;
    return p;
}

// The thread's CPU time: the machine may be shared while the benchmark runs.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Report(benchmark::State& state, double seconds, double cpuSeconds, size_t passes, size_t warned)
{
    const double perPass = passes ? seconds / passes : 0.0;
    state.counters["ms_per_pass"] = perPass * 1000.0;
    state.counters["cpu_ms_per_pass"] = passes ? cpuSeconds / passes * 1000.0 : 0.0;
    state.counters["period_share"] = perPass / 1.0;
    state.counters["warned"] = passes ? static_cast<double>(warned) / passes : 0.0;
}

// cold: every pass meets the POIs for the first time (their shapes, facings and addresses are
// read); otherwise the POIs were in view at the pass before, as on a drive.
void WarnerPasses(benchmark::State& state, bool cold)
{
    Town& town = Shared();
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    // Made while the library counts as closed: no worker thread, so the passes run here.
    town.context->open = false;
    POIWarnerImpl warner(six::IntfPtr<IComponentContext>(town.context), nullptr);
    town.context->open = true;
    warner.SetInterestingTypeIds(std::vector<int32_t>{kWatchedType}, false);
    warner.SetIssueVoiceWarnings(false);
    warner.SetActive(true);
    size_t passes = 0, warned = 0;
    double seconds = 0, cpuSeconds = 0;
    const auto pass = [&] {
        // Each pass a new position, as the warner skips one it has processed.
        PositionInfo car = Car(town, (passes % 2) * 1e-6f);
        warner.OnPosition(&car);
        const double cpuBegin = CpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        warner.ProcessPosition();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpuSeconds += CpuSeconds() - cpuBegin;
        return wall;
    };
    if (!cold) {
        pass();
        cpuSeconds = 0;
    }
    for (auto _ : state) {
        if (cold) {
            warner.SetActive(false); // forgets what it read
            warner.SetActive(true);
        }
        seconds += pass();
        ++passes;
        if (PoiWarningsPtr list = warner.GetCurrentWarnings())
            warned += list->warnings.size();
    }
    Report(state, seconds, cpuSeconds, passes, warned);
    town.context->open = false; // the warner goes without a thread to stop
}

void BM_PoiWarnerPass(benchmark::State& state)
{
    WarnerPasses(state, false);
}
BENCHMARK(BM_PoiWarnerPass)->Unit(benchmark::kMillisecond);

void BM_PoiWarnerFirstSightPass(benchmark::State& state)
{
    WarnerPasses(state, true);
}
BENCHMARK(BM_PoiWarnerFirstSightPass)->Unit(benchmark::kMillisecond);

void BM_PlainDistanceAndHeadingLoop(benchmark::State& state)
{
    Town& town = Shared();
    if (!town.ok) {
        state.SkipWithError("town not built");
        return;
    }
    const PositionInfo car = Car(town, 0.0f);
    const float limit = std::max(car.matchedSpeed * 18.0f / 3.6f, 50.0f);
    size_t passes = 0, warned = 0;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBegin = CpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        size_t accepted = 0;
        for (const GeoPoint& p : town.points) {
            const double distance = std::fabs(FlatDistance(car.matchedPosition, p.x, p.y));
            const float bearing = static_cast<float>(GeoBearing(car.matchedPosition, p));
            if (distance < limit && PoiWarnerHeadingAccepts(car.matchedCourse, 40.0f, bearing))
                ++accepted;
        }
        benchmark::DoNotOptimize(accepted);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpuSeconds += CpuSeconds() - cpuBegin;
        ++passes;
        warned += accepted;
    }
    Report(state, seconds, cpuSeconds, passes, warned);
}
BENCHMARK(BM_PlainDistanceAndHeadingLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
