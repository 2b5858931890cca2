#include "extcomp/ergl/comps/ergl/code/ergl_wideline.h"

#include <algorithm>

namespace {

// The walk's sums wrap like the device's 32-bit registers: a band whose width changes a lot
// over a short line runs its half span far off, and the ranges then keep it in place.
constexpr int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t AddSteps(int32_t a, int64_t steps, int32_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(steps * step));
}

// 8.8 by 8.8 product; wraps like the 32-bit original instead of overflowing.
constexpr int32_t Mul88(int32_t a, int32_t b)
{
    return static_cast<int32_t>((int64_t{a >> 8} * (b >> 8)));
}

// The state every walker advances per position.
struct Cursor {
    int32_t position;
    int32_t centre;
    int32_t halfSpan;
    int32_t distance; // from the start cap line to the run's top
    int32_t inc;

    Cursor(const eRGL_LineWalk& w, const eRGL_LineRecord& r)
        : position(w.first), centre(w.centre), halfSpan(w.halfSpan),
          distance(Add(eRGL_FixMul(Sub(Sub(w.centre, r.minor0), w.halfSpan), r.sin),
                       eRGL_FixMul(Sub(w.first, r.major0), r.cos))),
          inc(Add(eRGL_FixMul(w.slope, r.sin), r.cos))
    {
        // Positions before the range write nothing: passed in one go.
        if (position < r.majorRange[0])
            Advance(w, (int64_t{r.majorRange[0]} - position + 0xFFFF) >> 16);
    }
    int32_t Top() const { return Sub(centre, halfSpan); }
    int32_t Bottom() const { return Add(centre, halfSpan); }
    void Advance(const eRGL_LineWalk& w, int64_t steps = 1)
    {
        position = AddSteps(position, steps, eRGL_ONE);
        centre = AddSteps(centre, steps, w.slope);
        halfSpan = AddSteps(halfSpan, steps, w.halfSpanStep);
        distance = AddSteps(distance, steps, inc);
    }
};

// The current run cut to the minor range; false when none of it is left. offset (<= 0) is
// how far the run's own top lies above the cut one.
struct Run {
    int32_t top;
    int32_t bottom;
    int32_t offset;

    bool Cut(const Cursor& c, const eRGL_LineRecord& r)
    {
        const int32_t runTop = c.Top();
        bottom = std::min(c.Bottom(), r.minorRange[1]);
        top = std::max(runTop, r.minorRange[0]);
        offset = Sub(runTop, top);
        return top <= bottom;
    }
};

// Exclusive end of the positions the walk may reach before `end` (exclusive).
int32_t EndBefore(int32_t end, const eRGL_LineRecord& r)
{
    return std::min(end, Add(r.majorRange[1], eRGL_ONE));
}

// Whole positions from position (whole) up to end (exclusive).
int64_t Positions(int32_t position, int32_t end)
{
    return (int64_t{end} - position + 0xFFFF) >> 16;
}

// Whether the next count runs from the cursor on lie whole inside the minor range, none with
// its bottom above its top, so that cutting them would change nothing. Top and bottom move
// linearly: their exact values (the wrapped ones, where those stay inside the range) are
// checked at both ends of the stretch.
bool Uncut(const Cursor& c, const eRGL_LineWalk& w, const eRGL_LineRecord& r, int64_t count)
{
    const int64_t n = count - 1;
    const int64_t top0 = c.Top(), bottom0 = c.Bottom();
    const int64_t topN = top0 + n * (int64_t{w.slope} - w.halfSpanStep);
    const int64_t bottomN = bottom0 + n * (int64_t{w.slope} + w.halfSpanStep);
    const int64_t lo = r.minorRange[0], hi = r.minorRange[1];
    return std::min(top0, topN) >= lo && std::max(bottom0, bottomN) <= hi && top0 <= bottom0 && topN <= bottomN;
}

