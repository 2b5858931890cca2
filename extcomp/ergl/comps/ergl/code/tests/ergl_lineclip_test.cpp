// The line clipper: results, parameters and moved ends against a window of 10.0 .. 20.0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_lineclip.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"

namespace {

int32_t Fix(double v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0));
}
eRGL_Vec2 P(double x, double y)
{
    return {Fix(x), Fix(y)};
}

class LineClipper : public ::testing::Test {
protected:
    // xMin = yMin = 10.0, xLim = yLim = 20.0.
    void SetUp() override { eRGL_SetClipWindow(Fix(10), Fix(10), Fix(20), Fix(20), eRGL_ONE); }
};

struct ClipCase {
    const char* name;
    eRGL_Vec2 p, q;
    int32_t result;
    eRGL_Vec2 clippedP, clippedQ; // when the result is not 0
    int32_t t0, t1;
};

TEST_F(LineClipper, CasesTable)
{
    const ClipCase cases[] = {
        {"both inside", P(12, 12), P(18, 15), eRGL_CLIP_INSIDE, P(12, 12), P(18, 15), 0, eRGL_ONE},
        {"both on the border", P(10, 20), P(20, 10), eRGL_CLIP_INSIDE, P(10, 20), P(20, 10), 0, eRGL_ONE},
        {"both left", P(2, 12), P(5, 18), eRGL_CLIP_NONE, {}, {}, 0, 0},
        {"both below", P(2, 22), P(25, 28), eRGL_CLIP_NONE, {}, {}, 0, 0},
        {"from the left into the window", P(0, 15), P(15, 15), eRGL_CLIP_CUT, P(10, 15), P(15, 15), 43690, eRGL_ONE},
        {"from inside out to the right", P(15, 12), P(25, 12), eRGL_CLIP_CUT, P(15, 12), P(20, 12), 0, 32768},
        // Ends that the truncated parameter leaves beyond a border are put onto it; those left
        // a hair inside stay (t = 2/3 of 30.0 is 19.9997).
        {"from above to below", P(15, 0), P(15, 30), eRGL_CLIP_CUT, P(15, 10), {Fix(15), 1310700}, 21845, 43690},
        {"from below to above", P(12, 30), P(12, 0), eRGL_CLIP_CUT, P(12, 20), {Fix(12), 655380}, 21845, 43690},
        {"past the corner", P(0, 15), P(15, 0), eRGL_CLIP_NONE, {}, {}, 0, 0},
        // Downwards from the bottom border: the visible part is a single parameter, dropped.
        {"down from the bottom border", P(15, 20), P(15, 30), eRGL_CLIP_NONE, {}, {}, 0, 0},
        // Upwards from the top border, or right from the right border: kept as one point.
        {"up from the top border", P(15, 10), P(15, 0), eRGL_CLIP_CUT, P(15, 10), P(15, 10), 0, 0},
        {"right from the right border", P(20, 15), P(30, 15), eRGL_CLIP_CUT, P(20, 15), P(20, 15), 0, 0},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Vec2 p = c.p, q = c.q;
        int32_t t0 = -1, t1 = -1;
        ASSERT_EQ(ClipLineParams(p, q, t0, t1), c.result);
        eRGL_Vec2 p2 = c.p, q2 = c.q;
        EXPECT_EQ(ClipLine(p2, q2), c.result);
        if (c.result == eRGL_CLIP_NONE)
            continue;
        EXPECT_EQ(t0, c.t0);
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(p.x, c.clippedP.x);
        EXPECT_EQ(p.y, c.clippedP.y);
        EXPECT_EQ(q.x, c.clippedQ.x);
        EXPECT_EQ(q.y, c.clippedQ.y);
        EXPECT_EQ(p2.x, p.x);
        EXPECT_EQ(q2.y, q.y);
    }
}

TEST_F(LineClipper, OutcodesAndCornerSnapCodes)
{
    EXPECT_EQ(LineOutcode(P(15, 15)), 0u);
    EXPECT_EQ(LineOutcode(P(5, 15)), 4u);
    EXPECT_EQ(LineOutcode(P(25, 15)), 1u);
    EXPECT_EQ(LineOutcode(P(15, 5)), 2u);
    EXPECT_EQ(LineOutcode(P(15, 25)), 8u);
    EXPECT_EQ(SnapOutcode(P(5, 5)), 0x106u);
    EXPECT_EQ(SnapOutcode(P(5, 25)), 0x10Cu);
    EXPECT_EQ(SnapOutcode(P(25, 5)), 0x103u);
    EXPECT_EQ(SnapOutcode(P(25, 25)), 0x109u);
    EXPECT_EQ(SnapOutcode(P(25, 15)), 1u);
}

TEST_F(LineClipper, FarPointIsClampedBeforeCutting)
{
    // 20000.0 is pulled in to just under 12288.0: the cut follows the clamped segment.
    eRGL_Vec2 p = P(20000, 15), q = P(15, 12);
    int32_t t0 = 0, t1 = 0;
    ASSERT_EQ(ClipLineParams(p, q, t0, t1), eRGL_CLIP_CUT);
    const int64_t px = 0x2FFFFFFF, py = Fix(15);
    const int64_t dx = Fix(15) - px, dy = Fix(12) - py;
    const int64_t t = ((int64_t{Fix(20)} - px) * 65536) / dx;
    EXPECT_EQ(t0, t);
    EXPECT_EQ(p.x, Fix(20));
    EXPECT_EQ(p.y, static_cast<int32_t>(py + ((t * dy) >> 16)));
    // The unclamped segment would cross x = 20 elsewhere.
    const double unclamped = 12 + 3.0 * 5 / 19985;
    EXPECT_GT(std::fabs(p.y / 65536.0 - unclamped), 0.0002);
    EXPECT_EQ(q.x, Fix(15));
}

TEST_F(LineClipper, CutEndsLieOnTheBorderForManySegments)
{
    // Every visible cut end lies inside the window, never beyond its borders.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % (40 << 16)) - (5 << 16);
    };
    const eRGL_ClipWindow& w = eRGL_GetClipWindow();
    for (int i = 0; i < 5000; ++i) {
        eRGL_Vec2 p{next(), next()}, q{next(), next()};
        int32_t t0 = 0, t1 = 0;
        if (ClipLineParams(p, q, t0, t1) == eRGL_CLIP_NONE)
            continue;
        EXPECT_LE(t0, t1);
        for (const eRGL_Vec2& e : {p, q}) {
            EXPECT_GE(e.x, w.xMin);
            EXPECT_LE(e.x, w.xLim);
            EXPECT_GE(e.y, w.yMin);
            EXPECT_LE(e.y, w.yLim);
        }
    }
}

} // namespace
