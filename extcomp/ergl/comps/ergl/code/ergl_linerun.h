#pragma once
// The pixel layer of the line rasteriser. A line is walked along its major axis (x when it
// runs more horizontally than vertically, else y); at each whole major position one run
// across the line is written: for an x-major line inside the pixel column major >> 16, going
// down, for a y-major line inside the pixel row major >> 16, going right. "Row" below is the
// pixel index along such a run. Positions, distances and steps are 16.16; weights 0..255
// blend with the destination format's BlendPixel, "colour" rows are stored unblended.
//
// Cap distances: the signed distance along the line from a cap line to the run's top,
// positive inside, with its change per row (the step); a pixel's distance is that at its row.
#include <algorithm>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_edgeblends.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"

class eRGL_LinePattern;

// Line flags of DrawLine (besides eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED, eRGL_DRAW_NOCLIP).
constexpr uint32_t eRGL_LINE_CAPSTART = 0x1;               // round cap at the start point
constexpr uint32_t eRGL_LINE_CAPEND = 0x2;                 // round cap at the end point
constexpr uint32_t eRGL_LINE_FLATENDS = 0x1000000;         // set by DrawLine: lengthened ends, no caps
constexpr uint32_t eRGL_LINE_CLIPPIECE = 0x4000000;        // set by DrawLine on clipped border pieces
constexpr uint32_t eRGL_LINE_PATTERN = 0x8000000;          // colours of the render states' pattern
constexpr uint32_t eRGL_LINE_PATTERN_ADVANCE = 0x10000000; // continue the pattern on the next segment
constexpr uint32_t eRGL_LINE_PATTERN_FIT = 0x20000000;     // one pattern period over this segment

// Edge modes of lines and dots, chosen by the draw flags.
enum eRGL_EdgeMode : int {
    eRGL_EDGE_HARD = 0,      // neither eRGL_DRAW_ANTIALIAS nor eRGL_DRAW_FILTERED
    eRGL_EDGE_ANTIALIAS = 1, // eRGL_DRAW_ANTIALIAS alone
    eRGL_EDGE_FILTERED = 2,  // eRGL_DRAW_FILTERED, with or without eRGL_DRAW_ANTIALIAS
};

constexpr eRGL_EdgeMode eRGL_EdgeModeOf(uint32_t flags)
{
    return (flags & eRGL_DRAW_FILTERED) != 0    ? eRGL_EDGE_FILTERED
           : (flags & eRGL_DRAW_ANTIALIAS) != 0 ? eRGL_EDGE_ANTIALIAS
                                                : eRGL_EDGE_HARD;
}

// The colour pattern along a line, built by DrawLine for one call and completed by the
// pattern walkers. A pattern coordinate is 8.8: the colour at u is table[(u >> 8) & 255].
struct eRGL_LinePatternState {
    const eRGL_LinePattern* pattern = nullptr;
    const uint32_t* colours = nullptr; // 512 native colours: 256, then the same reversed
    const uint32_t* table = nullptr;   // the active 256 (set by the walkers)
    int32_t offset = 0;                // coordinate at distance 0 (set by the walkers)
    int32_t rowStep = 0;               // coordinate change per run row (set by the walkers)
    int32_t scale = 0;                 // coordinate per pixel of distance, 2^32 / length
    int32_t phase = 0;                 // low 16 bits: position inside the period
    uint8_t reversed = 0;              // the line is walked from its last point
    const eRGL_Vec2* start = nullptr;  // the caller's first point
};

namespace eRGL_LineDetail {

// Distances wrap like the device's registers rather than overflow (a run cut far from its
// own top carries a far distance).
constexpr int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t Frac8(int32_t v)
{
    return (v >> 8) & 255;
}
constexpr int32_t Frac5(int32_t v)
{
    return Frac8(v) >> 3;
}
// Weight of a pixel at cap distance d > 0.
constexpr int32_t CapCoverage(int32_t d)
{
    return d >= eRGL_ONE ? 255 : d >> 8;
}

} // namespace eRGL_LineDetail

