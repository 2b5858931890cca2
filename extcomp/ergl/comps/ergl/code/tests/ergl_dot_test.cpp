// Dots: the single pixel and the gamma splat of small dots, the coverage of large dots in
// their three edge modes, and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_dot.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_line_fixture.h"

namespace {

// Background and ink differ in the blue byte alone, so on RGB32 that byte directly measures how
// strongly a pixel was covered.
constexpr uint32_t kBack = 0x000000;
constexpr uint32_t kInk = 0x0000FF;

using Dots = ErglLines;
using Pixels = std::vector<std::pair<int, int>>;

TEST_F(Dots, SmallDotsTable)
{
    // Half a pixel is 128 of 256: the right or lower neighbour gets 128 and the pixel itself 255 -
    // 128 = 127. When the other coordinate is whole, the weight is looked up as it is; scaling it
    // by 255 / 256 as well would give 126.
    const uint32_t G127 = GammaTable[127], G128 = GammaTable[128];
    // One dot and the pixels it may change. A state is kStored for the plain ink colour, or else a
    // blend weight that has already been through GammaTable.
    struct Case {
        const char* name;
        double x, y, r;
        uint32_t flags;
        std::vector<std::pair<std::pair<int, int>, int>> pixels; // ((x, y), state); others left
    };
    // With both coordinates fractional, the weights of the two axes are multiplied. At (10.25,
    // 10.75) they are 191 and 64 across, 63 and 192 down, so pixel (10, 10) gets (191 * 63) >> 8 =
    // 47 before the gamma lookup.
    const Case cases[] = {
        {"hard radius 1.0", 10.5, 10.5, 1.0, 0, {{{10, 10}, kStored}}},
        {"anti-aliased on a whole position", 10, 10, 1.0, eRGL_DRAW_ANTIALIAS, {{{10, 10}, kStored}}},
        {"anti-aliased at (10.5, 10.0)",
         10.5,
         10,
         1.0,
         eRGL_DRAW_ANTIALIAS,
         {{{10, 10}, static_cast<int>(G127)}, {{11, 10}, static_cast<int>(G128)}}},
        {"anti-aliased at (10.0, 10.5)",
         10,
         10.5,
         0.5,
         eRGL_DRAW_ANTIALIAS,
         {{{10, 10}, static_cast<int>(G127)}, {{10, 11}, static_cast<int>(G128)}}},
        {"anti-aliased at (10.25, 10.75)",
         10.25,
         10.75,
         1.0,
         eRGL_DRAW_ANTIALIAS,
         {{{10, 10}, GammaTable[(191 * 63) >> 8]},
          {{11, 10}, GammaTable[(64 * 63) >> 8]},
          {{11, 11}, GammaTable[(64 * 192) >> 8]},
          {{10, 11}, GammaTable[(192 * 191) >> 8]}}},
        // The neighbours on the clip rectangle's last column (15) are left.
        {"anti-aliased before the last column",
         14.5,
         10,
         1.0,
         eRGL_DRAW_ANTIALIAS,
         {{{14, 10}, static_cast<int>(G127)}}},
        {"anti-aliased before the last row",
         14.5,
         14.5,
         1.0,
         eRGL_DRAW_ANTIALIAS,
         {{{14, 14}, GammaTable[(127 * 127) >> 8]}}},
        {"outside the clip rectangle", 16.5, 3, 1.0, 0, {}},
        {"filtered alone is hard", 10.5, 10.5, 1.0, eRGL_DRAW_FILTERED, {{{10, 10}, kStored}}},
    };
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill<uint32_t>(b, kBack);
        b->DrawDot(Fix(c.x), Fix(c.y), Fix(c.r), kInk, c.flags);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Pixels the case does not list must keep the background, so a stray write
                // anywhere in the bitmap fails.
                int state = kLeft;
                for (const auto& [p, s] : c.pixels)
                    if (p.first == x && p.second == y)
                        state = s;
                EXPECT_EQ(At<uint32_t>(b, x, y), Expected<eRGL_RGB32>(kBack, kInk, state)) << x << "," << y;
            }
    }
}

