/*
 * Draws a line of constant or changing width, solid or patterned, by splitting it into pieces that
 * the pixel writers can walk. eRGL_DrawLine settles widths, caps and pattern, then takes a thin or
 * a wide path. Lines are cut against the global clip window, which must be set before the clip
 * call that relies on it. A wide line is cut twice, giving an inner piece drawn without clipping
 * and up to two outer pieces drawn with it. The dispatchers turn a piece into major and minor axes
 * through Order, and the mode helpers turn the edge mode into a template argument.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"

#include "extcomp/ergl/comps/ergl/code/ergl_dot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lineclip.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_thinline.h"

namespace {

// Sums and differences of caller values wrap like the device's registers.
constexpr int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

constexpr int32_t Abs(int32_t v)
{
    return v < 0 ? -v : v;
}

// Without clipping the thin drawer is bounded only by these.
constexpr int32_t kNoClipLimit = 2048 << 16;

// The edges of the rasteriser's reach at which a line with eRGL_DRAW_NOCLIP can still be drawn
// without clipping: the band, its lengthened ends and the soft writers' extra pixels lie
// within `reach` of the end points. A caller whose line comes closer to the bitmap's edge
// gets it clipped to the bitmap rather than written past it.
bool ReachInside(const eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, int64_t reach)
{
    // Worked in 64 bits, so a reach larger than the bitmap gives a negative limit, which refuses
    // the line, instead of wrapping. Testing the two ends is enough: the points between them lie
    // in the same rectangle.
    const int64_t xMax = (int64_t{bitmap.width} << 16) - reach, yMax = (int64_t{bitmap.height} << 16) - reach;
    for (const eRGL_Vec2* p : {&from, &to})
        if (p->x < reach || p->y < reach || p->x > xMax || p->y > yMax)
            return false;
    return true;
}

// The edge mode is a template argument of the writer, so it is chosen once per call here and not
// per pixel.
template <class Dst, bool XMajor>
void ThinByMode(eRGL_Bitmap& b, int32_t major0, int32_t minor0, int32_t slope, int32_t dMajor, int32_t dMinor,
                const uint32_t* colour, uint32_t flags, int32_t majorLimit, int32_t minorLimit, int32_t pixelMin,
                int32_t pixelMax)
{
    switch (eRGL_EdgeModeOf(flags)) {
    case eRGL_EDGE_HARD:
        DrawThinLine<Dst, XMajor, eRGL_EDGE_HARD>(b, major0, minor0, slope, dMajor, dMinor, colour, flags, majorLimit,
                                                  minorLimit, pixelMin, pixelMax);
        break;
    case eRGL_EDGE_ANTIALIAS:
        DrawThinLine<Dst, XMajor, eRGL_EDGE_ANTIALIAS>(b, major0, minor0, slope, dMajor, dMinor, colour, flags,
                                                       majorLimit, minorLimit, pixelMin, pixelMax);
        break;
    case eRGL_EDGE_FILTERED:
        DrawThinLine<Dst, XMajor, eRGL_EDGE_FILTERED>(b, major0, minor0, slope, dMajor, dMinor, colour, flags,
                                                      majorLimit, minorLimit, pixelMin, pixelMax);
        break;
    }
}

// A line in its own axes, started at the end with the smaller major coordinate.
struct Ordered {
    bool xMajor;
    bool swapped;
    int32_t major0, minor0, dMajor, dMinor;
};

Ordered Order(const eRGL_Vec2& from, const eRGL_Vec2& to)
{
    int32_t dx = to.x - from.x, dy = to.y - from.y;
    Ordered o{};
    // Equal distances count as y-major, which also covers a line of zero length.
    o.xMajor = Abs(dx) > Abs(dy);
    const eRGL_Vec2* start = &from;
    // Walking from the other end negates both deltas, so the slope keeps its value. From (10, 2)
    // to (4, 5), dx = -6 and dy = 3 become start (4, 5), dMajor 6 and dMinor -3, with swapped set.
    if ((o.xMajor ? dx : dy) < 0) {
        start = &to;
        dx = -dx;
        dy = -dy;
        o.swapped = true;
    }
    o.major0 = o.xMajor ? start->x : start->y;
    o.minor0 = o.xMajor ? start->y : start->x;
    o.dMajor = o.xMajor ? dx : dy;
    o.dMinor = o.xMajor ? dy : dx;
    return o;
}

// The helper does not look at o.swapped: the caller must already have picked width and delta for
// the end at which the walk starts.
template <class Dst, bool XMajor>
void WideByMode(eRGL_Bitmap& b, const Ordered& o, const eRGL_LineInk& ink, int32_t width, int32_t delta, uint32_t flags,
                const eRGL_ClipRect& bounds)
{
    switch (eRGL_EdgeModeOf(flags)) {
    case eRGL_EDGE_HARD:
        SetupWideLine<Dst, XMajor, eRGL_EDGE_HARD>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width, delta, flags,
                                                   bounds);
        break;
    case eRGL_EDGE_ANTIALIAS:
        SetupWideLine<Dst, XMajor, eRGL_EDGE_ANTIALIAS>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width, delta,
                                                        flags, bounds);
        break;
    case eRGL_EDGE_FILTERED:
        SetupWideLine<Dst, XMajor, eRGL_EDGE_FILTERED>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width, delta,
                                                       flags, bounds);
        break;
    }
}

template <class Dst, bool XMajor>
void WideClippedByMode(eRGL_Bitmap& b, const Ordered& o, const eRGL_LineInk& ink, int32_t width, int32_t delta,
                       uint32_t flags, const int32_t majorRange[2], const int32_t minorRange[2])
{
    switch (eRGL_EdgeModeOf(flags)) {
    case eRGL_EDGE_HARD:
        SetupWideLineClipped<Dst, XMajor, eRGL_EDGE_HARD>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width, delta,
                                                          flags, majorRange, minorRange);
        break;
    case eRGL_EDGE_ANTIALIAS:
        SetupWideLineClipped<Dst, XMajor, eRGL_EDGE_ANTIALIAS>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width,
                                                               delta, flags, majorRange, minorRange);
        break;
    case eRGL_EDGE_FILTERED:
        SetupWideLineClipped<Dst, XMajor, eRGL_EDGE_FILTERED>(b, o.major0, o.minor0, o.dMajor, o.dMinor, ink, width,
                                                              delta, flags, majorRange, minorRange);
        break;
    }
}

// Start and end width of the surviving part [t0, t1] of a line whose width changes.
void CutWidths(int32_t& w0, int32_t& w1, int32_t t0, int32_t t1)
{
    // The change is saved first, since w1 is overwritten before w0 is worked out. Widths 4 to 8
    // with t0 = 0.25 and t1 = 0.75 become 5 and 7.
    const int32_t change = w1 - w0, start = w0;
    if (t1 < eRGL_ONE)
        w1 = start + eRGL_FixMul(change, t1);
    if (t0 > 0)
        w0 = start + eRGL_FixMul(change, t0);
}

// Widths beyond 4096 pixels cover any screen; capping them keeps the reach of the half width
// and the sums of the walk inside 16.16. A negative width is none.
constexpr int32_t kMaxWidth = 4096 << 16;
constexpr int32_t CapWidth(int32_t w)
{
    return w < 0 ? 0 : (w > kMaxWidth ? kMaxWidth : w);
}

// Clips p, q (and their widths) against the current clip window; false when nothing is left.
bool ClipWithWidths(eRGL_Vec2& p, eRGL_Vec2& q, int32_t& w0, int32_t& w1)
{
    if (w0 == w1)
        return ClipLine(p, q) != eRGL_CLIP_NONE;
    int32_t t0 = 0, t1 = eRGL_ONE;
    const int32_t result = ClipLineParams(p, q, t0, t1);
    if (result == eRGL_CLIP_CUT)
        CutWidths(w0, w1, t0, t1);
    return result != eRGL_CLIP_NONE;
}

// An exact comparison is enough, because the clipper leaves an end that lies inside the clip
// window bit for bit as it was.
bool SamePoint(const eRGL_Vec2& a, const eRGL_Vec2& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

template <class Dst>
void DispatchThinLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                      int32_t limitX, int32_t limitY, const eRGL_ClipRect& bounds)
{
    const int32_t dx = to.x - from.x, dy = to.y - from.y;
    // Vertical and horizontal lines get half a pixel more room at the far edges.
    if (dx == 0)
        limitX += 0x8000;
    else if (dy == 0)
        limitY += 0x8000;
    const Ordered o = Order(from, to);
    // Lines shorter than 65/65536 along their axis are drawn flat.
    const int32_t slope = o.dMajor > 65 ? static_cast<int32_t>((int64_t{o.dMinor} * 65536) / o.dMajor) : 0;
    // For the soft modes the limit across the line is one pixel tighter; the limit along it stays.
    const int32_t soft = eRGL_EdgeModeOf(flags) != eRGL_EDGE_HARD ? eRGL_ONE : 0;
    if (o.xMajor)
        ThinByMode<Dst, true>(bitmap, o.major0, o.minor0, slope, o.dMajor, o.dMinor, &colour, flags, limitX,
                              limitY - soft, bounds.y0, bounds.y1);
    else
        ThinByMode<Dst, false>(bitmap, o.major0, o.minor0, slope, o.dMajor, o.dMinor, &colour, flags, limitY,
                               limitX - soft, bounds.x0, bounds.x1);
}

template <class Dst>
void DispatchWideLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, const eRGL_LineInk& ink,
                      int32_t startWidth, int32_t endWidth, uint32_t flags, const eRGL_ClipRect& bounds)
{
    const Ordered o = Order(from, to);
    // ink is const, but the pattern state behind it is shared by the pieces of a line, so the
    // direction is set anew for each piece before it is drawn.
    if (ink.pattern != nullptr)
        ink.pattern->reversed = o.swapped ? 1 : 0;
    // width belongs to the end at which the walk starts, and delta leads to the other end: widths
    // 2 to 6 on a swapped line give 6 and -4.
    const int32_t width = o.swapped ? endWidth : startWidth;
    const int32_t delta = o.swapped ? startWidth - endWidth : endWidth - startWidth;
    if (o.xMajor)
        WideByMode<Dst, true>(bitmap, o, ink, width, delta, flags, bounds);
    else
        WideByMode<Dst, false>(bitmap, o, ink, width, delta, flags, bounds);
}

template <class Dst>
void DispatchWideLineClipped(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, const eRGL_LineInk& ink,
                             int32_t startWidth, int32_t endWidth, uint32_t flags, const eRGL_ClipRect& rect)
{
    const Ordered o = Order(from, to);
    if (ink.pattern != nullptr)
        ink.pattern->reversed = o.swapped ? 1 : 0;
    const int32_t width = o.swapped ? endWidth : startWidth;
    const int32_t delta = o.swapped ? startWidth - endWidth : endWidth - startWidth;
    // The soft writers leave a last pixel that only touches the maximum unwritten.
    const int32_t soft = eRGL_EdgeModeOf(flags) != eRGL_EDGE_HARD ? eRGL_ONE : 0;
    const int32_t xRange[2] = {rect.x0 << 16, rect.x1 << 16};
    const int32_t yRange[2] = {rect.y0 << 16, rect.y1 << 16};
    // Just the maximum across the line grows by the soft pixel; the range along the line stays
    // that of the rectangle.
    if (o.xMajor) {
        const int32_t minor[2] = {yRange[0], yRange[1] + soft};
        WideClippedByMode<Dst, true>(bitmap, o, ink, width, delta, flags, xRange, minor);
    } else {
        const int32_t minor[2] = {xRange[0], xRange[1] + soft};
        WideClippedByMode<Dst, false>(bitmap, o, ink, width, delta, flags, yRange, minor);
    }
}

template <class Dst>
void eRGL_DrawLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                   int32_t startWidth, int32_t endWidth)
{
    if (bitmap.pixels == nullptr)
        return;
    if (endWidth == 0)
        endWidth = startWidth;

    // Width rule of the edge mode: a filtered edge spreads, a hard one rounds to pixels.
    const eRGL_EdgeMode mode = eRGL_EdgeModeOf(flags);
    const int32_t adjust = mode == eRGL_EDGE_FILTERED ? 0x4000 : (mode == eRGL_EDGE_HARD ? -0x8000 : 0);
    int32_t w0 = CapWidth(startWidth) + adjust, w1 = CapWidth(endWidth) + adjust;
    // W is at least 1.0, so W == 1.0 further down means that neither end is wider than one pixel
    // after the adjustment. A hard width of 1.5 becomes 1.0 and is thin, while 2.0 becomes 1.5 and
    // is wide; a filtered 1.0 becomes 1.25 and is wide too.
    const int32_t W = std::max({w0, w1, eRGL_ONE});
    if (W < 3 * eRGL_ONE) {
        // Too narrow for round caps: the wide walk lengthens the ends instead.
        flags &= ~(eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND);
        flags |= eRGL_LINE_FLATENDS;
    }

    eRGL_LineInk ink{colour, nullptr};
    // Declared outside the branch because ink keeps a pointer to it until the last piece is drawn.
    eRGL_LinePatternState pattern;
    if ((flags & eRGL_LINE_PATTERN) != 0) {
        eRGL_RenderState* states = bitmap.RenderStates();
        const auto* object = states != nullptr ? states->Get<const eRGL_LinePattern>(eRGL_RS_LINE_PATTERN) : nullptr;
        if (object == nullptr) {
            flags &= ~eRGL_LINE_PATTERN;
        } else {
            pattern.pattern = object;
            pattern.colours = object->Colours();
            pattern.scale = states->GetInt(eRGL_RS_LINE_PATTERN_SCALE);
            // The phase is copied before it is advanced below, so this line uses the old value and
            // a later one continues from the new value.
            pattern.phase = states->GetInt(eRGL_RS_LINE_PATTERN_PHASE) & 0xFFFF;
            pattern.start = &from;
            ink.pattern = &pattern;
            const int32_t length = eRGL_Vec2Length(Wrap(int64_t{to.x} - from.x), Wrap(int64_t{to.y} - from.y));
            const bool advance = (flags & eRGL_LINE_PATTERN_ADVANCE) != 0;
            const int32_t period = states->GetInt(eRGL_RS_LINE_PATTERN_LENGTH_COPY);
            const int32_t scale = states->GetInt(eRGL_RS_LINE_PATTERN_SCALE);
            const int32_t phase = states->GetInt(eRGL_RS_LINE_PATTERN_PHASE);
            // Fitting makes length times scale equal to period times the set scale: period 10,
            // length 20 and scale 1.0 give 0.5. The phase advances by that same product. A zero
            // length is kept out of the division and advances nothing. All this comes before
            // clipping, so a line that turns out to lie outside still moves the phase on.
            if ((flags & eRGL_LINE_PATTERN_FIT) != 0 && length > 0) {
                if (advance)
                    states->SetInt(eRGL_RS_LINE_PATTERN_PHASE, Wrap(int64_t{eRGL_FixMul(period, scale)} + phase));
                if (length != period)
                    pattern.scale = eRGL_FixMul(static_cast<int32_t>((int64_t{period} * 65536) / length), scale);
            } else if (advance && length > 0) {
                states->SetInt(eRGL_RS_LINE_PATTERN_PHASE, Wrap(int64_t{eRGL_FixMul(length, scale)} + phase));
            }
        }
    }
    // A patterned line takes the wide path even at a width of one pixel.
    const bool thin = W == eRGL_ONE && (flags & eRGL_LINE_PATTERN) == 0;
    const uint32_t capFlags = flags & 0xF0000;
    // Caps are centred on the caller's end points, not on cut ones, and take the plain colour even
    // on a patterned line. A dot is limited to bitmap.clip whichever rectangle the line itself
    // uses.
    auto caps = [&](int32_t startCap, int32_t endCap) {
        if ((flags & eRGL_LINE_CAPSTART) != 0)
            eRGL_DrawDot<Dst>(bitmap, from.x, from.y, startCap / 2, colour, capFlags);
        if ((flags & eRGL_LINE_CAPEND) != 0)
            eRGL_DrawDot<Dst>(bitmap, to.x, to.y, endCap / 2, colour, capFlags);
    };

    eRGL_ClipRect rect = bitmap.clip;
    if ((flags & eRGL_DRAW_NOCLIP) != 0) {
        const int64_t reach = thin ? 2 * eRGL_ONE : int64_t{W} + 4 * eRGL_ONE;
        if (ReachInside(bitmap, from, to, reach)) {
            if (thin) {
                DispatchThinLine<Dst>(bitmap, from, to, colour, flags, kNoClipLimit, kNoClipLimit, rect);
            } else {
                DispatchWideLine<Dst>(bitmap, from, to, ink, w0, w1, flags, rect);
                caps(w0, w1);
            }
            return;
        }
        // A broken promise is clipped to the bitmap rather than written past it.
        rect = {0, 0, static_cast<int32_t>(bitmap.width) - 1, static_cast<int32_t>(bitmap.height) - 1};
    }

    const int32_t x0 = rect.x0 << 16, y0 = rect.y0 << 16, x1 = rect.x1 << 16, y1 = rect.y1 << 16;
    // The reach of half the width on a diagonal: W * 0.707 rounded up to a whole pixel.
    const int32_t d = thin ? 0 : ((W >> 8) * 181 + 0xFFFF) & ~0xFFFF;
    // A wide line's window is larger by d, so that a line running just outside the rectangle still
    // shows the part of its band that reaches in. Thin lines use the rectangle itself.
    if (thin)
        eRGL_SetClipWindow(x0, y0, x1, y1, 6);
    else
        eRGL_SetClipWindow(x0 - d, y0 - d, x1 + d - eRGL_ONE, y1 + d - eRGL_ONE, 6);
    eRGL_Vec2 p = from, q = to;
    if (!ClipWithWidths(p, q, w0, w1))
        return;
    if (thin) {
        DispatchThinLine<Dst>(bitmap, p, q, colour, flags, x1, y1, rect);
        return;
    }

    // The inner piece lies far enough inside to be drawn without clipping.
    eRGL_SetClipWindow(x0 + d + 4 * eRGL_ONE, y0 + d + 4 * eRGL_ONE, x1 - d - 5 * eRGL_ONE, y1 - d - 5 * eRGL_ONE, 6);
    // Copies, since p, q and their widths are still needed as the far ends of the outer pieces.
    eRGL_Vec2 ip = p, iq = q;
    int32_t iw0 = w0, iw1 = w1;
    const uint32_t pieceFlags = flags | eRGL_LINE_FLATENDS | eRGL_LINE_CLIPPIECE;
    // Nothing lies in the inner window, for example when the line runs along the border: the whole
    // surviving line goes to the clipping writer.
    if (!ClipWithWidths(ip, iq, iw0, iw1)) {
        DispatchWideLineClipped<Dst>(bitmap, p, q, ink, w0, w1, pieceFlags, rect);
        caps(w0, w1);
        return;
    }
    // An end that the inner cut left alone has no outer piece. Otherwise the outer piece stops at
    // the point and width at which the inner one begins, so position and taper carry on across the
    // joint.
    if (!SamePoint(ip, p))
        DispatchWideLineClipped<Dst>(bitmap, p, ip, ink, w0, iw0, pieceFlags, rect);
    if (!SamePoint(iq, q))
        DispatchWideLineClipped<Dst>(bitmap, iq, q, ink, iw1, w1, pieceFlags, rect);
    DispatchWideLine<Dst>(bitmap, ip, iq, ink, iw0, iw1, flags, rect);
    caps(iw0, iw1);
}

// Instantiates the line drawer and the three dispatchers for one pixel format; a further format
// needs its own line below to link.
#define ERGL_LINE_DRAW(Dst)                                                                                            \
    template void eRGL_DrawLine<Dst>(eRGL_Bitmap&, const eRGL_Vec2&, const eRGL_Vec2&, uint32_t, uint32_t, int32_t,    \
                                     int32_t);                                                                         \
    template void DispatchThinLine<Dst>(eRGL_Bitmap&, const eRGL_Vec2&, const eRGL_Vec2&, uint32_t, uint32_t, int32_t, \
                                        int32_t, const eRGL_ClipRect&);                                                \
    template void DispatchWideLine<Dst>(eRGL_Bitmap&, const eRGL_Vec2&, const eRGL_Vec2&, const eRGL_LineInk&,         \
                                        int32_t, int32_t, uint32_t, const eRGL_ClipRect&);                             \
    template void DispatchWideLineClipped<Dst>(eRGL_Bitmap&, const eRGL_Vec2&, const eRGL_Vec2&, const eRGL_LineInk&,  \
                                               int32_t, int32_t, uint32_t, const eRGL_ClipRect&);
ERGL_LINE_DRAW(eRGL_RGB32)
ERGL_LINE_DRAW(eRGL_RGB565)
