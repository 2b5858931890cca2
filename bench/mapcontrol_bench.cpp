// CNavMap::DoDraw at 800x480 on the headless window, as every pass of the main loop runs it
// while the map shows: a frame of the control's size and a half-size frame stretched, beside
// memcpy of the frame's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui.h"
#include "platform/window.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 480;

// The map view manager's part: one frame lent on every draw.
class OneFrame : public IMapScreenViews {
public:
    bool GetCurrentMapBitmap(eRGL_Bitmap*& out) override
    {
        out = frame;
        return frame != nullptr;
    }
    void ReleaseCurrentMapBitmap() override {}
    void BeginMapInteraction() override {}
    void EndMapInteraction(bool) override {}
    void RedrawMap() override {}
    bool GetSchematicBitmap(int32_t, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha) override
    {
        colour = alpha = nullptr;
        return false;
    }
    void ReleaseSchematicBitmap(int32_t) override {}
    bool GetSchematicArea(int32_t, Rect&) override { return false; }
    eRGL_Bitmap* frame = nullptr;
};

// 0: a frame of the control's size, 1: half of it each way.
uint32_t Divisor(const benchmark::State& state)
{
    return state.range(0) == 0 ? 1u : 2u;
}

void BM_MapDoDraw(benchmark::State& state)
{
    std::unique_ptr<plat::Window> window = plat::CreateWindow(plat::WindowKind::Headless, kWidth, kHeight);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    CGfxWrapeRGLwin gfx(*window);
    CGfxWrap::SetCurrent(&gfx);
    gfx.Init();
    gfx.CreateScreen(0, 0);
    {
        auto* root = new CGUI(0, 0, kWidth << 16, kHeight << 16, 0);
        // The route information wraps the normal mode hides on each draw.
        new CGUIObject(0, 0, 10 << 16, 10 << 16, root, CNavMap::kTargetIndexWrapId);
        new CGUIObject(0, 0, 10 << 16, 10 << 16, root, CNavMap::kRouteSectionInfoWrapId);
        auto* map = new CNavMap(0, 0, kWidth << 16, kHeight << 16, root, CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kNormalMode);

        const uint32_t divisor = Divisor(state);
        eRGL_Bitmap* frame = gfx.GetLibraryScreen()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, kWidth / divisor,
                                                                  kHeight / divisor, false, nullptr);
        frame->Lock();
        frame->Clear(0x1234);
        frame->Unlock(0, 0, 0, 0);
        auto views = std::make_shared<OneFrame>();
        views->frame = frame;
        GetNavLibMapInterface().SetViews(views);

        gfx.LockScreen();
        for (auto _ : state) {
            gfx.SetInvalidArea(0, 0, kWidth << 16, kHeight << 16);
            benchmark::DoNotOptimize(map->DoDraw());
        }
        gfx.UnlockScreen();
        state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);

        GetNavLibMapInterface().SetViews(nullptr);
        frame->Release();
        delete root;
    }
    gfx.DeInit();
    CGfxWrap::SetCurrent(nullptr);
}

void BM_Memcpy(benchmark::State& state)
{
    const uint32_t divisor = Divisor(state);
    std::vector<uint16_t> from(static_cast<size_t>(kWidth / divisor) * (kHeight / divisor), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()) * 2);
}

BENCHMARK(BM_MapDoDraw)->DenseRange(0, 1);
BENCHMARK(BM_Memcpy)->DenseRange(0, 1);

} // namespace

BENCHMARK_MAIN();
