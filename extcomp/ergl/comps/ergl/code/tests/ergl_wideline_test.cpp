// Wide lines: the band of the walkers, flat and lengthened ends, widening, clipping to the
// ranges and the pattern laid from the caller's first point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_wideline.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_line_fixture.h"

namespace {

constexpr uint32_t kBack = 0x000000;
constexpr uint32_t kInk = 0xFFFFFF;

using WideLines = ErglLines;

template <int Mode = eRGL_EDGE_HARD>
void Wide(eRGL_Bitmap* b, double major0, double minor0, double dMajor, double dMinor, double width,
          double widthDelta = 0, uint32_t flags = 0)
{
    SetupWideLine<eRGL_RGB32, true, Mode>(*b, Fix(major0), Fix(minor0), Fix(dMajor), Fix(dMinor), eRGL_LineInk{kInk},
                                          Fix(width), Fix(widthDelta), flags, b->clip);
}

template <int Mode = eRGL_EDGE_HARD>
void WideClipped(eRGL_Bitmap* b, double major0, double minor0, double dMajor, double dMinor, double width,
                 const int32_t majorRange[2], const int32_t minorRange[2], uint32_t flags = 0)
{
    SetupWideLineClipped<eRGL_RGB32, true, Mode>(*b, Fix(major0), Fix(minor0), Fix(dMajor), Fix(dMinor),
                                                 eRGL_LineInk{kInk}, Fix(width), 0, flags, majorRange, minorRange);
}

TEST_F(WideLines, BandsOfSolidHardLinesTable)
{
    struct Case {
        const char* name;
        double major0, minor0, dMajor, width;
        int x0, y0, x1, y1; // the only pixels written
    };
    const Case cases[] = {
        // Centre 5.5, runs 3.5 to 7.5; column 10 has start distance 0, the end moved one pixel.
        {"width 4 from (10, 5) to (20, 5)", 10, 5, 10, 4, 11, 3, 20, 7},
        // Wider than long: both caps tested at every pixel; the same rule at the ends.
        {"short: width 10, length 4", 10, 10, 4, 10, 11, 5, 15, 15},
        {"long: width 10, length 20", 10, 10, 20, 10, 11, 5, 30, 15},
        // Half a pixel either side of 20.5, short of row 21 by the rounding of the unit vector.
        {"width below 1.0 drawn as 1.0", 4, 20, 10, 0.25, 5, 20, 14, 20},
        {"width 1.0", 4, 20, 10, 1, 5, 20, 14, 20},
    };
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 40, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill<uint32_t>(b, kBack);
        Wide(b, c.major0, c.minor0, c.dMajor, 0, c.width);
        EXPECT_TRUE(OnlyRect<uint32_t>(b, c.x0, c.y0, c.x1, c.y1, kInk, kBack));
    }
}

TEST_F(WideLines, TooShortLinesDrawNothing)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
    Fill<uint32_t>(b, kBack);
    SetupWideLine<eRGL_RGB32, true, eRGL_EDGE_HARD>(*b, Fix(10), Fix(10), 6, 0, eRGL_LineInk{kInk}, Fix(4), 0, 0,
                                                    b->clip);
    SetupWideLine<eRGL_RGB32, false, eRGL_EDGE_ANTIALIAS>(*b, Fix(10), Fix(10), 4, 4, eRGL_LineInk{kInk}, Fix(4), 0, 0,
                                                          b->clip);
    EXPECT_TRUE(Changed<uint32_t>(b, kBack).empty());
}

