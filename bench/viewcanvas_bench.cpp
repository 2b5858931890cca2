// The schematic view canvas drawing a roundabout with five arms into the main and secondary
// views at the map screen's schematic size (150 x 150 and 100 x 100 on the 800 x 480 screen),
// beside a plain fill and copy of the same two canvases. The counter "ratio" is the canvas's
// time over the plain fill and copy.
#include <benchmark/benchmark.h>

#include <chrono>

#include "appcore/view_canvas_impl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

namespace {

constexpr SchematicSize kMain{150, 150};
constexpr SchematicSize kSecondary{100, 100};

SchematicStyle Style()
{
    SchematicStyle style;
    style.ArrowSize = 12;
    style.Radius = 40;
    style.RARadius = 18;
    style.RouteWidth = 8;
    style.AllWidth = 6;
    style.ForWidth = 6;
    style.LineBorderWidth = 2;
    style.BackgroundColor = 0x00E0E0E0;
    style.LineBorderColor = 0x00404040;
    style.RouteColor = 0x000040D0;
    style.AllColor = 0x00A0A0A0;
    style.ForColor = 0x00808080;
    return style;
}

// A roundabout with five arms: the exit and four side roads, driven both ways in turn.
SchematicInfo Roundabout(uint8_t ringDirection)
{
    SchematicElement ring;
    ring.kind = 10;
    ring.angle = 144.0f;
    ring.sideRoads = {72.0f, -72.0f, -144.0f, 0.0f};
    ring.ringDirection = ringDirection;
    SchematicInfo info;
    info.Add(ring);
    info.Add(ring);
    return info;
}

void Fill(const IBitmapContextFPtr& context, uint16_t colour)
{
    eRGL_Bitmap* bitmap = context->GetBitmap();
    bitmap->Lock();
    bitmap->Clear(colour);
    bitmap->Unlock(0, 0, 0, 0);
}

double CanvasSeconds(int iterations)
{
    ViewCanvasImpl canvas;
    canvas.SetStyles(Style(), Style());
    IBitmapContextFPtr main = CreateIBitmapContext(kMain.width, kMain.height);
    IBitmapContextFPtr secondary = CreateIBitmapContext(kSecondary.width, kSecondary.height);
    const SchematicInfo infos[] = {Roundabout(0), Roundabout(1)};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        benchmark::DoNotOptimize(canvas.Draw(infos[i & 1], main, kMain, secondary, kSecondary));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a canvas cannot do with less: clear both views and copy each onto a picture of its size.
double FillAndCopySeconds(int iterations)
{
    IBitmapContextFPtr main = CreateIBitmapContext(kMain.width, kMain.height);
    IBitmapContextFPtr secondary = CreateIBitmapContext(kSecondary.width, kSecondary.height);
    IBitmapContextFPtr mainCopy = CreateIBitmapContext(kMain.width, kMain.height);
    IBitmapContextFPtr secondaryCopy = CreateIBitmapContext(kSecondary.width, kSecondary.height);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) {
        Fill(main, static_cast<uint16_t>(i));
        Fill(secondary, static_cast<uint16_t>(i));
        benchmark::DoNotOptimize(
            mainCopy->Blit(main.Get(), 0, 0, kMain.width, kMain.height, 0, 0, kMain.width, kMain.height, 0.0f));
        benchmark::DoNotOptimize(secondaryCopy->Blit(secondary.Get(), 0, 0, kSecondary.width, kSecondary.height, 0, 0,
                                                     kSecondary.width, kSecondary.height, 0.0f));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RoundaboutSideBySide(benchmark::State& state)
{
    double canvas = 0;
    double plain = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        canvas += CanvasSeconds(100);
        plain += FillAndCopySeconds(100);
        runs += 100;
    }
    state.counters["canvas_us"] = canvas / static_cast<double>(runs) * 1e6;
    state.counters["fill_copy_us"] = plain / static_cast<double>(runs) * 1e6;
    state.counters["ratio"] = plain > 0 ? canvas / plain : 0;
}
BENCHMARK(BM_RoundaboutSideBySide)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
