// Thin lines: stencil placement, both ends, trimming against the limits, the stencils kept
// inside the clip rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_thinline.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_line_fixture.h"

namespace {

constexpr uint32_t kBack = 0x000000;
constexpr uint32_t kInk = 0xFFFFFF;

using ThinLines = ErglLines;
using Pixels = std::vector<std::pair<int, int>>;

// Hard thin line straight through DrawThinLine (x-major), limits far away unless given.
void Thin(eRGL_Bitmap* b, double major0, double minor0, double slope, double dMajor, uint32_t flags = 0,
          double majorLimit = 100, double minorLimit = 100)
{
    const uint32_t ink = kInk;
    DrawThinLine<eRGL_RGB32, true, eRGL_EDGE_HARD>(*b, Fix(major0), Fix(minor0), Fix(slope), Fix(dMajor), 0, &ink,
                                                   flags, Fix(majorLimit), Fix(minorLimit), 0, 31);
}

TEST_F(ThinLines, StencilCountAndPlacementTable)
{
    struct Case {
        const char* name;
        double major0, minor0, slope, dMajor;
        double majorLimit, minorLimit;
        Pixels expected; // (column, row)
    };
    const Case cases[] = {
        {"zero length on a whole position", 10, 5, 0, 0, 100, 100, {}},
        {"zero length halfway between pixels", 10.5, 5, 0, 0, 100, 100, {{10, 5}}},
        {"length 1.0 gives both ends", 10, 5, 0, 1, 100, 100, {{10, 5}, {11, 5}}},
        {"minor 7.5 rounds up", 2, 7.5, 0, 2, 100, 100, {{2, 8}, {3, 8}, {4, 8}}},
        {"small negative minor drawn at 0", 2, -0.7, 0, 1, 100, 100, {{2, 0}, {3, 0}}},
        // Minor 0.5 + 0.5 k; the trim keeps positions whose next step would stay inside.
        {"cut at the minor limit",
         0,
         0,
         0.5,
         20,
         100,
         5,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}}},
        // Rising from 10.5: the steps beyond 5.0 are skipped, the walk starts at position 11.
        {"rising line starts back inside", 0, 10, -0.5, 14, 100, 5, {{11, 5}, {12, 4}, {13, 4}, {14, 3}}},
        {"cut at the major limit", 3, 2, 0, 10, 6, 100, {{3, 2}, {4, 2}, {5, 2}, {6, 2}}},
    };
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill<uint32_t>(b, kBack);
        Thin(b, c.major0, c.minor0, c.slope, c.dMajor, 0, c.majorLimit, c.minorLimit);
        EXPECT_EQ(Changed<uint32_t>(b, kBack), [&] {
            Pixels sorted;
            for (const auto& [x, y] : c.expected)
                sorted.emplace_back(x, y);
            std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b2) {
                return a.second != b2.second ? a.second < b2.second : a.first < b2.first;
            });
            return sorted;
        }());
    }
}

TEST_F(ThinLines, EdgeModesOfAHorizontalLine)
{
    // Through DrawLine: hard width 1.0, anti-aliased 1.0 and filtered 0.5 are all thin.
    struct Case {
        const char* name;
        uint32_t flags;
        double width, y;
        std::vector<std::pair<int, int>> rowWeights;
    };
    const Case cases[] = {
        {"hard at 7.5", 0, 1.0, 7.5, {{8, kStored}}},
        {"anti-aliased at 7.5", eRGL_DRAW_ANTIALIAS, 1.0, 7.5, {{7, 127}, {8, 128}}},
        {"filtered at 7.0", eRGL_DRAW_FILTERED, 0.5, 7.0, {{7, 26}, {8, 198}, {9, 204}, {10, 29}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
        Fill<uint32_t>(b, kBack);
        b->DrawLine({Fix(2), Fix(c.y)}, {Fix(12), Fix(c.y)}, kInk, c.flags, Fix(c.width), 0);
        for (int row = 0; row < 32; ++row) {
            int state = kLeft;
            for (const auto& [r, w] : c.rowWeights)
                if (r == row)
                    state = w;
            EXPECT_EQ(At<uint32_t>(b, 6, row), Expected<eRGL_RGB32>(kBack, kInk, state)) << row;
        }
        EXPECT_EQ(At<uint32_t>(b, 1, c.rowWeights[0].first), kBack);
        EXPECT_NE(At<uint32_t>(b, 12, c.rowWeights[0].first), kBack);
        EXPECT_EQ(At<uint32_t>(b, 13, c.rowWeights[0].first), kBack);
    }
}

TEST_F(ThinLines, FilteredStencilStaysInsideTheClipRectangle)
{
    // A filtered line on the clip rectangle's last rows: its stencil reaches two rows beyond
    // the row the minor limit allows; those rows are outside the rectangle and stay.
    for (const auto& [from, to] : {std::pair{eRGL_Vec2{Fix(2), Fix(8)}, eRGL_Vec2{Fix(20), Fix(8)}},
                                   std::pair{eRGL_Vec2{Fix(2), Fix(5)}, eRGL_Vec2{Fix(20), Fix(7.9)}}}) {
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 32, 32);
        Fill<uint16_t>(b, 0);
        b->SetClipRect(0, 0, 31, 9);
        b->DrawLine(from, to, 0xFFFF, eRGL_DRAW_FILTERED, Fix(0.5), 0);
        bool drawn = false;
        for (int x = 0; x < 32; ++x) {
            drawn = drawn || At<uint16_t>(b, x, 9) != 0;
            EXPECT_EQ(At<uint16_t>(b, x, 10), 0) << x;
            EXPECT_EQ(At<uint16_t>(b, x, 11), 0) << x;
        }
        EXPECT_TRUE(drawn);
    }
}

TEST_F(ThinLines, AntiAliasedStencilStaysBelowTheClipTop)
{
    // Entering through the top edge at x = 10.3: the first position (10) lies before the
    // entry, where the line is above the rectangle; its upper pixel would be row 4.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
    Fill<uint32_t>(b, kBack);
    b->SetClipRect(0, 5, 31, 31);
    b->DrawLine({Fix(0.3), 0}, {Fix(20.3), Fix(10)}, kInk, eRGL_DRAW_ANTIALIAS, eRGL_ONE, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(At<uint32_t>(b, x, y), kBack) << x << "," << y;
    EXPECT_NE(At<uint32_t>(b, 10, 5), kBack);
}

} // namespace