template <class Dst, bool XMajor, int Mode> struct Walkers {
    using Runs = eRGL_LineRuns<Dst, XMajor, Mode>;
    using Pixel = typename Dst::Pixel;

    // Caps on both ends tested only near them; the middle goes through the plain fill.
    static void WalkLong(eRGL_Bitmap& b, const eRGL_LineInk& ink, const eRGL_LineWalk& w, const eRGL_LineRecord& r)
    {
        const auto colour = static_cast<Pixel>(ink.colour);
        Cursor c(w, r);
        Run run{};
        for (const int32_t last = std::min(w.startCapLast, r.majorRange[1]); c.position <= last; c.Advance(w))
            if (run.Cut(c, r))
                Runs::CapRun(b, c.position, run.top, run.bottom, Sub(c.distance, eRGL_FixMul(run.offset, r.sin)), r.sin,
                             colour, r.rowMax);
        const int32_t fullEnd = EndBefore(w.fullEnd, r);
        if (const int64_t count = Positions(c.position, fullEnd); count > 0 && Uncut(c, w, r, count)) {
            Runs::FillRuns(b, c.position, static_cast<int32_t>(count), c.Top(), Sub(w.slope, w.halfSpanStep),
                           c.Bottom(), Add(w.slope, w.halfSpanStep), colour, r.rowMax);
            c.Advance(w, count);
        }
        for (; c.position < fullEnd; c.Advance(w))
            if (run.Cut(c, r))
                Runs::FillRun(b, c.position, run.top, run.bottom, colour, r.rowMax);
        const int32_t end = EndBefore(w.end, r);
        if (c.position >= end)
            return;
        const int32_t sin = -r.sin;
        int32_t endDistance = Add(eRGL_FixMul(Sub(Sub(Sub(c.centre, r.dMinor), r.minor0), c.halfSpan), sin),
                                  eRGL_FixMul(Sub(Sub(c.position, r.dMajor), r.major0), -r.cos));
        for (; c.position < end; c.Advance(w), endDistance = Sub(endDistance, c.inc))
            if (run.Cut(c, r))
                Runs::CapRun(b, c.position, run.top, run.bottom, Sub(endDistance, eRGL_FixMul(run.offset, sin)), sin,
                             colour, r.rowMax);
    }

    // Positions first..end inclusive with both caps tested at every pixel.
    template <class Write> static void WalkBounded(const eRGL_LineWalk& w, const eRGL_LineRecord& r, Write&& write)
    {
        const int32_t end = std::min(w.end, r.majorRange[1]);
        Run run{};
        for (Cursor c(w, r); c.position <= end; c.Advance(w))
            if (run.Cut(c, r))
                write(c.position, run.top, run.bottom, c.distance, run.offset);
    }

    // A band shorter than wide, and every clipped band: both caps at every pixel.
    static void WalkShort(eRGL_Bitmap& b, const eRGL_LineInk& ink, const eRGL_LineWalk& w, const eRGL_LineRecord& r)
    {
        const auto colour = static_cast<Pixel>(ink.colour);
        const int32_t limit = r.length + eRGL_ONE;
        WalkBounded(w, r, [&](int32_t position, int32_t top, int32_t bottom, int32_t distance, int32_t offset) {
            Runs::BoundedRun(b, position, top, bottom, distance, r.sin, limit, offset, colour);
        });
    }

    static void WalkClipped(eRGL_Bitmap& b, const eRGL_LineInk& ink, const eRGL_LineWalk& w, const eRGL_LineRecord& r)
    {
        WalkShort(b, ink, w, r);
    }

    // Lays the pattern along the line as if drawn from the caller's first point.
    static void SetupPattern(eRGL_LinePatternState& s, const eRGL_LineWalk& w, const eRGL_LineRecord& r)
    {
        const int32_t inc = Add(eRGL_FixMul(w.slope, r.sin), r.cos);
        s.rowStep = eRGL_FixMul(r.sin, s.scale);
        const int32_t startMajor = XMajor ? s.start->x : s.start->y;
        // The caller's point may lie far outside: the distance wraps like the coordinate does.
        const int32_t back = Sub(r.major0, startMajor);
        const auto u = static_cast<uint32_t>(eRGL_FixMul(back & ~0xFFFF, eRGL_FixMul(s.scale, inc)));
        if (s.reversed == 0) {
            s.table = s.colours;
            s.offset = static_cast<int32_t>(u + static_cast<uint32_t>(s.phase));
        } else {
            // The mirrored half of the colours; only the low 16 bits of the offset count.
            s.table = s.colours + 256;
            s.offset = static_cast<int32_t>(u - static_cast<uint32_t>(s.phase) + 0x1000000u);
        }
    }

    // Patterned lines, clipped or not.
    static void WalkPattern(eRGL_Bitmap& b, const eRGL_LineInk& ink, const eRGL_LineWalk& w, const eRGL_LineRecord& r)
    {
        eRGL_LinePatternState& s = *ink.pattern;
        SetupPattern(s, w, r);
        const int32_t limit = r.length + eRGL_ONE;
        WalkBounded(w, r, [&](int32_t position, int32_t top, int32_t bottom, int32_t distance, int32_t offset) {
            Runs::PatternRun(b, position, top, bottom, distance, r.sin, limit, offset, s);
        });
    }

    static void WalkPatternClipped(eRGL_Bitmap& b, const eRGL_LineInk& ink, const eRGL_LineWalk& w,
                                   const eRGL_LineRecord& r)
    {
        WalkPattern(b, ink, w, r);
    }
};

