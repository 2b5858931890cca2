// The map frames of a zoom key's two closer steps on a region's map, drawn by the map drawing
// engine into the map view's surface at 800 x 480, flat and north up, as a driver steps between
// them on the overview of the region benchmark's route: every street of the towns in view is
// drawn, and each step fills the visible objects anew. The region is a device root that
// demoroot wrote (./run.sh --region writes one to build-run/region-10x10000/root):
//   NAV_REGION_ROOT=<root> build-bench/bench/regionzoom_bench
// The centre and the two scales are those the program takes there (its route's overview
// zoomed in once and twice); the route's own line is not drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "mapstyle/map_drawer_factory.h"
#include "mapview/drawing_surface.h"
#include "mapview/view_transform.h"
#include "platform/file.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
constexpr IntPoint kCentre{13832669, 52504675};
constexpr float kSteps[2] = {500.0f, 1000.0f};

class Region {
public:
    explicit Region(const std::filesystem::path& root)
    {
        plat::SetDeviceRoot(root);
        engine_ = CreateMapDataReader(MapFileCache::Create(4096));
        open_ = engine_ && engine_->Open(L"\\Maps\\Town\\maps\\Town.lvl", 0);
    }
    ~Region() { engine_.Reset(); }

    bool IsOpen() const { return open_; }
    MapDrawingEngine& Engine() { return *engine_; }

private:
    six::RefCntPtr<MapDrawingEngine> engine_;
    bool open_ = false;
};

// Made on first use and let go before the process's own statics (the painters' shared
// context among them) go away.
std::unique_ptr<Region> g_region;

void CloseZoomSteps(benchmark::State& state)
{
    if (!g_region || !g_region->IsOpen()) {
        state.SkipWithError("NAV_REGION_ROOT names no region root with a map");
        return;
    }
    DrawingSurface surface(kWidth, kHeight, kCentre, kSteps[0]);
    size_t step = 0;
    for (auto _ : state) {
        const float scale = kSteps[step++ % 2];
        std::lock_guard<std::mutex> hold(surface.GetLock());
        surface.GetView().SetScale(scale);
        benchmark::DoNotOptimize(g_region->Engine().Draw(surface.GetLayer(), scale, nullptr));
    }
    state.SetLabel("one frame a step, 500 and 1000 map units a pixel in turn");
}
BENCHMARK(CloseZoomSteps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const char* root = std::getenv("NAV_REGION_ROOT");
    if (root != nullptr && *root != '\0')
        g_region = std::make_unique<Region>(root);
    else
        std::fprintf(stderr, "regionzoom_bench: NAV_REGION_ROOT is not set\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_region.reset();
    return 0;
}
