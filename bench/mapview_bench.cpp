// Frames per second of the map view's drawing thread over the generated town at 800 x 480,
// flat and in perspective, following a position that moves along the town's roads; side by
// side with the map drawing engine's Draw alone on the same views (no thread, no route pass,
// no frame hand-over). Each iteration draws one frame of each: the thread's frame asked for
// with Redraw(false) and waited for, then the engine's own frame of the same view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mapstyle/map_drawer_factory.h"
#include "mapview/drawing_surface.h"
#include "mapview/drawing_thread.h"
#include "mapview/map_drawing_controller.h"
#include "mapview/view_transform.h"
#include "platform/file.h"
#include "tools/mapgen/map_writer.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;

// The town under a device root of its own, the engine over it and a drive through it: the
// points of its roads in network order, each with the course to the next.
class Town {
public:
    Town()
    {
        root_ = std::filesystem::temp_directory_path() / ("mapview_bench." + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_);
        plat::SetDeviceRoot(root_);
        network_ = mapgen::MakeTown(5, 200);
        mapgen::MapFiles files;
        mapgen::BuildMapFiles(network_, {}, files);
        mapgen::WriteMapFolder(files, root_ / "Maps" / "Town");
        engine_ = CreateMapDataReader(MapFileCache::Create(4096));
        engine_->Open(L"\\Maps\\Town\\Town.lvl", 0);
        const IntRect b = network_.Bounds();
        // A quarter of the town across the screen, so the view moves over the map.
        resolution_ = static_cast<float>(b.right - b.left) / 4.0f / kWidth;
        for (const mapgen::Road& road : network_.roads)
            for (size_t i = 1; i < road.points.size(); ++i) {
                const IntPoint& a = road.points[i - 1];
                const IntPoint& c = road.points[i];
                PositionInfo p;
                p.matchedPosition = {static_cast<float>(a.x * 1e-6), static_cast<float>(a.y * 1e-6)};
                const double course = std::atan2(c.x - a.x, c.y - a.y) * 180.0 / 3.14159265358979323846;
                p.matchedCourse = static_cast<int16_t>(std::lround(course < 0 ? course + 360.0 : course) % 360);
                p.matchedSpeed = 50;
                drive_.push_back(p);
            }
    }
    ~Town()
    {
        engine_.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    MapDrawingEngine& Engine() { return *engine_; }
    float Resolution() const { return resolution_; }
    const std::vector<PositionInfo>& Drive() const { return drive_; }

private:
    std::filesystem::path root_;
    mapgen::RoadNetwork network_;
    six::RefCntPtr<MapDrawingEngine> engine_;
    float resolution_ = 1.0f;
    std::vector<PositionInfo> drive_;
};

// Made on first use and let go before the process's own statics (the painters' shared
// context among them) go away.
std::unique_ptr<Town> g_town;
Town& TheTown()
{
    if (!g_town)
        g_town = std::make_unique<Town>();
    return *g_town;
}

void Setup(MapDrawingController& controller, float resolution, bool perspective)
{
    controller.SetZoomMode(1); // following, no automatic zoom
    controller.SetOrientation(MapDrawingController::kOrientationTravel);
    controller.SetResolution(resolution);
    controller.SetPerspective(perspective);
    controller.SetTilt(45);
}

void SideBySide(benchmark::State& state)
{
    Town& town = TheTown();
    const bool perspective = state.range(0) != 0;
    const std::vector<PositionInfo>& drive = town.Drive();

    MapDrawingController controller;
    Setup(controller, town.Resolution(), perspective);
    MapDrawingThread thread(controller, town.Engine());
    thread.Create(kWidth, kHeight);
    thread.EnableDrawingThread(true);
    while (thread.GetFrameCount() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(50));

    // The engine alone: the same controller settings, views applied to a surface of its own.
    MapDrawingController alone;
    Setup(alone, town.Resolution(), perspective);
    alone.Create(kWidth, kHeight);
    DrawingSurface surface(kWidth, kHeight, {}, town.Resolution());

    using Clock = std::chrono::steady_clock;
    Clock::duration threadTime{};
    Clock::duration drawTime{};
    size_t at = 0;
    for (auto _ : state) {
        const PositionInfo& position = drive[at++ % drive.size()];
        const auto t0 = Clock::now();
        const uint32_t before = thread.GetFrameCount();
        controller.SetPosition(position);
        thread.Redraw(false);
        while (thread.GetFrameCount() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        const auto t1 = Clock::now();
        alone.SetPosition(position);
        {
            std::lock_guard<std::mutex> hold(surface.GetLock());
            MapVehicle vehicle;
            const double resolution = alone.ApplyView(surface.GetView(), vehicle);
            benchmark::DoNotOptimize(town.Engine().Draw(surface.GetLayer(), static_cast<float>(resolution), nullptr));
        }
        const auto t2 = Clock::now();
        threadTime += t1 - t0;
        drawTime += t2 - t1;
    }
    thread.EnableDrawingThread(false);
    const double frames = static_cast<double>(state.iterations());
    const double threadSeconds = std::chrono::duration<double>(threadTime).count();
    const double drawSeconds = std::chrono::duration<double>(drawTime).count();
    state.counters["thread_fps"] = threadSeconds > 0 ? frames / threadSeconds : 0.0;
    state.counters["draw_fps"] = drawSeconds > 0 ? frames / drawSeconds : 0.0;
    state.counters["thread_over_draw"] = drawSeconds > 0 ? threadSeconds / drawSeconds : 0.0;
    state.SetLabel(perspective ? "perspective" : "flat");
}
BENCHMARK(SideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_town.reset();
    return 0;
}