TEST_F(WideLines, FlatEndsLengthenTheBand)
{
    // Width 2 along x from 10 to 20: flat ends move the start back by half the half width
    // (0.5) and the end on by as much; a border piece by half of that.
    struct Case {
        const char* name;
        uint32_t flags;
        int firstColumn, lastColumn;
    };
    const Case cases[] = {
        {"plain", 0, 11, 20},
        {"flat ends", eRGL_LINE_FLATENDS, 10, 20},
        {"flat ends of a border piece", eRGL_LINE_FLATENDS | eRGL_LINE_CLIPPIECE, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
        Fill<uint32_t>(b, kBack);
        Wide(b, 10, 10, 10, 0, 2, 0, c.flags);
        int first = -1, last = -1;
        for (int x = 0; x < 32; ++x)
            if (At<uint32_t>(b, x, 10) != kBack) {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_EQ(first, c.firstColumn);
        EXPECT_EQ(last, c.lastColumn);
    }
}

TEST_F(WideLines, WideningLineGrowsItsRunsToTheEndWidth)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 40, 40);
    Fill<uint32_t>(b, kBack);
    Wide(b, 5, 20, 30, 0, 2, 8); // 2 to 10 pixels
    int previous = 0;
    for (int x = 6; x <= 35; ++x) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            n += At<uint32_t>(b, x, y) != kBack ? 1 : 0;
        EXPECT_GE(n, previous) << x;
        previous = n;
    }
    EXPECT_LE(previous, 11);
    EXPECT_GE(previous, 10);

    // Diagonal: the end cap reaches h * (1 + rel) along x beyond the end point.
    Fill<uint32_t>(b, kBack);
    Wide(b, 5, 5, 20, 10, 2, 8);
    int lastColumn = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            if (At<uint32_t>(b, x, y) != kBack)
                lastColumn = x;
    // h at the end: 5 * sin = 5 * 0.447 = 2.24 beyond x = 25 (+1 lengthened end).
    EXPECT_GE(lastColumn, 26);
    EXPECT_LE(lastColumn, 28);
}

TEST_F(WideLines, ClippedWalkWritesOnlyInsideItsRanges)
{
    const int32_t major[2] = {Fix(4), Fix(20)};
    const int32_t minor[2] = {0, Fix(15)};
    struct Case {
        const char* name;
        double minor0, width;
        int rows; // rows written in a middle column
    };
    const Case cases[] = {
        {"band above the range", -3, 4, 0},  // -5 .. -1 (+0.5)
        {"band reaching row 0", -1.5, 4, 1}, // -3.0 .. 1.0
        {"band below the range", 18, 4, 0},
        {"band across the whole range", 8, 40, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
        Fill<uint32_t>(b, kBack);
        WideClipped(b, 0, c.minor0, 30, 0, c.width, major, minor);
        int n = 0;
        for (int y = 0; y < 32; ++y)
            n += At<uint32_t>(b, 12, y) != kBack ? 1 : 0;
        EXPECT_EQ(n, c.rows);
        for (const auto& [x, y] : Changed<uint32_t>(b, kBack)) {
            EXPECT_GE(x, 4);
            EXPECT_LE(x, 20);
            EXPECT_LE(y, 15);
        }
    }
}

TEST_F(WideLines, ClippedWalkAgreesWithTheUnclippedOneInside)
{
    // The bounded runs of the clipped walk and the cap and fill runs of the long walk agree
    // on a band that lies inside the ranges.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> pos(20, 44), len(8, 24), side(-1, 1), width(1.5, 9);
    const int32_t major[2] = {0, Fix(63)};
    const int32_t minor[2] = {0, Fix(63)};
    for (int i = 0; i < 200; ++i) {
        const double x = pos(random), y = pos(random), d = len(random), w = width(random);
        const double slope = side(random);
        eRGL_Bitmap* a = Make(eRGL_FORMAT_RGB32, 64, 64);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 64, 64);
        Fill<uint32_t>(a, kBack);
        Fill<uint32_t>(b, kBack);
        Wide(a, x - d / 2, y - d * slope / 2, d, d * slope, w);
        WideClipped(b, x - d / 2, y - d * slope / 2, d, d * slope, w, major, minor);
        const std::vector<uint32_t> sa = Snapshot<uint32_t>(a), sb = Snapshot<uint32_t>(b);
        int differing = 0;
        for (size_t k = 0; k < sa.size(); ++k)
            differing += sa[k] != sb[k] ? 1 : 0;
        // The end cap distance of the long walk is found on its own: a pixel at distance 0
        // may fall either way.
        EXPECT_LE(differing, 1) << i;
        EXPECT_GT(CountEqual<uint32_t>(a, kInk), 0);
    }
}

