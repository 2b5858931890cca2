// Polygon fills of the graphics library against cairo's even-odd fill, on the same map-like
// set of polygons (many of 10 to 200 vertices, a few large areas partly off the screen)
// filled onto an 800 x 480 RGB565 target: plain, anti-aliased and textured.
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kTextureSize = 64;

struct Polygon {
    // For example, 1.5 pixels is stored as 98304. Points may lie off the target and be negative.
    std::vector<eRGL_Vec2> points; // 16.16 pixels
    // Packed as 0xRRGGBB. Our fill takes it through To565, cairo's takes each byte divided by 255.
    uint32_t rgb;
};

// Blobs with a ragged outline (areas of a map: blocks, parks, lakes) and a few large areas.
std::vector<Polygon> MakeMap()
{
    // The fixed seed repeats the same draws from run to run. Each blob draws its colour, its phase
    // and then one noise value per vertex, so an extra draw anywhere changes the polygons after
    // it.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    std::vector<Polygon> map;
    auto blob = [&](double cx, double cy, double radius, int vertices) {
        Polygon p;
        p.rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
        const double phase = unit(random) * 2 * pi;
        for (int i = 0; i < vertices; ++i) {
            const double a = 2 * pi * i / vertices;
            // Concave wobble plus noise, as digitised outlines have.
            const double r = radius * (0.75 + 0.2 * std::sin(5 * a + phase) + 0.1 * unit(random));
            // The radius factor stays between 0.55 and 1.05, with five lobes from the sine. The
            // largest blob therefore reaches y = 700 + 441 = 1141 at most, far inside what 16.16
            // holds in 32 bits.
            p.points.push_back({static_cast<int32_t>((cx + r * std::cos(a)) * 65536.0),
                                static_cast<int32_t>((cy + r * std::sin(a)) * 65536.0)});
        }
        map.push_back(std::move(p));
    };
    for (int i = 0; i < 400; ++i) {
        // The draw is below 1, so the count runs from 10 to 200.
        const int vertices = 10 + static_cast<int>(unit(random) * 191);
        blob(unit(random) * kWidth, unit(random) * kHeight, 5 + unit(random) * 45, vertices);
    }
    // The large areas come last and so paint over the small blobs, which are still filled in full
    // beforehand.
    blob(400, 240, 380, 200);
    blob(100, 400, 300, 120);
    blob(700, 80, 260, 90);
    blob(420, 700, 420, 150); // mostly below the screen
    return map;
}

// Built once, on the first call, and const from then on, so both libraries fill identical
// polygons.
const std::vector<Polygon>& Map()
{
    static const std::vector<Polygon> map = MakeMap();
    return map;
}

int64_t VertexCount()
{
    int64_t n = 0;
    for (const Polygon& p : Map())
        n += static_cast<int64_t>(p.points.size());
    return n;
}

// Keeps the top 5, 6 and 5 bits of the channels: 0x4F8F3F gives 0x4800 | 0x0460 | 0x07 = 0x4C67,
// and white gives 0xFFFF.
uint16_t To565(uint32_t rgb)
{
    return static_cast<uint16_t>((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) | ((rgb & 0xFF) >> 3));
}

// ---- Ours -----------------------------------------------------------------------------

class OurTarget {
public:
    OurTarget()
    {
        // Comes first because the screen is created through the current instance; the destructor's
        // last call pairs with it.
        eRGL_GetInstance();
        void* none = nullptr;
        screen_ = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &none, false);
        // Held until the destructor, so no fill includes the cost of locking.
        screen_->Lock();
        texture_ = screen_->CreateTexture(eRGL_FORMAT_RGB565_DEVICE, kTextureSize, kTextureSize, 0);
        eRGL_Bitmap* level = texture_->Lock(0, true);
        auto* texels = static_cast<uint16_t*>(level->pixels);
        // A checkerboard of 8 x 8 texel squares: x = 8, y = 0 gives the first colour, x = 8, y = 8
        // the second. The index takes rows to be exactly kTextureSize texels apart.
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
                texels[y * kTextureSize + x] = To565(((x ^ y) & 8) != 0 ? 0x4F8F3F : 0x6FAF4F);
        texture_->Unlock(0, 0, 0, 0);
    }
    ~OurTarget()
    {
        // Teardown runs in the reverse order of the constructor: the texture, the screen that made
        // it, then the instance.
        delete texture_;
        screen_->Unlock(0, 0, 0, 0);
        screen_->Release();
        eRGL_ReleaseInstance();
    }

    // Flat frame: one texture repeat every 64 pixels.
    void Texturing(bool on)
    {
        eRGL_RenderState& s = *screen_->RenderStates();
        s.SetBool(eRGL_RS_TEXTURE_ENABLE, on ? 1 : 0);
        s.SetPointer(eRGL_RS_TEXTURE, texture_);
        s.SetInt(eRGL_RS_TEXTUREMODE, 1);
        s.SetInt(eRGL_RS_BLENDMODE, 0);
        // 64 << 16 is 64.0 in 16.16, the repeat length in pixels along x, and likewise along y
        // below.
        s.SetInt(eRGL_RS_UAXIS_X, kTextureSize << 16);
        s.SetInt(eRGL_RS_VAXIS_Y, kTextureSize << 16);
    }

    void Fill(uint32_t flags)
    {
        // Clearing to white is part of the measured frame, as the white paint is in cairo's loop.
        screen_->Clear(0xFFFF);
        for (const Polygon& p : Map()) {
            // DrawPolygon gets a writable copy, so the shared map stays unchanged whatever it does
            // with the points. The vector keeps its capacity, so copying soon stops allocating.
            scratch_ = p.points;
            screen_->DrawPolygon(scratch_.data(), static_cast<uint32_t>(scratch_.size()), To565(p.rgb), flags);
        }
    }