// Steps 1 to 7 of both set-ups; false when the line is too short to draw.
bool FillRecord(eRGL_LineRecord& r, int32_t major0, int32_t minor0, int32_t dMajor, int32_t dMinor, int32_t& width,
                int32_t widthDelta, int32_t& rel, int32_t& slope)
{
    if (width < eRGL_ONE)
        width = eRGL_ONE;
    rel = widthDelta != 0 ? static_cast<int32_t>((int64_t{widthDelta} * 65536) / width) : 0;
    const int32_t length = eRGL_Vec2Length(dMajor, dMinor);
    if (length <= 6)
        return false;
    const auto inverse = static_cast<int32_t>((int64_t{1} << 32) / length);
    r.major0 = major0;
    r.minor0 = minor0;
    r.dMajor = dMajor;
    r.dMinor = dMinor;
    r.length = length;
    r.cos = eRGL_FixMul(dMajor, inverse);
    r.sin = eRGL_FixMul(dMinor, inverse);
    // Below a tenth of a pixel along the axis the slope is not worth its rounding.
    slope = dMajor <= 6553 ? 0 : static_cast<int32_t>((int64_t{dMinor} * 65536) / dMajor);
    return true;
}

} // namespace

void PrepareLineWalk(eRGL_Bitmap& bitmap, eRGL_LineRecord& r, int32_t slope, const eRGL_LineInk& ink, int32_t width,
                     int32_t rel, uint32_t flags, eRGL_LineWalker walker)
{
    const int32_t hw = width / 2;
    const int32_t f = eRGL_FixMul(hw, r.cos);
    const int32_t g = eRGL_FixMul(hw, r.sin);
    // How far each cap edge reaches along the major axis on either side of its end point.
    const int32_t h = g < 0 ? -g : g;
    if ((flags & eRGL_LINE_FLATENDS) != 0) {
        if ((flags & eRGL_LINE_CLIPPIECE) != 0) {
            r.major0 -= f >> 2;
            r.minor0 -= g >> 2;
            r.dMajor += f >> 1;
            r.dMinor += g >> 1;
            r.length += width >> 2;
        } else {
            r.major0 -= f >> 1;
            r.minor0 -= g >> 1;
            r.dMajor += f;
            r.dMinor += g;
            r.length += width >> 1;
        }
        if (rel != 0)
            r.dMajor += Mul88(f, rel);
    } else {
        // The end moves one pixel further along the line; the length stays.
        r.dMajor += r.cos;
        r.dMinor += r.sin;
    }
    eRGL_LineWalk w{};
    w.slope = slope;
    w.halfSpan = f + Mul88(g, slope);
    w.halfSpanStep = rel != 0 && r.dMajor != 0 ? eRGL_FixDiv(eRGL_FixMul(w.halfSpan, rel), r.dMajor) : 0;
    w.first = (r.major0 - h + 0x7FFF) & ~0xFFFF;
    w.startCapLast = ((r.major0 + h) & ~0xFFFF) + eRGL_ONE;
    const int32_t hEnd = rel != 0 ? h + eRGL_FixMul(h, rel) : h;
    const int32_t majorEnd = r.major0 + r.dMajor;
    w.fullEnd = (majorEnd - hEnd) & ~0xFFFF;
    w.end = majorEnd + hEnd;
    w.centre = r.minor0 - Mul88(h, slope) + eRGL_FixMul(w.first - (r.major0 - h), slope);
    if ((flags & eRGL_DRAW_FILTERED) == 0)
        w.centre += 0x8000;
    walker(bitmap, ink, w, r);
}