TEST_F(Dots, HardDotJustAboveOnePixelUsesTheLargeBox)
{
    // R = 1.5 + 1/65536 and a 5 x 5 box: the four pixels around (10.5, 10.5) are within 0.87.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    Fill<uint16_t>(b, 0);
    // Radius 1.0 still draws a single pixel; one fixed-point step more selects the large-dot code.
    // The four pixels are 0.71 away from the centre and the next nearest 1.58, so exactly a 2 x 2
    // block is filled.
    b->DrawDot(Fix(10.5), Fix(10.5), eRGL_ONE + 1, 0xFFFF, 0);
    EXPECT_TRUE(OnlyRect<uint16_t>(b, 10, 10, 11, 11, 0xFFFF, 0));
    // Hard disc of radius 3 at (8, 8): R = 3.5, pixels with d^2 < R^2 - R = 8.75.
    Fill<uint16_t>(b, 0);
    b->DrawDot(Fix(8), Fix(8), Fix(3), 0xFFFF, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // d2 is a whole number, so d2 < 9 is the same test as d^2 < 8.75. Pixel (11, 8),
            // exactly 3 away, is therefore left out.
            const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            EXPECT_EQ(At<uint16_t>(b, x, y), d2 < 9 ? 0xFFFF : 0) << x << "," << y;
        }
}

TEST_F(Dots, AntiAliasedRowsOfOneDot)
{
    // Radius 5 at (20.3, 21.7): R = 5.25, a 13-pixel box from column 15. The covered run is
    // sized as if the disc sat in the middle of its box: on row 24 it ends on column 24,
    // whose coverage is 0.8.
    const int L = kLeft, S = kStored;
    // Expected states from column 15 onwards. On row 24, column 16 is 4.3 across and 2.3 down from
    // the centre, so d^2 = 23.78 and the coverage is (27.56 - 23.78) / 10.5 = 0.36, or 92 of 255.
    const std::pair<int, std::vector<int>> rows[] = {
        {17, {L, L, L, 3, 90, 128, 118, 59, L, L, L, L, L}},
        {21, {L, 209, S, S, S, S, S, S, S, S, 116, L, L}},
        {24, {L, 92, S, S, S, S, S, S, S, S, L, L, L}},
    };
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 40, 40);
    Fill<uint32_t>(b, kBack);
    b->DrawDot(Fix(20.3), Fix(21.7), Fix(5), kInk, eRGL_DRAW_ANTIALIAS);
    for (const auto& [row, states] : rows)
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(At<uint32_t>(b, 15 + i, row), Expected<eRGL_RGB32>(kBack, kInk, states[i]))
                << 15 + i << "," << row;
}

TEST_F(Dots, AntiAliasedCoverageFollowsTheDisc)
{
    // Cov = (R^2 - d^2) / 2R with R = r + 0.25, measured at the pixel's own coordinates, to
    // within the 8-bit steps of the forward differences (they drift across wide boxes).
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 48, 48);
    // A fractional centre, a whole one with a wide box where the drift can build up, and a dot
    // only just past the small sizes.
    const std::tuple<double, double, double> dots[] = {{20.3, 21.7, 5.0}, {24.0, 24.0, 12.5}, {23.9, 22.2, 2.2}};
    for (const auto& [x, y, r] : dots) {
        Fill<uint32_t>(b, kBack);
        b->DrawDot(Fix(x), Fix(y), Fix(r), kInk, eRGL_DRAW_ANTIALIAS);
        const double R = r + 0.25;
        for (int py = 0; py < 48; ++py)
            for (int px = 0; px < 48; ++px) {
                const double d2 = (px - x) * (px - x) + (py - y) * (py - y);
                // Coverage is 0 at distance R and reaches 1 where d^2 = R^2 - 2R. For r = 5 these
                // distances are 5.25 and 4.13, so the edge is a little over one pixel wide.
                const double cov = (R * R - d2) / (2 * R);
                const uint32_t blue = At<uint32_t>(b, px, py) & 0xFF;
                // The margins of 0.1 keep pixels near either end of the edge out of the strict
                // checks, where a small drift could tip them over.
                if (cov >= 1.1) {
                    EXPECT_GE(blue, 250u) << px << "," << py;
                } else if (cov <= -0.1) {
                    // A blend may be off by 26, about a tenth of 255. Pixels over half covered may
                    // also be fully set, because the covered run can take in an edge pixel, as
                    // column 24 does in the test above.
                    EXPECT_EQ(blue, 0u) << px << "," << py;
                } else if (!(cov > 0.5 && blue == 255)) {
                    EXPECT_NEAR(blue, std::clamp(cov, 0.0, 1.0) * 255, 26) << px << "," << py;
                }
            }
    }
}