// One copy per destination format, major axis and edge mode. BoundedRun and PatternRun of
// the filtered mode are those of the anti-aliased mode.
template <class Dst, bool XMajor, int Mode> struct eRGL_LineRuns {
    using Pixel = typename Dst::Pixel;

    static Pixel* Address(eRGL_Bitmap& bitmap, int32_t major, int32_t row)
    {
        return XMajor ? eRGL_PixelAt<Dst>(bitmap, row, major >> 16) : eRGL_PixelAt<Dst>(bitmap, major >> 16, row);
    }
    static Pixel* Next(Pixel* p, intptr_t pitch)
    {
        return XMajor ? reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(p) + pitch) : p + 1;
    }
    // Inlined into every run loop, where a call per pixel would cost more than the blend.
    [[gnu::always_inline]] static void Blend(Pixel* p, Pixel colour, int32_t weight)
    {
        if (weight > 0)
            *p = Dst::BlendPixel(*p, colour, static_cast<uint32_t>(weight));
    }
    // Distance of the first pixel of a run: distance is measured at top + offset.
    static int32_t FirstDistance(int32_t distance, int32_t step, int32_t top, int32_t offset, int32_t first)
    {
        using namespace eRGL_LineDetail;
        return WrapSub(distance, eRGL_FixMul(WrapSub(WrapAdd(offset, top), first << 16), step));
    }

    // A run that no cap line crosses. rowMax bounds the row that the filtered fill writes
    // after the run: without it a band that ends on the clip rectangle's last row spills one
    // row beyond it.
    static void FillRun(eRGL_Bitmap& bitmap, int32_t major, int32_t top, int32_t bottom, Pixel colour, int32_t rowMax)
    {
        using namespace eRGL_LineDetail;
        const int32_t first = top >> 16, last = bottom >> 16;
        if constexpr (Mode == eRGL_EDGE_HARD) {
            (void)rowMax;
            if (!XMajor) {
                ::FillRun<Dst>(bitmap, major, top, bottom, colour);
                return;
            }
            Pixel* p = Address(bitmap, major, first);
            for (int32_t r = first; r <= last; ++r, p = Next(p, bitmap.pitch))
                *p = colour;
        } else if constexpr (Mode == eRGL_EDGE_ANTIALIAS) {
            (void)rowMax;
            if (last - first <= 0)
                return;
            Pixel* p = Address(bitmap, major, first);
            Blend(p, colour, 255 - Frac8(top));
            p = Next(p, bitmap.pitch);
            for (int32_t r = first + 1; r < last; ++r, p = Next(p, bitmap.pitch))
                *p = colour;
            Blend(p, colour, Frac8(bottom));
        } else {
            if (last < first)
                return;
            const uint8_t* G = FilterTable;
            const int32_t f = Frac5(top), g = Frac5(bottom);
            Pixel* p = Address(bitmap, major, first);
            Blend(p, colour, G[32 + f]);
            if (last < first + 1)
                return;
            p = Next(p, bitmap.pitch);
            Blend(p, colour, G[f]);
            if (last < first + 2)
                return;
            p = Next(p, bitmap.pitch);
            for (int32_t r = first + 2; r < last; ++r, p = Next(p, bitmap.pitch))
                *p = colour;
            Blend(p, colour, G[31 - g]);
            if (last + 1 <= rowMax)
                Blend(Next(p, bitmap.pitch), colour, G[63 - g]);
        }
    }

    // FillRun at count positions from major on, one whole position apart, the run's top and
    // bottom moving by topStep and bottomStep (wrapping) per position. For the stretch of a
    // band that no cap crosses and no clip edge cuts: every run lies inside the bitmap, and
    // one whose bottom lies above its top (a band whose width ran negative) is skipped, as
    // the clipping would. The anti-aliased runs are addressed once each and fill their
    // interior without the blend.
    static void FillRuns(eRGL_Bitmap& bitmap, int32_t major, int32_t count, int32_t top, int32_t topStep,
                         int32_t bottom, int32_t bottomStep, Pixel colour, int32_t rowMax)
    {
        using namespace eRGL_LineDetail;
        if constexpr (Mode == eRGL_EDGE_ANTIALIAS) {
            (void)rowMax;
            const intptr_t pitch = bitmap.pitch;
            // Bytes to the next position and to the next row of a run.
            const intptr_t majorStride = XMajor ? static_cast<intptr_t>(sizeof(Pixel)) : pitch;
            const intptr_t rowStride = XMajor ? pitch : static_cast<intptr_t>(sizeof(Pixel));
            auto* line = reinterpret_cast<uint8_t*>(Address(bitmap, major, 0));
            // Every pixel of the stretch is written once: the edges may wait for a batch.
            eRGL_EdgeBlends<Dst> edges(colour);
            for (; count > 0;
                 --count, line += majorStride, top = WrapAdd(top, topStep), bottom = WrapAdd(bottom, bottomStep)) {
                const int32_t first = top >> 16, last = bottom >> 16;
                if (last <= first)
                    continue;
                auto* p = reinterpret_cast<Pixel*>(line + static_cast<intptr_t>(first) * rowStride);
                edges.Add(p, 255 - Frac8(top));
                p = Next(p, pitch);
                if constexpr (XMajor) {
                    for (int32_t r = first + 1; r < last; ++r, p = Next(p, pitch))
                        *p = colour;
                } else {
                    p = std::fill_n(p, last - first - 1, colour);
                }
                edges.Add(p, Frac8(bottom));
            }
            edges.Flush();
        } else {
            for (; count > 0;
                 --count, major += eRGL_ONE, top = WrapAdd(top, topStep), bottom = WrapAdd(bottom, bottomStep))
                if (top <= bottom)
                    FillRun(bitmap, major, top, bottom, colour, rowMax);
        }
    }

    // A run that one cap line may cross; distance and step belong to that cap.
    static void CapRun(eRGL_Bitmap& bitmap, int32_t major, int32_t top, int32_t bottom, int32_t distance, int32_t step,
                       Pixel colour, int32_t rowMax)
    {
        using namespace eRGL_LineDetail;
        const int32_t first = top >> 16, last = bottom >> 16;
        int32_t d = FirstDistance(distance, step, top, 0, first);
        if constexpr (Mode == eRGL_EDGE_HARD) {
            (void)rowMax;
            Pixel* p = Address(bitmap, major, first);
            for (int32_t r = first; r <= last; ++r, p = Next(p, bitmap.pitch), d = WrapAdd(d, step))
                if (d > 0)
                    *p = colour;
        } else if constexpr (Mode == eRGL_EDGE_ANTIALIAS) {
            (void)rowMax;
            if (last - first <= 0)
                return;
            Pixel* p = Address(bitmap, major, first);
            if (d > 0)
                Blend(p, colour, std::min(255 - Frac8(top), CapCoverage(d)));
            p = Next(p, bitmap.pitch);
            d = WrapAdd(d, step);
            for (int32_t r = first + 1; r < last; ++r, p = Next(p, bitmap.pitch), d = WrapAdd(d, step))
                if (d > 0)
                    Blend(p, colour, CapCoverage(d));
            if (d > 0)
                Blend(p, colour, std::min(Frac8(bottom), CapCoverage(d)));
        } else {
            if (last < first)
                return;
            const uint8_t* G = FilterTable;
            const int32_t f = Frac5(top), g = Frac5(bottom);
            Pixel* p = Address(bitmap, major, first);
            if (d > 0)
                Blend(p, colour, std::min<int32_t>(G[32 + f], CapCoverage(d)));
            p = Next(p, bitmap.pitch);
            d = WrapAdd(d, step);
            // Written also when the run lies in one pixel, which may put it past the run.
            if (d > 0 && first + 1 <= rowMax)
                Blend(p, colour, std::min<int32_t>(G[f], CapCoverage(d)));
            if (last < first + 2)
                return;
            p = Next(p, bitmap.pitch);
            d = WrapAdd(d, step);
            for (int32_t r = first + 2; r < last; ++r, p = Next(p, bitmap.pitch), d = WrapAdd(d, step))
                if (d > 0)
                    Blend(p, colour, CapCoverage(d));
            if (d > 0)
                Blend(p, colour, std::min<int32_t>(G[31 - g], CapCoverage(d)));
            d = WrapAdd(d, step);
            if (d > 0 && last + 1 <= rowMax)
                Blend(Next(p, bitmap.pitch), colour, std::min<int32_t>(G[63 - g], CapCoverage(d)));
        }
    }

    // A run tested against both caps: the start cap at distance 0, the end cap at limit.
    // offset (<= 0) is how far the unclipped top lies above a top moved down by clipping.
    static void BoundedRun(eRGL_Bitmap& bitmap, int32_t major, int32_t top, int32_t bottom, int32_t distance,
                           int32_t step, int32_t limit, int32_t offset, Pixel colour)
    {
        using namespace eRGL_LineDetail;
        const int32_t first = top >> 16, last = bottom >> 16;
        int32_t d = FirstDistance(distance, step, top, offset, first);
        Pixel* p = Address(bitmap, major, first);
        if constexpr (Mode == eRGL_EDGE_HARD) {
            for (int32_t r = first; r <= last; ++r, p = Next(p, bitmap.pitch), d = WrapAdd(d, step))
                if (d > 0 && d <= limit)
                    *p = colour;
        } else {
            if (last - first <= 0)
                return;
            SoftBounded(p, bitmap.pitch, first, last, top, bottom, d, step, limit,
                        [colour](Pixel* q, int32_t w) { Blend(q, colour, w); });
        }
    }

    // BoundedRun in the colours of the pattern.
    static void PatternRun(eRGL_Bitmap& bitmap, int32_t major, int32_t top, int32_t bottom, int32_t distance,
                           int32_t step, int32_t limit, int32_t offset, const eRGL_LinePatternState& pattern)
    {
        using namespace eRGL_LineDetail;
        const int32_t first = top >> 16, last = bottom >> 16;
        int32_t d = FirstDistance(distance, step, top, offset, first);
        // The coordinate wraps every period: kept unsigned so that it may.
        uint32_t u = static_cast<uint32_t>(pattern.offset) + static_cast<uint32_t>(eRGL_FixMul(pattern.scale, d));
        const uint32_t* table = pattern.table;
        const auto uStep = static_cast<uint32_t>(pattern.rowStep);
        Pixel* p = Address(bitmap, major, first);
        if constexpr (Mode == eRGL_EDGE_HARD) {
            for (int32_t r = first; r <= last;
                 ++r, p = Next(p, bitmap.pitch), d = eRGL_LineDetail::WrapAdd(d, step), u += uStep)
                if (d > 0 && d <= limit)
                    *p = static_cast<Pixel>(table[(u >> 8) & 255]);
        } else {
            if (last - first <= 0)
                return;
            SoftBounded(p, bitmap.pitch, first, last, top, bottom, d, step, limit,
                        [&u, table, uStep](Pixel* q, int32_t w) {
                            Blend(q, static_cast<Pixel>(table[(u >> 8) & 255]), w);
                            u += uStep;
                        });
        }
    }

    // The pixels of one step of a thin line at (major, minor); rows outside rowMin..rowMax
    // are left: the soft stencils reach up to a row before and three rows after the line.
    static void ThinStencil(eRGL_Bitmap& bitmap, int32_t major, int32_t minor, Pixel colour, int32_t rowMin,
                            int32_t rowMax)
    {
        using namespace eRGL_LineDetail;
        const int32_t m = minor >> 16;
        if constexpr (Mode == eRGL_EDGE_HARD) {
            if (m >= rowMin && m <= rowMax)
                *Address(bitmap, major, m) = colour;
        } else if constexpr (Mode == eRGL_EDGE_ANTIALIAS) {
            const int32_t a = Frac8(minor);
            if (m >= rowMin && m <= rowMax)
                Blend(Address(bitmap, major, m), colour, 255 - a);
            if (m + 1 >= rowMin && m + 1 <= rowMax)
                Blend(Address(bitmap, major, m + 1), colour, a);
        } else {
            const uint8_t* G = FilterTable;
            const int32_t f = Frac5(minor);
            const int32_t weights[4] = {G[32 + f], G[f], G[31 - f], G[63 - f]};
            for (int32_t i = 0; i < 4; ++i)
                if (m + i >= rowMin && m + i <= rowMax)
                    Blend(Address(bitmap, major, m + i), colour, weights[i]);
        }
    }

    // ThinStencil at every step from position up to end (exclusive), the minor position moving
    // by slope per step. The steps whose stencil lies whole inside rowMin..rowMax, nearly all
    // of a line, skip the per-row tests and address the stencil's first pixel only once.
    static void ThinSteps(eRGL_Bitmap& bitmap, int32_t position, int32_t end, int32_t minor, int32_t slope,
                          Pixel colour, int32_t rowMin, int32_t rowMax)
    {
        using namespace eRGL_LineDetail;
        // Rows below the line's own row that the stencil writes.
        constexpr int32_t kReach = Mode == eRGL_EDGE_HARD ? 0 : (Mode == eRGL_EDGE_ANTIALIAS ? 1 : 3);
        // A stencil lies inside when m - rowMin is in 0..inside (unsigned: below 0 wraps high).
        const int64_t inside = int64_t{rowMax} - kReach - rowMin;
        const intptr_t pitch = bitmap.pitch;
        // Each step writes pixels of its own: the anti-aliased ones may wait for a batch.
        eRGL_EdgeBlends<Dst> edges(colour);
        for (; position < end; position += eRGL_ONE, minor += slope) {
            const int32_t m = minor >> 16;
            if (inside < 0 || static_cast<uint64_t>(int64_t{m} - rowMin) > static_cast<uint64_t>(inside)) {
                ThinStencil(bitmap, position, minor, colour, rowMin, rowMax);
                continue;
            }
            Pixel* p = Address(bitmap, position, m);
            if constexpr (Mode == eRGL_EDGE_HARD) {
                *p = colour;
            } else if constexpr (Mode == eRGL_EDGE_ANTIALIAS) {
                const int32_t a = Frac8(minor);
                edges.Add(p, 255 - a);
                edges.Add(Next(p, pitch), a);
            } else {
                const uint8_t* G = FilterTable;
                const int32_t f = Frac5(minor);
                Blend(p, colour, G[32 + f]);
                p = Next(p, pitch);
                Blend(p, colour, G[f]);
                p = Next(p, pitch);
                Blend(p, colour, G[31 - f]);
                Blend(Next(p, pitch), colour, G[63 - f]);
            }
        }
        edges.Flush();
    }

private:
    // The anti-aliased bounded walk; put(pixel, weight) is called for every row in order,
    // also for rows outside the caps (with weight 0), so that per-row state advances.
    template <class Put>
    static void SoftBounded(Pixel* p, intptr_t pitch, int32_t first, int32_t last, int32_t top, int32_t bottom,
                            int32_t d, int32_t step, int32_t limit, Put&& put)
    {
        using namespace eRGL_LineDetail;
        auto weight = [limit](int32_t dist) -> int32_t {
            const int32_t e = WrapSub(limit, dist);
            if (dist <= 0 || e < 0)
                return 0;
            return dist < eRGL_ONE ? dist >> 8 : (e < eRGL_ONE ? e >> 8 : 255);
        };
        put(p, std::min(255 - Frac8(top), weight(d)));
        p = Next(p, pitch);
        d = WrapAdd(d, step);
        for (int32_t r = first + 1; r < last; ++r, p = Next(p, pitch), d = WrapAdd(d, step))
            put(p, weight(d));
        if (Frac8(bottom) != 0)
            put(p, std::min(Frac8(bottom), weight(d)));
    }
};
