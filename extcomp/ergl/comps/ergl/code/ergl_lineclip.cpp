#include "extcomp/ergl/comps/ergl/code/ergl_lineclip.h"

#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"

namespace {

// Far points are pulled in first so that differences, shifts and products stay in range.
constexpr int32_t kClampMin = -0x50000000;
constexpr int32_t kClampMax = 0x2FFFFFFF;

void Clamp(eRGL_Vec2& p)
{
    p.x = p.x < kClampMin ? kClampMin : (p.x > kClampMax ? kClampMax : p.x);
    p.y = p.y < kClampMin ? kClampMin : (p.y > kClampMax ? kClampMax : p.y);
}

// Parameter of the crossing with an edge, 16.16 of the segment. Kept in 64 bits: a short
// delta against a far edge gives parameters far beyond 32 bits, which only get compared.
int64_t Crossing(int32_t edge, int32_t start, int64_t delta)
{
    return ((int64_t{edge} - start) * 65536) / delta;
}

eRGL_Vec2 PointAt(const eRGL_Vec2& p, int64_t dx, int64_t dy, int32_t t)
{
    return {static_cast<int32_t>(p.x + ((t * dx) >> 16)), static_cast<int32_t>(p.y + ((t * dy) >> 16))};
}

// Rounding leaves a cut end a hair off the border: put it onto the borders it lies beyond.
void Snap(eRGL_Vec2& p)
{
    const eRGL_ClipWindow& w = eRGL_GetClipWindow();
    const uint32_t code = SnapOutcode(p);
    if ((code & eRGL_OUT_LEFT) != 0)
        p.x = w.xMin;
    if ((code & eRGL_OUT_RIGHT) != 0)
        p.x = w.xLim;
    if ((code & eRGL_OUT_TOP) != 0)
        p.y = w.yMin;
    if ((code & eRGL_OUT_BOTTOM) != 0)
        p.y = w.yLim;
}

} // namespace

uint32_t LineOutcode(const eRGL_Vec2& p)
{
    const eRGL_ClipWindow& w = eRGL_GetClipWindow();
    uint32_t code = p.x < w.xMin ? eRGL_OUT_LEFT : (p.x > w.xLim ? eRGL_OUT_RIGHT : 0);
    if (p.y < w.yMin)
        code |= eRGL_OUT_TOP;
    else if (p.y > w.yLim)
        code |= eRGL_OUT_BOTTOM;
    return code;
}

uint32_t SnapOutcode(const eRGL_Vec2& p)
{
    const uint32_t code = LineOutcode(p);
    const bool outX = (code & (eRGL_OUT_LEFT | eRGL_OUT_RIGHT)) != 0;
    const bool outY = (code & (eRGL_OUT_TOP | eRGL_OUT_BOTTOM)) != 0;
    return outX && outY ? code | eRGL_OUT_CORNER : code;
}

int32_t ClipLineCore(eRGL_Vec2& p, eRGL_Vec2& q, uint32_t codeP, uint32_t codeQ, int32_t& t0Out, int32_t& t1Out)
{
    if ((codeP & codeQ) != 0)
        return eRGL_CLIP_NONE;
    if ((codeP | codeQ) == 0) {
        t0Out = 0;
        t1Out = eRGL_ONE;
        return eRGL_CLIP_INSIDE;
    }
    if (codeP != 0)
        Clamp(p);
    if (codeQ != 0)
        Clamp(q);

    const eRGL_ClipWindow& w = eRGL_GetClipWindow();
    // 64 bits: a window widened by a very wide line may reach beyond the clamp range.
    const int64_t dx = int64_t{q.x} - p.x;
    const int64_t dy = int64_t{q.y} - p.y;
    int64_t t0 = 0;
    int64_t t1 = eRGL_ONE;
    const uint32_t codes = codeP | codeQ;

    // A zero delta cannot occur with an end outside on that axis unless both ends lie
    // beyond the same border, which was refused above.
    if ((codes & (eRGL_OUT_LEFT | eRGL_OUT_RIGHT)) != 0 && dx != 0) {
        if (dx >= 0) {
            const int64_t tA = Crossing(w.xMin, p.x, dx);
            if (tA > eRGL_ONE)
                return eRGL_CLIP_NONE;
            if (tA > 0)
                t0 = tA;
            const int64_t tB = Crossing(w.xLim, p.x, dx);
            if (tB < t0)
                return eRGL_CLIP_NONE;
            if (tB < eRGL_ONE)
                t1 = tB;
        } else {
            const int64_t tA = Crossing(w.xMin, p.x, dx);
            if (tA < 0)
                return eRGL_CLIP_NONE;
            if (tA < eRGL_ONE)
                t1 = tA;
            const int64_t tB = Crossing(w.xLim, p.x, dx);
            if (tB > t1)
                return eRGL_CLIP_NONE;
            if (tB > 0)
                t0 = tB;
        }
    }
    if ((codes & (eRGL_OUT_TOP | eRGL_OUT_BOTTOM)) != 0 && dy != 0) {
        if (dy >= 0) {
            const int64_t tA = Crossing(w.yMin, p.y, dy);
            if (tA > t1)
                return eRGL_CLIP_NONE;
            if (tA > t0)
                t0 = tA;
            const int64_t tB = Crossing(w.yLim, p.y, dy);
            if (tB <= t0)
                return eRGL_CLIP_NONE;
            if (tB < t1)
                t1 = tB;
        } else {
            const int64_t tA = Crossing(w.yMin, p.y, dy);
            if (tA < t0)
                return eRGL_CLIP_NONE;
            if (tA < t1)
                t1 = tA;
            const int64_t tB = Crossing(w.yLim, p.y, dy);
            if (tB > t1)
                return eRGL_CLIP_NONE;
            if (tB > t0)
                t0 = tB;
        }
    }
    t0Out = static_cast<int32_t>(t0);
    t1Out = static_cast<int32_t>(t1);

    int32_t result = eRGL_CLIP_INSIDE;
    const eRGL_Vec2 start = p;
    if (t1 < eRGL_ONE) {
        q = PointAt(start, dx, dy, static_cast<int32_t>(t1));
        Snap(q);
        result = eRGL_CLIP_CUT;
    }
    if (t0 > 0) {
        p = PointAt(start, dx, dy, static_cast<int32_t>(t0));
        Snap(p);
        result = eRGL_CLIP_CUT;
    }
    return result;
}

int32_t ClipLine(eRGL_Vec2& p, eRGL_Vec2& q)
{
    int32_t t0 = 0, t1 = 0;
    return ClipLineCore(p, q, LineOutcode(p), LineOutcode(q), t0, t1);
}

int32_t ClipLineParams(eRGL_Vec2& p, eRGL_Vec2& q, int32_t& t0, int32_t& t1)
{
    return ClipLineCore(p, q, LineOutcode(p), LineOutcode(q), t0, t1);
}