TEST_F(Dots, FilteredDotsBelowSixPixelsAreAntiAliased)
{
    eRGL_Bitmap* a = Make(eRGL_FORMAT_RGB32, 40, 40);
    eRGL_Bitmap* f = Make(eRGL_FORMAT_RGB32, 40, 40);
    // 5.99 sits just below the limit of 6, where the filtered flag must still give exactly the
    // anti-aliased pixels.
    for (double r : {5.0, 5.99}) {
        Fill<uint32_t>(a, kBack);
        Fill<uint32_t>(f, kBack);
        a->DrawDot(Fix(20.4), Fix(19.8), Fix(r), kInk, eRGL_DRAW_ANTIALIAS);
        f->DrawDot(Fix(20.4), Fix(19.8), Fix(r), kInk, eRGL_DRAW_FILTERED);
        EXPECT_EQ(Snapshot<uint32_t>(a), Snapshot<uint32_t>(f)) << r;
    }
    // From 6.0 the soft edge is twice as wide: more pixels are blended than set.
    Fill<uint32_t>(a, kBack);
    Fill<uint32_t>(f, kBack);
    a->DrawDot(Fix(20.4), Fix(19.8), Fix(6), kInk, eRGL_DRAW_ANTIALIAS);
    f->DrawDot(Fix(20.4), Fix(19.8), Fix(6), kInk, eRGL_DRAW_FILTERED);
    // Counts the pixels that are neither background nor full ink, which are the blended ones on
    // the edge.
    auto soft = [](eRGL_Bitmap* b) {
        int n = 0;
        for (uint32_t v : Snapshot<uint32_t>(b))
            n += v != kBack && v != kInk ? 1 : 0;
        return n;
    };
    // The margin of 20 asks for a clearly wider edge, not a few pixels of rounding difference.
    EXPECT_GT(soft(f), soft(a) + 20);
}

TEST_F(Dots, ClippedDotsKeepThePixelsInsideTheRectangle)
{
    // The clip rectangles cut the dot on one side, on all four sides, or miss it altogether. The
    // dot is centred on (18.3, 19.6) with radius 8.4, so it reaches to about column 27 and row 28,
    // short of the 30 where the last rectangle begins.
    struct Case {
        const char* name;
        eRGL_ClipRect clip;
    };
    const Case cases[] = {
        {"left", {14, 0, 39, 39}},  {"top", {0, 15, 39, 39}},     {"right", {0, 0, 22, 39}},
        {"bottom", {0, 0, 39, 21}}, {"corner", {17, 16, 23, 24}}, {"none left", {30, 30, 39, 39}},
    };
    for (uint32_t flags : {0u, eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " " << flags);
            // The unclipped dot is the reference. A pixel's coverage must not depend on where the
            // clip begins, so code that skips hidden rows or columns has to carry its running
            // values past them.
            eRGL_Bitmap* whole = Make(eRGL_FORMAT_RGB32, 40, 40);
            eRGL_Bitmap* cut = Make(eRGL_FORMAT_RGB32, 40, 40);
            Fill<uint32_t>(whole, kBack);
            Fill<uint32_t>(cut, kBack);
            cut->SetClipRect(c.clip.x0, c.clip.y0, c.clip.x1, c.clip.y1);
            whole->DrawDot(Fix(18.3), Fix(19.6), Fix(8.4), kInk, flags);
            cut->DrawDot(Fix(18.3), Fix(19.6), Fix(8.4), kInk, flags);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    // The clip bounds are inclusive on all four sides.
                    const bool inside = x >= c.clip.x0 && x <= c.clip.x1 && y >= c.clip.y0 && y <= c.clip.y1;
                    EXPECT_EQ(At<uint32_t>(cut, x, y), inside ? At<uint32_t>(whole, x, y) : kBack) << x << "," << y;
                }
        }
}

} // namespace
