// Line drawing of the graphics library against cairo's stroking, on the same map-like set of
// polylines (roads of 4 to 40 vertices, some running off the screen) drawn onto an
// 800 x 480 RGB565 target: thin, 4 and 10 pixels wide, anti-aliased, patterned, and with round
// caps at every vertex (cairo: round caps and joins).
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"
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

// Times two libraries drawing one shared set of polylines in the same seven styles. The set comes
// from a fixed seed and is built once. For each style, Ours wraps an OurTarget and draws segment
// by segment, while Cairo strokes each road as one path. Both clear to white at the start of every
// pass, take width and anti-aliasing from the same two helpers, and report segments as items, so
// their rates compare directly.
constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr double kPatternLength = 24.0;

struct Polyline {
    std::vector<eRGL_Vec2> points; // 16.16 pixels
    uint32_t rgb;
};

// Wandering roads: a heading that turns a little at every vertex, segments of 5 to 40 pixels.
std::vector<Polyline> MakeRoads()
{
    // The fixed seed repeats the same roads on every run. All values come from this one generator,
    // so adding or reordering a draw changes every road after it.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    std::vector<Polyline> roads;
    for (int i = 0; i < 300; ++i) {
        Polyline road;
        road.rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
        double x = -50 + unit(random) * (kWidth + 100), y = -50 + unit(random) * (kHeight + 100);
        double heading = unit(random) * 2 * pi;
        // unit stays below 1, so the product truncates to 0 to 36 and the count to 4 to 40.
        const int vertices = 4 + static_cast<int>(unit(random) * 37);
        for (int v = 0; v < vertices; ++v) {
            // 16.16 fixed point: 12.5 pixels becomes 819200. A road takes at most 39 steps of
            // under 40 pixels from its start, so coordinates stay far inside the 32768 pixel limit
            // of the format.
            road.points.push_back({static_cast<int32_t>(x * 65536.0), static_cast<int32_t>(y * 65536.0)});
            // Turns by at most 0.4 radians either way, about 23 degrees, so roads bend gently
            // instead of folding back at a vertex.
            heading += (unit(random) - 0.5) * 0.8;
            const double step = 5 + unit(random) * 35;
            x += step * std::cos(heading);
            y += step * std::sin(heading);
        }
        roads.push_back(std::move(road));
    }
    return roads;
}

const std::vector<Polyline>& Roads()
{
    // Built on the first call and shared from then on; callers get a reference that stays valid
    // until the program exits.
    static const std::vector<Polyline> roads = MakeRoads();
    return roads;
}

// A road of n points has n - 1 segments: 4 vertices count as 3.
int64_t SegmentCount()
{
    int64_t n = 0;
    for (const Polyline& p : Roads())
        n += static_cast<int64_t>(p.points.size()) - 1;
    return n;
}

// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xD03020 gives 0xD000 | 0x0180 | 0x0004 =
// 0xD184.
uint16_t To565(uint32_t rgb)
{
    return static_cast<uint16_t>((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) | ((rgb & 0xFF) >> 3));
}

enum class Kind { Thin, Wide4, Wide10, AntiAliasedThin, AntiAliased4, Patterned, RoundCaps };

// Pixels, used as they are by cairo and scaled to 16.16 for our side.
double WidthOf(Kind kind)
{
    switch (kind) {
    case Kind::Thin:
    case Kind::AntiAliasedThin:
        return 1.0;
    case Kind::Wide4:
    case Kind::AntiAliased4:
        return 4.0;
    case Kind::Patterned:
        return 6.0;
    case Kind::Wide10:
    case Kind::RoundCaps:
    default:
        return 10.0;
    }
}

// Wide10 is drawn without anti-aliasing but RoundCaps with it, so the two differ in more than
// their caps although both are 10 pixels wide.
bool AntiAliased(Kind kind)
{
    return kind == Kind::AntiAliasedThin || kind == Kind::AntiAliased4 || kind == Kind::Patterned ||
           kind == Kind::RoundCaps;
}

// ---- Ours -----------------------------------------------------------------------------

