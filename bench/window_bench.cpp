// RefreshScreen of the window wrapper: a full frame at 800x480 and 1920x1080 and a 100x30
// rectangle, on the headless window and on SDL's dummy video driver, beside memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "platform/window.h"

namespace {

// The screen decides the buffer size and row stride; width and height give the part that is
// refreshed or copied, smaller than the screen only in the last case.
struct Area {
    int32_t screenWidth, screenHeight, width, height;
};

Area AreaOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 0:
        return {800, 480, 800, 480};
    case 1:
        return {1920, 1080, 1920, 1080};
    default:
        return {800, 480, 100, 30};
    }
}

void Refresh(benchmark::State& state, plat::WindowKind kind)
{
    const Area area = AreaOf(state);
    // SDL picks its video driver from this variable when its video part starts, so it has to be
    // set before the window is made; the 1 replaces a value already in the environment.
    if (kind != plat::WindowKind::Headless)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<plat::Window> window = plat::CreateWindow(kind, area.screenWidth, area.screenHeight);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    CGfxWrapeRGLwin gfx(*window);
    gfx.Init();
    gfx.CreateScreen(0, 0);
    for (auto _ : state) {
        // Set anew for each refresh. The sizes go in shifted by 16 bits, so they must stay below
        // 32768: 1920 << 16 is 125829120.
        gfx.SetInvalidArea(0, 0, area.width << 16, area.height << 16);
        benchmark::DoNotOptimize(gfx.RefreshScreen());
    }
    // Two bytes per pixel: a full 800x480 pass counts 768000 bytes.
    state.SetBytesProcessed(state.iterations() * area.width * area.height * 2);
    gfx.DeInit();
}

void BM_RefreshHeadless(benchmark::State& state)
{
    Refresh(state, plat::WindowKind::Headless);
}
void BM_RefreshSdlDummy(benchmark::State& state)
{
    Refresh(state, plat::WindowKind::SdlDummy);
}

void BM_Memcpy(benchmark::State& state)
{
    const Area area = AreaOf(state);
    std::vector<uint16_t> from(static_cast<size_t>(area.screenWidth) * area.screenHeight, 1), to(from.size());
    for (auto _ : state) {
        for (int32_t y = 0; y < area.height; ++y) {
            // Rows start a full screen width apart, so the 100x30 case skips 700 pixels between
            // copies.
            const size_t at = static_cast<size_t>(y) * area.screenWidth;
            std::memcpy(&to[at], &from[at], static_cast<size_t>(area.width) * 2);
        }
        // Makes the copied bytes count as observed, so the compiler cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * area.width * area.height * 2);
}

// 0: 800x480 full, 1: 1920x1080 full, 2: 100x30.
BENCHMARK(BM_RefreshHeadless)->DenseRange(0, 2);
BENCHMARK(BM_RefreshSdlDummy)->DenseRange(0, 2);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2);

} // namespace

BENCHMARK_MAIN();