class WidePattern : public ErglLines {
protected:
    // A pattern whose table entry i is the colour i, one period over 30 pixels.
    void SetPattern(eRGL_Bitmap* target)
    {
        std::vector<uint32_t> keys(256);
        for (uint32_t i = 0; i < 256; ++i)
            keys[i] = i;
        pattern_ = screen->CreateLinePattern(keys.data(), 256, target);
        ASSERT_NE(pattern_, nullptr);
        States().SetPointer(eRGL_RS_LINE_PATTERN, pattern_);
        States().SetInt(eRGL_RS_LINE_PATTERN_LENGTH, Fix(30));
        States().SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
    }
    void TearDown() override
    {
        delete pattern_;
        ErglLines::TearDown();
    }
    eRGL_LinePattern* pattern_ = nullptr;
};

// Distance of two table entries on the 256-entry circle.
int EntryDistance(uint32_t a, uint32_t b)
{
    const int d = std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
    return d > 128 ? 256 - d : d;
}

TEST_F(WidePattern, PatternRunsFromTheCallersFirstPointInBothDirections)
{
    eRGL_Bitmap* forward = Make(eRGL_FORMAT_RGB32, 64, 32);
    eRGL_Bitmap* backward = Make(eRGL_FORMAT_RGB32, 64, 32);
    SetPattern(forward);
    Fill<uint32_t>(forward, 0xFF000000);
    Fill<uint32_t>(backward, 0xFF000000);
    const eRGL_Vec2 a{Fix(10), Fix(10.5)}, b{Fix(40), Fix(12.5)};
    forward->DrawLine(a, b, 0, eRGL_LINE_PATTERN, Fix(4), 0);
    backward->DrawLine(b, a, 0, eRGL_LINE_PATTERN, Fix(4), 0);
    // Entry at k pixels from A (forward) against k pixels from B (backward).
    for (int k = 2; k < 28; ++k) {
        const uint32_t f = At<uint32_t>(forward, 10 + k, 11), r = At<uint32_t>(backward, 40 - k, 12);
        ASSERT_NE(f, 0xFF000000u);
        ASSERT_NE(r, 0xFF000000u);
        EXPECT_LE(EntryDistance(f, r), 2) << k;
        EXPECT_LE(EntryDistance(f, static_cast<uint32_t>(k * 256 / 30)), 3) << k;
    }
}

TEST_F(WideLines, SameCoverageOnBothFormats)
{
    // Each RGB32 result gives back the weight (to its lowest bit) that the RGB565 pixel of the
    // same line must show. Lines drawn whole (no pieces, no caps) blend each pixel once.
    eRGL_Bitmap* a = Make(eRGL_FORMAT_RGB32, 64, 64);
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 64, 64);
    auto blend565 = [](uint32_t w) { return eRGL_RGB565::BlendPixel(0, 0xFFFF, w); };
    for (uint32_t flags : {0u, eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED})
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << flags << " " << i);
            Fill<uint32_t>(a, kBack);
            Fill<uint16_t>(b, 0);
            const eRGL_Vec2 from{Fix(32.3), Fix(31.6)};
            const eRGL_Vec2 to{Fix(32 + 14 * (i % 3 - 1) + i), Fix(32 + 14 * (i / 3 - 1) - i)};
            a->DrawLine(from, to, kInk, flags | eRGL_DRAW_NOCLIP, Fix(3 + i), Fix(5));
            b->DrawLine(from, to, 0xFFFF, flags | eRGL_DRAW_NOCLIP, Fix(3 + i), Fix(5));
            EXPECT_GT(Changed<uint16_t>(b, 0).size(), 20u);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const uint32_t blue = At<uint32_t>(a, x, y) & 0xFF;
                    const uint16_t actual = At<uint16_t>(b, x, y);
                    if (blue == 255) {
                        EXPECT_EQ(actual, 0xFFFF) << x << "," << y;
                        continue;
                    }
                    uint32_t k = 0;
                    while ((255 * k) >> 7 < blue)
                        ++k;
                    EXPECT_TRUE(actual == blend565(2 * k) || actual == blend565(2 * k + 1) ||
                                (blue == 0 && actual == 0))
                        << x << "," << y;
                }
        }
}

} // namespace