private:
    eRGL_Screen* screen_ = nullptr;
    eRGL_Texture* texture_ = nullptr;
    std::vector<eRGL_Vec2> scratch_;
};

void Ours(benchmark::State& state, uint32_t flags, bool textured)
{
    // Made before the loop, so creating the screen and texture is not timed.
    OurTarget target;
    target.Texturing(textured);
    for (auto _ : state)
        target.Fill(flags);
    // Items are polygons, so the reported rate is polygons per second; "vertices" is the total for
    // one frame.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Map().size()));
    state.counters["vertices"] = static_cast<double>(VertexCount());
}

void BM_Ours_Plain(benchmark::State& state)
{
    Ours(state, 0, false);
}
void BM_Ours_AntiAliased(benchmark::State& state)
{
    Ours(state, eRGL_DRAW_ANTIALIAS, false);
}
void BM_Ours_Textured(benchmark::State& state)
{
    // Only this case passes the render state flag along with texturing switched on.
    Ours(state, eRGL_DRAW_RENDERSTATES, true);
}

// ---- Cairo ----------------------------------------------------------------------------

enum class CairoFill { Plain, AntiAliased, Textured };

void Cairo(benchmark::State& state, CairoFill kind)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Cairo's default is the winding rule, so even-odd has to be asked for.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, kind == CairoFill::AntiAliased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);

    cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kTextureSize, kTextureSize);
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards,
    // or it may use stale contents.
    cairo_surface_flush(texture);
    unsigned char* texels = cairo_image_surface_get_data(texture);
    // In bytes, not pixels, hence the offset is added before the cast to 16-bit texels.
    const int stride = cairo_image_surface_get_stride(texture);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            reinterpret_cast<uint16_t*>(texels + y * stride)[x] = To565(((x ^ y) & 8) != 0 ? 0x4F8F3F : 0x6FAF4F);
    cairo_surface_mark_dirty(texture);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(texture);
    // Without repeat, a surface pattern is transparent outside its own 64 x 64 pixels. With the
    // default matrix one texel covers one pixel, which matches our 64-pixel repeat.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);

    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const Polygon& p : Map()) {
            cairo_new_path(cr);
            // With no current point, the first line_to acts as a move_to, so the first vertex
            // needs no special case.
            for (const eRGL_Vec2& v : p.points)
                cairo_line_to(cr, v.x / 65536.0, v.y / 65536.0);
            cairo_close_path(cr);
            // The source is set again for each polygon because the white paint at the start of the
            // frame replaced it.
            if (kind == CairoFill::Textured)
                cairo_set_source(cr, pattern);
            else
                cairo_set_source_rgb(cr, ((p.rgb >> 16) & 0xFF) / 255.0, ((p.rgb >> 8) & 0xFF) / 255.0,
                                     (p.rgb & 0xFF) / 255.0);
            cairo_fill(cr);
        }
        // Completes any pending drawing inside the timed iteration.
        cairo_surface_flush(surface);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Map().size()));
    state.counters["vertices"] = static_cast<double>(VertexCount());
    // Cairo objects are reference counted: each destroy drops the reference its create call
    // returned.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(texture);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_Cairo_Plain(benchmark::State& state)
{
    Cairo(state, CairoFill::Plain);
}
void BM_Cairo_AntiAliased(benchmark::State& state)
{
    Cairo(state, CairoFill::AntiAliased);
}
void BM_Cairo_Textured(benchmark::State& state)
{
    Cairo(state, CairoFill::Textured);
}

// Side by side: each fill of ours, then cairo's.
BENCHMARK(BM_Ours_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_AntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_AntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Textured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Textured)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