template <class Dst, bool XMajor, int Mode>
void SetupWideLine(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t dMajor, int32_t dMinor,
                   const eRGL_LineInk& ink, int32_t width, int32_t widthDelta, uint32_t flags,
                   const eRGL_ClipRect& bounds)
{
    using W = Walkers<Dst, XMajor, Mode>;
    eRGL_LineRecord r;
    int32_t rel = 0, slope = 0;
    if (!FillRecord(r, major0, minor0, dMajor, dMinor, width, widthDelta, rel, slope))
        return;
    r.majorRange[0] = (XMajor ? bounds.x0 : bounds.y0) << 16;
    r.majorRange[1] = (XMajor ? bounds.x1 : bounds.y1) << 16;
    r.rowMax = XMajor ? bounds.y1 : bounds.x1;
    r.minorRange[0] = (XMajor ? bounds.y0 : bounds.x0) << 16;
    r.minorRange[1] = (r.rowMax << 16) | 0xFFFF;
    eRGL_LineWalker walker;
    if ((flags & eRGL_LINE_PATTERN) != 0 && ink.pattern != nullptr)
        walker = W::WalkPattern;
    else
        walker = width > r.length ? W::WalkShort : W::WalkLong;
    PrepareLineWalk(bitmap, r, slope, ink, width, rel, flags, walker);
}

template <class Dst, bool XMajor, int Mode>
void SetupWideLineClipped(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t dMajor, int32_t dMinor,
                          const eRGL_LineInk& ink, int32_t width, int32_t widthDelta, uint32_t flags,
                          const int32_t majorRange[2], const int32_t minorRange[2])
{
    using W = Walkers<Dst, XMajor, Mode>;
    eRGL_LineRecord r;
    int32_t rel = 0, slope = 0;
    if (!FillRecord(r, major0, minor0, dMajor, dMinor, width, widthDelta, rel, slope))
        return;
    r.majorRange[0] = majorRange[0];
    r.majorRange[1] = majorRange[1];
    r.minorRange[0] = minorRange[0];
    r.minorRange[1] = minorRange[1];
    const bool patterned = (flags & eRGL_LINE_PATTERN) != 0 && ink.pattern != nullptr;
    PrepareLineWalk(bitmap, r, slope, ink, width, rel, flags, patterned ? W::WalkPatternClipped : W::WalkClipped);
}

#define ERGL_WIDE_LINE(Dst, XMajor, Mode)                                                                              \
    template void SetupWideLine<Dst, XMajor, Mode>(eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t,                   \
                                                   const eRGL_LineInk&, int32_t, int32_t, uint32_t,                    \
                                                   const eRGL_ClipRect&);                                              \
    template void SetupWideLineClipped<Dst, XMajor, Mode>(eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t,            \
                                                          const eRGL_LineInk&, int32_t, int32_t, uint32_t,             \
                                                          const int32_t[2], const int32_t[2]);
#define ERGL_WIDE_LINES(Dst)                                                                                           \
    ERGL_WIDE_LINE(Dst, true, eRGL_EDGE_HARD)                                                                          \
    ERGL_WIDE_LINE(Dst, true, eRGL_EDGE_ANTIALIAS)                                                                     \
    ERGL_WIDE_LINE(Dst, true, eRGL_EDGE_FILTERED)                                                                      \
    ERGL_WIDE_LINE(Dst, false, eRGL_EDGE_HARD)                                                                         \
    ERGL_WIDE_LINE(Dst, false, eRGL_EDGE_ANTIALIAS)                                                                    \
    ERGL_WIDE_LINE(Dst, false, eRGL_EDGE_FILTERED)
ERGL_WIDE_LINES(eRGL_RGB32)
ERGL_WIDE_LINES(eRGL_RGB565)