class OurTarget {
public:
    OurTarget()
    {
        // Taken before eRGL_CurrentInstance is used below, and given back by the destructor as its
        // last step.
        eRGL_GetInstance();
        void* none = nullptr;
        screen_ = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &none, false);
        // The lock is held for the target's whole life, so Draw can clear and draw without locking
        // and the timed loop carries no lock cost.
        screen_->Lock();
        // The same three colours as cairo's ramp: 0xD0 / 255 is about 0.82, its first red value.
        const uint32_t keys[] = {0xD03020, 0xF0C040, 0x3060D0};
        pattern_ = screen_->CreateLinePattern(keys, 3, nullptr);
        eRGL_RenderState& s = *screen_->RenderStates();
        // The render state is given the bare pointer while this object keeps ownership, so the
        // pattern is deleted only after the last Draw.
        s.SetPointer(eRGL_RS_LINE_PATTERN, pattern_);
        s.SetInt(eRGL_RS_LINE_PATTERN_LENGTH, static_cast<int32_t>(kPatternLength * 65536));
    }
    ~OurTarget()
    {
        delete pattern_;
        screen_->Unlock(0, 0, 0, 0);
        screen_->Release();
        eRGL_ReleaseInstance();
    }

    void Draw(Kind kind)
    {
        screen_->Clear(0xFFFF);
        const int32_t width = static_cast<int32_t>(WidthOf(kind) * 65536);
        uint32_t flags = AntiAliased(kind) ? eRGL_DRAW_ANTIALIAS : 0;
        if (kind == Kind::Patterned)
            flags |= eRGL_LINE_PATTERN | eRGL_LINE_PATTERN_ADVANCE;
        for (const Polyline& p : Roads()) {
            const uint32_t colour = To565(p.rgb);
            for (size_t i = 1; i < p.points.size(); ++i) {
                // Starts again from the shared flags so that one segment's cap bits don't carry
                // over to the next. With round caps the first segment is capped at both ends and
                // later ones only at their end, which puts one cap on each vertex.
                uint32_t segment = flags;
                if (kind == Kind::RoundCaps)
                    segment |= eRGL_LINE_CAPEND | (i == 1 ? eRGL_LINE_CAPSTART : 0);
                screen_->DrawLine(p.points[i - 1], p.points[i], colour, segment, width, width);
            }
        }
    }

private:
    eRGL_Screen* screen_ = nullptr;
    eRGL_LinePattern* pattern_ = nullptr;
};

void Ours(benchmark::State& state, Kind kind)
{
    OurTarget target;
    for (auto _ : state)
        target.Draw(kind);
    // Counts segments rather than passes, so the rate reads as segments per second.
    state.SetItemsProcessed(state.iterations() * SegmentCount());
}

// ---- Cairo ----------------------------------------------------------------------------

void Cairo(benchmark::State& state, Kind kind)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, AntiAliased(kind) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, WidthOf(kind));
    // Round joins go with round caps here because cairo caps only the ends of a path; inner
    // vertices are shaped by the join.
    const bool round = kind == Kind::RoundCaps;
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // The nearest cairo has to a colour pattern along the line: a repeating colour ramp.
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, kPatternLength, kPatternLength);
    cairo_pattern_add_color_stop_rgb(ramp, 0.0, 0.82, 0.19, 0.13);
    cairo_pattern_add_color_stop_rgb(ramp, 0.33, 0.94, 0.75, 0.25);
    cairo_pattern_add_color_stop_rgb(ramp, 0.67, 0.19, 0.38, 0.82);
    // Repeats the first stop's colour, so the ramp wraps without a visible seam.
    cairo_pattern_add_color_stop_rgb(ramp, 1.0, 0.82, 0.19, 0.13);
    cairo_pattern_set_extend(ramp, CAIRO_EXTEND_REPEAT);

    for (auto _ : state) {
        // The source still holds the last road's colour or the ramp from the previous pass, so
        // white must be set again before painting.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const Polyline& p : Roads()) {
            // With the path empty, the first cairo_line_to acts as a move, so no line links one
            // road to the next.
            cairo_new_path(cr);
            for (const eRGL_Vec2& v : p.points)
                cairo_line_to(cr, v.x / 65536.0, v.y / 65536.0);
            if (kind == Kind::Patterned)
                cairo_set_source(cr, ramp);
            else
                cairo_set_source_rgb(cr, ((p.rgb >> 16) & 0xFF) / 255.0, ((p.rgb >> 8) & 0xFF) / 255.0,
                                     (p.rgb & 0xFF) / 255.0);
            cairo_stroke(cr);
        }
        // Completes any pending drawing inside the timed loop, so its cost counts towards the
        // pass.
        cairo_surface_flush(surface);
    }
    state.SetItemsProcessed(state.iterations() * SegmentCount());
    cairo_pattern_destroy(ramp);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Side by side: each kind of ours, then cairo's.
#define LINES_BENCH(Name)                                                                                              \
    void BM_Ours_##Name(benchmark::State& state)                                                                       \
    {                                                                                                                  \
        Ours(state, Kind::Name);                                                                                       \
    }                                                                                                                  \
    void BM_Cairo_##Name(benchmark::State& state)                                                                      \
    {                                                                                                                  \
        Cairo(state, Kind::Name);                                                                                      \
    }                                                                                                                  \
    BENCHMARK(BM_Ours_##Name)->Unit(benchmark::kMillisecond);                                                          \
    BENCHMARK(BM_Cairo_##Name)->Unit(benchmark::kMillisecond);

// The argument must be a Kind enumerator, as it is pasted into both function names and into
// Kind::Name.
LINES_BENCH(Thin)
LINES_BENCH(AntiAliasedThin)
LINES_BENCH(Wide4)
LINES_BENCH(AntiAliased4)
LINES_BENCH(Wide10)
LINES_BENCH(Patterned)
LINES_BENCH(RoundCaps)

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
